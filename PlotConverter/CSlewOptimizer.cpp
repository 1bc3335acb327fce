#include "CSlewOptimizer.h"

#include "CContour.h"
#include "CContourList.h"
#include "CSlewGrid.h"
#include "ContourErrorLog.h"

#include <algorithm>
#include <exception>

namespace {

// Source line reported when ordering a contour's nested contours fails.
constexpr int kOptimizeSlewFailureLine = 566;

ContourVector TakeAll(CContourList& list)
{
    ContourVector contours;
    contours.reserve(list.Count());
    while (auto contour = list.RemoveHead())
        contours.push_back(std::move(contour));
    return contours;
}

double CostOfReaching(const CPoint3D& from, const CPoint3D& to, double minY, double height)
{
    double dx = from.x - to.x;
    double dy = from.y - to.y;
    return (dx * dx + dy * dy) * ((to.y - minY) / height + 1.0);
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
    ContourVector remaining = TakeAll(list);
    while (!remaining.empty()) {
        auto next = TakeNearestContour(remaining, current, allowReverse, minY, height);
        current = next->EndPoint();
        list.Add(std::move(next));
    }
}

std::unique_ptr<CContour> TakeNearestContour(ContourVector& contours, const CPoint3D& from, bool allowReverse,
                                             double minY, double height)
{
    if (contours.empty())
        return nullptr;
    std::size_t best = 0;
    double bestCost = CostOfReaching(from, contours.front()->StartPoint(), minY, height);
    for (std::size_t i = 0; i < contours.size(); ++i) {
        CContour& candidate = *contours[i];
        double startCost = CostOfReaching(from, candidate.StartPoint(), minY, height);
        if (startCost < bestCost) {
            best = i;
            bestCost = startCost;
        }
        if (!allowReverse || candidate.IsClosed())
            continue;
        double endCost = CostOfReaching(from, candidate.EndPoint(), minY, height);
        if (endCost < bestCost) {
            // Turned round at once; it stays so even when a later contour wins.
            candidate.Reverse();
            best = i;
            bestCost = endCost;
        }
    }
    std::unique_ptr<CContour> taken = std::move(contours[best]);
    contours.erase(contours.begin() + static_cast<std::ptrdiff_t>(best));
    return taken;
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
