/*
 * Supplies the vertical axis to the even-spacing steps: order by top edge, the vertical gap and
 * centre distance of the outer items, height as extent, and vertical placement after the previous
 * item.
 */
#pragma once
// Space Evenly Down: even spacing by top edges, gaps and heights.

#include "EvenSpacing.h"
#include "NWidget.h"

namespace ZEL {

class EvenVerticalSpacing final : public EvenSpacing {
protected:
    bool IsBefore(const NWidget& item, const NWidget& other) const override { return item.IsAbove(other); }
    int Gap(const NWidget& first, const NWidget& last) const override { return first.VerticalGap(last); }
    int CentreDistance(const NWidget& first, const NWidget& last) const override
    {
        return first.VerticalCentreDistance(last);
    }
    int Extent(const NWidget& item) const override { return item.GetHeight(); }
    // mode is EvenSpacing's kAfterEdge or kCentred.
    void PlaceFrom(NWidget& item, int step, const NWidget& previous, int mode) const override
    {
        item.PlaceVertically(step, previous, mode);
    }
};

}  // namespace ZEL
