// Rapid-move ordering: scan bands as a table of cases, nearest-next chaining and nested contours.

#include "CContour.h"
#include "CContourList.h"
#include "CLineSegment.h"
#include "CSlewOptimizer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Points = std::vector<CPoint3D>;

// An open contour of one line.
std::unique_ptr<CContour> Stroke(const CPoint3D& start, const CPoint3D& to)
{
    auto contour = std::make_unique<CContour>();
    contour->Absorb(std::make_unique<CLineSegment>(start, to));
    return contour;
}

// A closed square starting and ending at its lower left corner.
std::unique_ptr<CContour> Square(const CPoint3D& start, double side)
{
    auto contour = std::make_unique<CContour>();
    // The start is repeated as the fifth corner so that the last line closes the square. With a
    // positive side it runs counterclockwise.
    Points corners{start, {start.x + side, start.y}, {start.x + side, start.y + side}, {start.x, start.y + side}, start};
    for (std::size_t i = 1; i < corners.size(); ++i)
        contour->Absorb(std::make_unique<CLineSegment>(corners[i - 1], corners[i]));
    return contour;
}

// Short upward strokes starting at the points, so the list's box is that of the points (plus a little in y).
void Fill(CContourList& list, const Points& starts)
{
    for (const CPoint3D& p : starts)
        list.Add(Stroke(p, {p.x, p.y + 0.05}));
}

Points Starts(CContourList& list)
{
    Points starts;
    // Walks the list's own First and Next cursor, so the points come back in its current order.
    for (CContour* c = list.First(); c; c = list.Next())
        starts.push_back(c->StartPoint());
    return starts;
}

// Matches only when the sizes are equal and each pair of points agrees within 1e-9.
MATCHER_P(SamePoints, expected, "")
{
    if (arg.size() != expected.size())
        return false;
    for (std::size_t i = 0; i < arg.size(); ++i) {
        if (!SamePoint(arg[i], expected[i], 1e-9))
            return false;
    }
    return true;
}

// The cases use 0 for rows, 4 for columns and 8 for a serpentine row order. width is the size of a
// band.
struct BandCase {
    const char* name;
    int flags;
    double width;
    Points input;
    Points expected;
};

class BandOrderTest : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandOrderTest, ContoursComeOutInBandOrder)
{
    const BandCase& c = GetParam();
    CContourList list;
    Fill(list, c.input);
    // The list is reordered in place.
    CSlewOptimizer().OrderByBands(list, c.flags, c.width);
    EXPECT_THAT(Starts(list), SamePoints(c.expected));
}

// Cells of width 1 over (0,0)..(3.7,1.55): row 0 holds F (col 0) and A (col 3), row 1 holds B, C (col 0) and
// D, E (col 3).
const CPoint3D F{0, 0}, A{3.5, 0.5}, B{0.2, 1.5}, C{0.6, 1.5}, D{3.3, 1.5}, E{3.7, 1.5};

