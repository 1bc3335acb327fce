/*
 * Fills the bar's Range page with the minimum and maximum as whole-number edits and the
 * orientation as a radio group keyed by the horizontal button's id, then takes them back in that
 * order.
 */
#include "NProgressPage.h"

namespace ZEL {

std::vector<PageControl> NProgressPage::GetControls() const
{
    return {{PageControlKind::Edit, kMin, "&Min"},
            {PageControlKind::Edit, kMax, "Ma&x"},
            {PageControlKind::RadioGroup, kHorizontal, "Orientation", {{kHorizontal, "&Horizontal"}, {kVertical, "&Vertical"}}}};
}

void NProgressPage::OnOpen(IPageServices&)
{
    ShowInt(kMin, minimum);
    ShowInt(kMax, maximum);
    SetRadio(kHorizontal, orientation);
}

PageCheck NProgressPage::TakeFields()
{
    // A failing minimum returns at once, so the maximum is not read and both values keep what they
    // held.
    if (auto failure = TakeInt(kMin, minimum))
        return failure;
    if (auto failure = TakeInt(kMax, maximum))
        return failure;
    orientation = GetRadio(kHorizontal);
    return std::nullopt;
}

}  // namespace ZEL
