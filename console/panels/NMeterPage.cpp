/*
 * Fills the "Range" page's five edits from its fields when the page opens, and reads them back
 * when the page is checked.
 */
#include "NMeterPage.h"

namespace ZEL {

std::vector<PageControl> NMeterPage::GetControls() const
{
    return {{PageControlKind::Edit, kMinRange, "Min Range"},
            {PageControlKind::Edit, kMaxRange, "Max Range"},
            {PageControlKind::Edit, kMinAngle, "Min Angle"},
            {PageControlKind::Edit, kMaxAngle, "Max Angle"},
            {PageControlKind::Edit, kTicks, "Ticks"}};
}

void NMeterPage::OnOpen(IPageServices&)
{
    ShowNumber(kMinRange, minRange);
    ShowNumber(kMaxRange, maxRange);
    ShowNumber(kMinAngle, minAngle);
    ShowNumber(kMaxAngle, maxAngle);
    ShowInt(kTicks, ticks);
}

PageCheck NMeterPage::TakeFields()
{
    // The fields are read in order, and the first failure returns at once, so later fields keep
    // their old values.
    if (auto failure = TakeNumber(kMinRange, minRange))
        return failure;
    if (auto failure = TakeNumber(kMaxRange, maxRange))
        return failure;
    // Only the angles and the tick count have bounds; the range values take any number.
    if (auto failure = TakeNumber(kMinAngle, minAngle, 0, 180))
        return failure;
    if (auto failure = TakeNumber(kMaxAngle, maxAngle, 0, 180))
        return failure;
    return TakeInt(kTicks, ticks, 0, 1000);
}

}  // namespace ZEL