// In RowsThenStartX, a width of 5 puts (1, 1) and (7, 1) in row 0, ordered by x, and (1, 7) in row
// 1. With a width of 0 the points at y = 0 still share a row ahead of y = 0.02, so some smallest
// width takes its place. Two contours are left in their input order even though (1, 1) lies left
// of (7, 1).
INSTANTIATE_TEST_SUITE_P(
    Bands, BandOrderTest,
    ::testing::Values(
        BandCase{"RowsThenStartX", 0, 5.0, {{1, 7}, {7, 1}, {1, 1}}, {{1, 1}, {7, 1}, {1, 7}}},
        BandCase{"Rows", 0, 1.0, {B, D, A, C, F, E}, {F, A, B, C, D, E}},
        BandCase{"SerpentineRowRunsBackFromTheNearerEnd", 8, 1.0, {B, D, A, C, F, E}, {F, A, E, D, C, B}},
        BandCase{"ColumnsThenStartYEqualKeysKeepTheirOrder", 4, 1.0, {B, D, A, C, F, E}, {F, B, C, A, D, E}},
        // (5, 3) lies on the border of columns 0 and 1 and belongs to column 0.
        BandCase{"BorderPointGoesToTheLowerCell", 4, 5.0, {{9, 0}, {0, 8}, {5, 3}}, {{5, 3}, {0, 8}, {9, 0}}},
        BandCase{"WidthZeroIsTheSmallestWidth", 0, 0.0, {{0.015, 0}, {0, 0.02}, {0.005, 0}},
                 {{0.005, 0}, {0.015, 0}, {0, 0.02}}},
        BandCase{"TwoContoursKeepTheirOrder", 0, 5.0, {{7, 1}, {1, 1}}, {{7, 1}, {1, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChainOrderTest, HigherPointsCostMore)
{
    CContourList list;
    list.Add(Stroke({0, 10}, {0, 11}));
    list.Add(Stroke({10, 0}, {11, 0}));
    // Both starts are 10 from the origin in a straight line, yet the lower one comes first.
    CSlewOptimizer().OrderByChaining(list, nullptr, false);
    EXPECT_THAT(Starts(list), SamePoints(Points{{10, 0}, {0, 10}}));
}

TEST(ChainOrderTest, OpenContourIsTurnedRoundClosedOneIsTakenByItsStart)
{
    CContourList list;
    list.Add(Square({1, 1}, 1));
    list.Add(Stroke({5, 5}, {0.1, 0}));
    CPoint3D origin{0, 0};
    // With turning allowed, the stroke from (5, 5) to (0.1, 0) is reversed and comes first,
    // starting at (0.1, 0). The closed square is taken from its start (1, 1).
    CSlewOptimizer().OrderByChaining(list, &origin, true);
    CContour* first = list.First();
    EXPECT_TRUE(first->IsReversed());
    EXPECT_THAT(Starts(list), SamePoints(Points{{0.1, 0}, {1, 1}}));

    CContourList fixed;
    fixed.Add(Square({1, 1}, 1));
    fixed.Add(Stroke({5, 5}, {0.1, 0}));
    // Without turning, the stroke can only start at (5, 5), so the square at distance √2 comes
    // first.
    CSlewOptimizer().OrderByChaining(fixed, &origin, false);
    EXPECT_THAT(Starts(fixed), SamePoints(Points{{1, 1}, {5, 5}}));
}

TEST(ChainOrderTest, EachNextContourIsTheNearestToTheLastEnd)
{
    CContourList list;
    list.Add(Stroke({20, 0}, {30, 0}));
    list.Add(Stroke({0, 0}, {10, 0}));
    list.Add(Stroke({10, 0}, {20, 0}));
    CPoint3D origin{0, 0};
    // Each next stroke starts where the last one ends: (0,0)→(10,0), then (10,0)→(20,0), then
    // (20,0)→(30,0).
    CSlewOptimizer().OrderByChaining(list, &origin, true);
    EXPECT_THAT(Starts(list), SamePoints(Points{{0, 0}, {10, 0}, {20, 0}}));
}

// Nested contours of a parent marked for ordering, read back in travel order.
Points NestedStarts(CContour& parent)
{
    Points starts;
    // Walks all of the parent's elements and keeps only the nested contours, in their stored
    // order.
    for (CGeomElement* e = parent.First(); e; e = parent.Next())
        if (e->IsContour())
            starts.push_back(e->StartPoint());
    return starts;
}

TEST(NestedOrderTest, MoreThanTwoNestedContoursAreOrderedFromTheParentsStart)
{
    // Two nested contours are left as added. Three are reordered by nearness from the parent's
    // start (0, 0), giving 10, 30, 50. resize keeps the first count points.
    for (int count : {2, 3}) {
        auto parent = Square({0, 0}, 100);
        parent->SetChildrenOrdered(1);
        Points starts{{50, 50}, {10, 10}, {30, 30}};
        starts.resize(static_cast<std::size_t>(count));
        for (const CPoint3D& p : starts)
            parent->AddNestedContour(Stroke(p, {p.x + 1, p.y}));
        OptimizeSlew(*parent, SlewFlags::kChaining, 5.0, true);
        Points expected = count == 2 ? starts : Points{{10, 10}, {30, 30}, {50, 50}};
        EXPECT_THAT(NestedStarts(*parent), SamePoints(expected)) << count;
        EXPECT_EQ(parent->First()->IsContour(), true) << "nested contours come before the parent's own elements";
    }
}

TEST(NestedOrderTest, UnmarkedParentKeepsItsOrderButMarkedChildrenAreOrdered)
{
    auto parent = Square({0, 0}, 100);
    auto child = Square({5, 5}, 80);
    child->SetChildrenOrdered(1);
    for (const CPoint3D& p : Points{{50, 50}, {10, 10}, {30, 30}})
        child->AddNestedContour(Stroke(p, {p.x + 1, p.y}));
    // The raw pointer is taken before the move. The parent owns the child afterwards, and the
    // pointer stays valid while the parent lives.
    CContour* inner = child.get();
    parent->AddNestedContour(std::move(child));
    parent->AddNestedContour(Stroke({60, 60}, {61, 60}));
    parent->AddNestedContour(Stroke({20, 20}, {21, 20}));
    // The parent is unmarked, so its nested contours stay in their added order. The child is
    // marked with SetChildrenOrdered(1), so its own three are still reordered.
    OptimizeSlew(*parent, 0, 5.0, true);
    EXPECT_THAT(NestedStarts(*parent), SamePoints(Points{{5, 5}, {60, 60}, {20, 20}}));
    EXPECT_THAT(NestedStarts(*inner), SamePoints(Points{{10, 10}, {30, 30}, {50, 50}}));
}

}  // namespace
