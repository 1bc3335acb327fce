/*
 * Puts the test-mode text into its edit field on open and takes it back in TakeFields.
 */
#include "NTextTestPage.h"

namespace ZEL {

void NTextTestPage::OnOpen(IPageServices&)
{
    ShowText(kText, text);
}

PageCheck NTextTestPage::TakeFields()
{
    return TakeText(kText, text);
}

}  // namespace ZEL
