#include "CSlewOptimizer.h"

#include "CContour.h"
#include "CContourList.h"
#include "CSlewGrid.h"
#include "ContourErrorLog.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace {

// Source line reported when ordering a contour's nested contours fails.
constexpr int kOptimizeSlewFailureLine = 566;

// The contours still to be chained, in list order, with their end points and the height weights of the cost
// held in flat arrays: the chaining scans them once per contour taken, so the scan must not chase pointers.
// A contour taken out is marked by NaN coordinates (whose cost never wins) until the arrays are compacted.
struct ChainCandidates {
    ContourVector contours;
    std::vector<double> startX, startY, startWeight, endX, endY, endWeight;
    std::vector<unsigned char> open;
    std::size_t taken = 0;

    ChainCandidates(CContourList& list, double minY, double height)
    {
        while (auto contour = list.RemoveHead()) {
            const CPoint3D& s = contour->StartPoint();
            const CPoint3D& e = contour->EndPoint();
            startX.push_back(s.x);
            startY.push_back(s.y);
            startWeight.push_back((s.y - minY) / height + 1.0);
            endX.push_back(e.x);
            endY.push_back(e.y);
            endWeight.push_back((e.y - minY) / height + 1.0);
            open.push_back(!contour->IsClosed());
            contours.push_back(std::move(contour));
        }
    }
    bool Empty() const { return taken == contours.size(); }

    void Reverse(std::size_t i)
    {
        contours[i]->Reverse();
        std::swap(startX[i], endX[i]);
        std::swap(startY[i], endY[i]);
        std::swap(startWeight[i], endWeight[i]);
    }

    std::unique_ptr<CContour> Take(std::size_t i)
    {
        startX[i] = startY[i] = endX[i] = endY[i] = std::numeric_limits<double>::quiet_NaN();
        ++taken;
        std::unique_ptr<CContour> contour = std::move(contours[i]);
        if (taken * 2 > contours.size() && contours.size() > 64)
            Compact();
        return contour;
    }

    void Compact()
    {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < contours.size(); ++i) {
            if (!contours[i])
                continue;
            contours[kept] = std::move(contours[i]);
            startX[kept] = startX[i];
            startY[kept] = startY[i];
            startWeight[kept] = startWeight[i];
            endX[kept] = endX[i];
            endY[kept] = endY[i];
            endWeight[kept] = endWeight[i];
            open[kept] = open[i];
            ++kept;
        }
        for (auto* column : {&startX, &startY, &startWeight, &endX, &endY, &endWeight})
            column->resize(kept);
        contours.resize(kept);
        open.resize(kept);
        taken = 0;
    }
};

// The contour whose start (or, with allowReverse, the end of an open contour) costs least to reach from the
// point: squared distance weighted up to twice for higher points. The first one scanned is the best so far; a
// later one must cost strictly less. An open contour whose end beats the best so far is turned round at once
// and stays so even when a later contour wins.
std::unique_ptr<CContour> TakeNearestContour(ChainCandidates& candidates, const CPoint3D& from, bool allowReverse)
{
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    std::size_t best = kNone;
    double bestCost = std::numeric_limits<double>::infinity();
    const std::size_t count = candidates.contours.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (std::isnan(candidates.startX[i]))
            continue;  // taken already
        double dx = from.x - candidates.startX[i];
        double dy = from.y - candidates.startY[i];
        double startCost = (dx * dx + dy * dy) * candidates.startWeight[i];
        if (best == kNone || startCost < bestCost) {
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

void OrderNested(CContour& contour, int flags, double width, bool allowReverse)
{
    for (CContour* child : [&] {
             std::vector<CContour*> children;
             for (CGeomElement* e = contour.First(); e; e = contour.Next())
                 if (e->IsContour())
                     children.push_back(static_cast<CContour*>(e));
             return children;
         }()) {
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
