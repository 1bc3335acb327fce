/*
 * Puts text into the edit field on open and takes it back in TakeFields.
 */
#include "NTextPage.h"

namespace ZEL {

void NTextPage::OnOpen(IPageServices&)
{
    ShowText(kText, text);
}

PageCheck NTextPage::TakeFields()
{
    return TakeText(kText, text);
}

}  // namespace ZEL
