/*
 * Supplies the horizontal axis to the even-spacing steps: order by left edge, the horizontal gap
 * and centre distance of the outer items, width as extent, and horizontal placement after the
 * previous item.
 */
#pragma once
// Space Evenly Across: even spacing by left edges, gaps and widths.

#include "EvenSpacing.h"
#include "NWidget.h"

namespace ZEL {

class EvenHorizontalSpacing final : public EvenSpacing {
protected:
    bool IsBefore(const NWidget& item, const NWidget& other) const override { return item.IsLeftOf(other); }
    int Gap(const NWidget& first, const NWidget& last) const override { return first.HorizontalGap(last); }
    int CentreDistance(const NWidget& first, const NWidget& last) const override
    {
        return first.HorizontalCentreDistance(last);
    }
    int Extent(const NWidget& item) const override { return item.GetWidth(); }
    // mode is EvenSpacing's kAfterEdge or kCentred.
    void PlaceFrom(NWidget& item, int step, const NWidget& previous, int mode) const override
    {
        item.PlaceHorizontally(step, previous, mode);
    }
};

}  // namespace ZEL
