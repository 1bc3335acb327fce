// Nearest-next chaining from the end-point index against the plain rule: every contour left is scanned in list
// order, a later one wins only when it costs strictly less, and an open contour whose end beats the best so far
// is turned round at once and stays so. Plots on a small grid give many equal costs; strokes in every direction
// give many reversals.

#include "CContour.h"
#include "CContourList.h"
#include "CLineSegment.h"
#include "CSlewOptimizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

struct Taken {
    int id;
    CPoint3D start;

    bool operator==(const Taken& other) const
    {
        return id == other.id && start.x == other.start.x && start.y == other.start.y;
    }
};

void PrintTo(const Taken& t, std::ostream* os)
{
    *os << "#" << t.id << " from (" << t.start.x << ", " << t.start.y << ")";
}

double Cost(const CPoint3D& from, const CPoint3D& to, double minY, double height)
{
    double dx = from.x - to.x;
    double dy = from.y - to.y;
    return (dx * dx + dy * dy) * ((to.y - minY) / height + 1.0);
}

// The rule itself, one full scan per contour taken.
void ChainByScanning(CContourList& list, CPoint3D from, bool allowReverse)
{
    const double minY = list.Bounds().Min().y;
    const double height = std::max(list.Bounds().Height(), 1.0);
    std::vector<std::unique_ptr<CContour>> left;
    while (auto contour = list.RemoveHead())
        left.push_back(std::move(contour));
    while (!left.empty()) {
        std::size_t best = 0;
        double bestCost = Cost(from, left[0]->StartPoint(), minY, height);
        for (std::size_t i = 0; i < left.size(); ++i) {
            double startCost = Cost(from, left[i]->StartPoint(), minY, height);
            if (startCost < bestCost) {
                best = i;
                bestCost = startCost;
            }
            if (!allowReverse || left[i]->IsClosed())
                continue;
            double endCost = Cost(from, left[i]->EndPoint(), minY, height);
            if (endCost < bestCost) {
                left[i]->Reverse();
                best = i;
                bestCost = endCost;
            }
        }
        from = left[best]->EndPoint();
        list.Add(std::move(left[best]));
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(best));
    }
}

struct PlotShape {
    int contours;
    int gridSide;      // points lie on an integer grid of this side: the smaller, the more ties
    double closedShare;
};

// A plot of strokes in random directions and closed squares, the same for the same seed; ids follow list order.
void MakePlot(CContourList& list, std::map<const CContour*, int>& ids, const PlotShape& shape, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> coordinate(0, shape.gridSide);
    std::uniform_int_distribution<int> step(-2, 2);
    std::bernoulli_distribution closed(shape.closedShare);
    for (int id = 0; id < shape.contours; ++id) {
        CPoint3D a{static_cast<double>(coordinate(random)), static_cast<double>(coordinate(random))};
        auto contour = std::make_unique<CContour>();
        if (closed(random)) {
            CPoint3D corners[] = {a, {a.x + 1, a.y}, {a.x + 1, a.y + 1}, {a.x, a.y + 1}, a};
            for (int i = 1; i < 5; ++i)
                contour->Absorb(std::make_unique<CLineSegment>(corners[i - 1], corners[i]));
        } else {
            CPoint3D b = a;
            while (b.x == a.x && b.y == a.y)
                b = {a.x + step(random), a.y + step(random)};
            contour->Absorb(std::make_unique<CLineSegment>(a, b));
        }
        ids[contour.get()] = id;
        list.Add(std::move(contour));
    }
}

std::vector<Taken> Order(CContourList& list, const std::map<const CContour*, int>& ids)
{
    std::vector<Taken> order;
    for (CContour* c = list.First(); c; c = list.Next())
        order.push_back({ids.at(c), c->StartPoint()});
    return order;
}

void ExpectSameOrder(const PlotShape& shape, unsigned seed, bool allowReverse, const CPoint3D* start)
{
    CContourList indexed, scanned;
    std::map<const CContour*, int> ids;
    MakePlot(indexed, ids, shape, seed);
    MakePlot(scanned, ids, shape, seed);
    CSlewOptimizer().OrderByChaining(indexed, start, allowReverse);
    ChainByScanning(scanned, start ? *start : CPoint3D{}, allowReverse);
    ASSERT_EQ(Order(indexed, ids), Order(scanned, ids))
        << shape.contours << " contours on a grid of " << shape.gridSide << ", seed " << seed
        << (allowReverse ? ", reversing" : ", not reversing");
}

TEST(ChainIndexOrderTest, RandomPlotsComeOutInTheScanningRulesOrder)
{
    const PlotShape shapes[] = {
        {2, 3, 0.0},       {3, 2, 0.5},       {12, 3, 0.2},      {60, 4, 0.3},     {200, 6, 0.3},
        {700, 5, 0.1},     {1500, 40, 0.25},  {3000, 25, 0.2},   {2000, 400, 0.2}, {400, 2, 0.0},
        // Every start on one point or two: nearly every cost is tied.
        {300, 0, 0.3},     {800, 1, 0.4},
    };
    for (const PlotShape& shape : shapes) {
        for (unsigned seed = 1; seed <= 4; ++seed) {
            for (bool allowReverse : {true, false}) {
                CPoint3D start{static_cast<double>(seed % 3), static_cast<double>(shape.gridSide / 2)};
                ExpectSameOrder(shape, seed * 7919 + static_cast<unsigned>(shape.contours), allowReverse,
                                seed == 1 ? nullptr : &start);
            }
        }
    }
}

// A list that runs towards the start point keeps beating its own best so far: every stroke is a record of the
// scan, and the ones pointing away from the chaining are turned round, again and again.
TEST(ChainIndexOrderTest, ListRunningTowardsTheStartTurnsTheSameStrokesRound)
{
    auto build = [](CContourList& list, std::map<const CContour*, int>& ids) {
        for (int id = 0; id < 300; ++id) {
            double x = 600 - 2 * id;
            bool away = (id * 7) % 3 == 0;
            auto contour = std::make_unique<CContour>();
            contour->Absorb(std::make_unique<CLineSegment>(CPoint3D{away ? x : x + 1, (id % 5) * 0.5},
                                                           CPoint3D{away ? x + 1 : x, (id % 4) * 0.5}));
            ids[contour.get()] = id;
            list.Add(std::move(contour));
        }
    };
    CContourList indexed, scanned;
    std::map<const CContour*, int> ids;
    build(indexed, ids);
    build(scanned, ids);
    CPoint3D origin{0, 0};
    CSlewOptimizer().OrderByChaining(indexed, &origin, true);
    ChainByScanning(scanned, origin, true);
    EXPECT_EQ(Order(indexed, ids), Order(scanned, ids));
}

}  // namespace
