/*
 * Shows the item's X, Y, width and height in four edit boxes and takes them back in that order.
 */
#include "NPositionPage.h"

namespace ZEL {

std::vector<PageControl> NPositionPage::GetControls() const
{
    return {{PageControlKind::Edit, kX, "&X Pos"},
            {PageControlKind::Edit, kY, "&Y Pos"},
            {PageControlKind::Edit, kWidth, "&Width"},
            {PageControlKind::Edit, kHeight, "&Height"}};
}

void NPositionPage::OnOpen(IPageServices&)
{
    ShowInt(kX, x);
    ShowInt(kY, y);
    ShowInt(kWidth, width);
    ShowInt(kHeight, height);
}

PageCheck NPositionPage::TakeFields()
{
    // The first field that fails is returned and the fields after it are not read.
    if (auto failure = TakeInt(kX, x))
        return failure;
    if (auto failure = TakeInt(kY, y))
        return failure;
    if (auto failure = TakeInt(kWidth, width))
        return failure;
    return TakeInt(kHeight, height);
}

}  // namespace ZEL
