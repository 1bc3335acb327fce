#include "CSlewOptimizer.h"

#include "CContour.h"
#include "CContourList.h"
#include "CSlewGrid.h"
#include "ChainCandidates.h"
#include "ContourErrorLog.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace {

// Source line reported when ordering a contour's nested contours fails.
constexpr int kOptimizeSlewFailureLine = 566;

// The contour whose start (or, with allowReverse, the end of an open contour) costs least to reach from the
// point: squared distance weighted up to twice for higher points. The first one scanned is the best so far; a
// later one must cost strictly less. An open contour whose end beats the best so far is turned round at once
// and stays so even when a later contour wins.
std::unique_ptr<CContour> TakeNearestContour(ChainCandidates& candidates, const CPoint3D& from, bool allowReverse)
{
    // Taken-out entries hold NaN points, whose costs never compare less.
    std::size_t best = candidates.firstAlive;
    double dx = from.x - candidates.startX[best];
    double dy = from.y - candidates.startY[best];
    double bestCost = (dx * dx + dy * dy) * candidates.startWeight[best];
    const std::size_t count = candidates.contours.size();
    for (std::size_t i = best; i < count; ++i) {
        dx = from.x - candidates.startX[i];
        dy = from.y - candidates.startY[i];
        double startCost = (dx * dx + dy * dy) * candidates.startWeight[i];
        if (startCost < bestCost) {
            best = i;
            bestCost = startCost;
        }
        if (!allowReverse || !candidates.open[i])
            continue;
        dx = from.x - candidates.endX[i];
        dy = from.y - candidates.endY[i];
        double endCost = (dx * dx + dy * dy) * candidates.endWeight[i];
        if (endCost < bestCost) {
            candidates.Reverse(i);
            best = i;
            bestCost = endCost;
        }
    }
    return candidates.Take(best);
}

// The nested contours in travel order, collected first: ordering a child moves the shared cursor.
std::vector<CContour*> NestedContoursOf(CContour& contour)
{
    std::vector<CContour*> children;
    for (CGeomElement* e = contour.First(); e; e = contour.Next()) {
        if (e->IsContour())
            children.push_back(static_cast<CContour*>(e));
    }
    return children;
}

void OrderNested(CContour& contour, int flags, double width, bool allowReverse)
{
    for (CContour* child : NestedContoursOf(contour)) {
        if (child->childrenOrdered)
            OrderNested(*child, flags, width, allowReverse);
    }
    if (!contour.childrenOrdered)
        return;
    CContourList nested;
    for (auto& child : contour.TakeNestedContours())
        nested.Add(std::move(child));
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
    ChainCandidates candidates(list, minY, height);
    while (!candidates.Empty()) {
        auto next = TakeNearestContour(candidates, current, allowReverse);
        current = next->EndPoint();
        list.Add(std::move(next));
    }
}

bool OptimizeSlew(CContour& contour, int flags, double width, bool allowReverse)
{
    try {
        OrderNested(contour, flags, width, allowReverse);
    } catch (...) {
        LogUnknownContourException(kOptimizeSlewFailureLine);
    }
    return true;
}
