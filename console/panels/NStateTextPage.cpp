/*
 * Shows both captions as UTF-8 on open and takes them back On first, refusing either one if
 * Windows-1252 cannot hold it.
 */
#include "NStateTextPage.h"

namespace ZEL {

void NStateTextPage::OnOpen(IPageServices&)
{
    ShowText(kOn, onText);
    ShowText(kOff, offText);
}

PageCheck NStateTextPage::TakeFields()
{
    if (auto failure = TakeText(kOn, onText))
        return failure;
    return TakeText(kOff, offText);
}

}  // namespace ZEL
