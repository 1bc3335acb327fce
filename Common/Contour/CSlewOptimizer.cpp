/*
 * Reorders the nested contours of a contour, innermost flagged ones first, by band order over a
 * grid or by nearest-next chaining. OrderNested takes the children into a temporary list, orders
 * it with a fresh optimizer and puts them back in the new order.
 */
#include "CSlewOptimizer.h"

#include "CContour.h"
#include "CContourList.h"
#include "CSlewGrid.h"
#include "ChainCandidates.h"
#include "ContourErrorLog.h"

#include <algorithm>
#include <cmath>

namespace {

// Source line reported when ordering a contour's nested contours fails.
constexpr int kOptimizeSlewFailureLine = 566;

void OrderNested(CContour& contour, int flags, double width, bool allowReverse)
{
    for (CContour* child : contour.NestedContours()) {
        if (child->ChildrenOrdered())
            OrderNested(*child, flags, width, allowReverse);
    }
    if (!contour.ChildrenOrdered())
        return;
    CContourList nested;
    for (auto& child : contour.TakeNestedContours())
        nested.Add(std::move(child));
    // Lists of two or fewer are put back in their old order.
    if (nested.Count() > 2) {
        CSlewOptimizer optimizer;
        if (flags & SlewFlags::kChaining) {
            CPoint3D start = contour.StartPoint();
            optimizer.OrderByChaining(nested, &start, allowReverse);
        } else {
            optimizer.OrderByBands(nested, flags, width);
        }
    }
    while (auto child = nested.RemoveHead())
        contour.AddNestedContour(std::move(child));
}

}  // namespace

void CSlewOptimizer::OrderByBands(CContourList& list, int flags, double width)
{
    if (list.Count() <= 2)
        return;
    double w = width < kSmallestWidth ? kSmallestWidth : width;
    CSlewGrid grid;
    // A failed build leaves the list in its old order.
    if (!grid.Build(list, w))
        return;
    grid.Traverse(list, flags);
}

void CSlewOptimizer::OrderByChaining(CContourList& list, const CPoint3D* start, bool allowReverse)
{
    if (list.Count() <= 1)
        return;
    const double minY = list.Bounds().Min().y;
    const double height = std::max(list.Bounds().Height(), 1.0);
    CPoint3D current = start ? *start : CPoint3D{};
    ChainCandidates candidates(list, minY, height, allowReverse);
    // Each pick is the candidate nearest the end of the one placed before it, starting at the
    // given point.
    while (!candidates.Empty()) {
        auto next = candidates.TakeNearest(current);
        current = next->EndPoint();
        list.PutBack(std::move(next));
    }
}

bool OptimizeSlew(CContour& contour, int flags, double width, bool allowReverse)
{
    try {
        OrderNested(contour, flags, width, allowReverse);
    } catch (...) {
        // Any exception is logged with a fixed line number and swallowed, so the result is true
        // either way.
        LogUnknownContourException(kOptimizeSlewFailureLine);
    }
    return true;
}
