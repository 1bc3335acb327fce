/*
 * Shows the zero-based number plus one and takes it back within 1 to the highest number.
 */
#include "NNumberPage.h"

namespace ZEL {

void NNumberPage::OnOpen(IPageServices&)
{
    m_number = zeroBasedNumber + 1;
    ShowInt(kNumber, m_number);
}

PageCheck NNumberPage::TakeFields()
{
    return TakeInt(kNumber, m_number, 1, m_highest);
}

}  // namespace ZEL
