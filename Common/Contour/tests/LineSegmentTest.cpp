/*
 * Checks the line element's geometry method by method: length and slope, points at a distance,
 * tangents, splitting, offsetting, closest points, scan-line crossings, point-on tests, merging,
 * signed area and setting the length. Several cases fix how near counts as the same point: 0.00005
 * does, while 0.0002 does not. A zero-length line must answer every call with a plain result.
 */
#include "GeomTestHelpers.h"

#include <cmath>

namespace {

TEST(Line, LengthIgnoresZAndVerticalLinesHaveAHugeSlope)
{
    // Length uses only x and y, so (3, 4) gives 5 although z rises by 12. The slope is dy/dx =
    // 4/3.
    CLineSegment line({0, 0, 0}, {3, 4, 12});
    EXPECT_DOUBLE_EQ(line.Length(), 5.0);
    EXPECT_DOUBLE_EQ(line.Slope(), 4.0 / 3.0);
    // A run in x of 1e-7 still counts as vertical, and a vertical line reports a slope of exactly
    // 1e16.
    CLineSegment vertical({1, 0, 0}, {1 + 1e-7, 5, 0});
    EXPECT_TRUE(vertical.IsVertical());
    EXPECT_EQ(vertical.Slope(), 1e16);
}

TEST(Line, PointAtDistance)
{
    struct Case {
        double distance;
        bool fromEnd, allowBeyond, ok;
        double x, y;
    };
    // Along (0,0)-(3,4), of length 5, 2.5 gives the midpoint (1.5, 2). Measured back from the end,
    // 1.0 gives (3, 4) - 0.2·(3, 4) = (2.4, 3.2). With allowBeyond, 6.0 reaches 1.2·(3, 4) = (3.6,
    // 4.8), while 5.1 without it fails.
    const Case cases[] = {
        {2.5, false, false, true, 1.5, 2.0},
        {0.0, true, false, true, 3.0, 4.0},
        {-1e-8, false, false, true, 0.0, 0.0}, // within the tolerance along the element
        {-0.1, false, false, false, 0, 0},
        {5.1, false, false, false, 0, 0},
        {6.0, false, true, true, 3.6, 4.8},
        {1.0, true, false, true, 2.4, 3.2},
    };
    CLineSegment line({0, 0, 0}, {3, 4, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        CPoint3D p;
        ASSERT_EQ(line.PointAtDistance(c.distance, p, c.fromEnd, c.allowBeyond), c.ok);
        if (c.ok)
            EXPECT_POINT_NEAR(p, c.x, c.y, 1e-12);
    }
}

TEST(Line, TangentIsTheLineMovedToThePoint)
{
    CLineSegment line({0, 0, 0}, {3, 4, 0});
    CLineSegment tangent;
    // The point need not lie on the line. The tangent keeps direction (3, 4) and starts at the
    // point, so it ends at (13, 14).
    ASSERT_TRUE(line.TangentAt({10, 10, 0}, tangent));
    EXPECT_POINT_NEAR(tangent.StartPoint(), 10, 10, 0);
    EXPECT_POINT_NEAR(tangent.EndPoint(), 13, 14, 0);
}

TEST(Line, SplitAtAnEndChangesNothingAndInsideGivesTheTail)
{
    auto line = Line(0, 0, 4, 0);
    line->SetFlags(GeomFlags::kRapid);
    EXPECT_EQ(line->SplitAt({0, 0, 0}), nullptr);
    // A split point within 0.00005 of the end counts as the end: no tail is returned and the line
    // keeps its end.
    EXPECT_EQ(line->SplitAt({4, 0.00005, 0}), nullptr);
    EXPECT_POINT_NEAR(line->EndPoint(), 4, 0, 0);

    // A split inside keeps the head in the original line and hands the tail back as a new element.
    auto tail = line->SplitAt({1, 0, 0});
    ASSERT_TRUE(tail);
    EXPECT_POINT_NEAR(line->EndPoint(), 1, 0, 0);
    EXPECT_POINT_NEAR(tail->StartPoint(), 1, 0, 0);
    EXPECT_POINT_NEAR(tail->EndPoint(), 4, 0, 0);
    EXPECT_EQ(tail->Flags(), GeomFlags::kRapid); // a rapid move stays rapid in both parts
}

TEST(Line, OffsetMovesAlongTheLeftNormalAndRefusesASpeck)
{
    auto left = Line(0, 0, 2, 0);
    // The sign picks the side. +1 moves the line from (0,0) to (2,0) up to y = 1, and -1 moves it
    // down.
    ASSERT_TRUE(left->Offset(1, 1));
    EXPECT_POINT_NEAR(left->StartPoint(), 0, 1, 1e-12);
    auto right = Line(0, 0, 2, 0);
    ASSERT_TRUE(right->Offset(1, -1));
    EXPECT_POINT_NEAR(right->EndPoint(), 2, -1, 1e-12);

    auto speck = Line(0, 0, 0.00005, 0);
    EXPECT_FALSE(speck->Offset(1, 1));
    EXPECT_POINT_NEAR(speck->StartPoint(), 0, 0, 0);
    CPoint3D moved;
    EXPECT_FALSE(speck->OffsetPoint({0, 0, 0}, 1, 1, moved));
}

TEST(Line, ClosestPoint)
{
    struct Case {
        double px, py;
        int at;
        double x, y, distance;
    };
    // For (1, 1) the foot of the perpendicular lies inside, at distance 1. For (-1, 1) the foot
    // lies beyond the start, so the start is taken, at distance √2. A foot exactly on the end is
    // reported as kClosestAtEnd.
    const Case cases[] = {
        {1, 1, kClosestInside, 1, 0, 1},
        {-1, 1, kClosestAtStart, 0, 0, std::sqrt(2.0)},
        {3, -1, kClosestAtEnd, 2, 0, std::sqrt(2.0)},
        {2, 1, kClosestAtEnd, 2, 0, 1}, // the foot is the end point
    };
    auto line = Line(0, 0, 2, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
        CPoint3D closest;
        double distance = 0;
        EXPECT_EQ(line->ClosestPoint({c.px, c.py, 0}, closest, distance), c.at);
        EXPECT_POINT_NEAR(closest, c.x, c.y, 1e-12);
        EXPECT_NEAR(distance, c.distance, 1e-12);
    }
    CPoint3D closest;
    double distance = 0;
    // A zero-length line gives kClosestDegenerate; closest and distance are not checked then.
    EXPECT_EQ(Line(1, 1, 1, 1)->ClosestPoint({0, 0, 0}, closest, distance), kClosestDegenerate);
}

TEST(Line, ScanLineCountsTheStartButNotTheEnd)
{
    struct Case {
        double x0, y0, x1, y1, y;
        std::vector<double> crossings;
    };
    // y = 0 meets the line at its start and is counted; y = 2 meets it at its end and is not. So a
    // vertex shared by two joined lines counts once, for the line that starts there. A horizontal
    // line at its own height reports only its start x.
    const Case cases[] = {
        {0, 0, 2, 2, 1, {1}},
        {0, 0, 2, 2, 0, {0}},
        {0, 0, 2, 2, 2, {}},
        {0, 0, 2, 2, 3, {}},
        {5, 0, 5, 4, 1, {5}},
        {0, 1, 4, 1, 1, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y);
        std::vector<double> xs;
        // The call returns true in every case, even when there is no crossing.
        EXPECT_TRUE(Line(c.x0, c.y0, c.x1, c.y1)->IntersectScanLine(c.y, xs));
        EXPECT_EQ(xs, c.crossings);
    }
}

TEST(Line, IsPointOn)
{
    auto line = Line(0, 0, 4, 2);
    EXPECT_TRUE(line->IsPointOn({2, 1, 0}, 1e-4));
    EXPECT_TRUE(line->IsPointOn({4.00005, 2, 0}, 1e-4));
    EXPECT_FALSE(line->IsPointOn({2, 1.1, 0}, 1e-4));
    // The check covers only the segment: the point may lie beyond the end by at most 0.00005.
    EXPECT_FALSE(line->IsPointOn({6, 3, 0}, 1e-4)); // on the extension only
    auto vertical = Line(1, 0, 1, 5);
    EXPECT_TRUE(vertical->IsPointOn({1, 2, 0}, 1e-4));
    EXPECT_FALSE(vertical->IsPointOn({1.001, 2, 0}, 1e-2));
}

TEST(Line, MergeOverlapExtendsOverACollinearLineOfTheSameWay)
{
    auto line = Line(0, 1, 2, 1);
    // A collinear line running the same way and overlapping from 1 to 3 stretches this one to
    // cover 0 to 3.
    ASSERT_TRUE(line->MergeOverlap(*Line(1, 1, 3, 1)));
    EXPECT_POINT_NEAR(line->StartPoint(), 0, 1, 0);
    EXPECT_POINT_NEAR(line->EndPoint(), 3, 1, 0);

    auto other = Line(0, 1, 2, 1);
    EXPECT_FALSE(other->MergeOverlap(*Line(1, 1.5, 3, 1.5)));   // parallel, apart
    EXPECT_FALSE(other->MergeOverlap(*Line(3, 1, 1, 1)));       // running the other way
    EXPECT_FALSE(other->MergeOverlap(*Arc(0, 0, 1, 0, 1, true)));
    // Refused merges leave the line as it was.
    EXPECT_POINT_NEAR(other->EndPoint(), 2, 1, 0);
}

TEST(Line, SignedAreaOfAClosedSquareIsItsArea)
{
    double area = 0;
    // The sides run counterclockwise, and their sum is +1.
    for (auto& side : {Line(0, 0, 1, 0), Line(1, 0, 1, 1), Line(1, 1, 0, 1), Line(0, 1, 0, 0)})
        area += side->SignedArea();
    EXPECT_DOUBLE_EQ(area, 1.0);
}

}  // namespace

namespace {

TEST(Line, ZeroLengthLineAnswersWithoutDividingByZero)
{
    // The dot (2, 3) lies on the vertical line x = 2 and on the circle around (2, 2), yet both
    // intersections give 0. A scan at its own height still reports its start x of 2. Distance 0
    // finds the point, but 0.5 fails even with allowBeyond.
    auto dot = Line(2, 3, 2, 3);
    EXPECT_EQ(dot->Length(), 0.0);
    EXPECT_TRUE(dot->IsClosed());
    EXPECT_TRUE(dot->IsVertical());
    EXPECT_FALSE(dot->Offset(1, 1));
    EXPECT_EQ(dot->SplitAt({2, 3, 0}), nullptr);

    CPoint3D p;
    ASSERT_TRUE(dot->PointAtDistance(0, p, false, false));
    EXPECT_POINT_NEAR(p, 2, 3, 0);
    EXPECT_FALSE(dot->PointAtDistance(0.5, p, false, true));

    CPoint3D p1, p2;
    EXPECT_EQ(dot->Intersect(*Line(2, 0, 2, 5), p1, p2), 0);
    EXPECT_EQ(dot->Intersect(*Circle(2, 2, 1), p1, p2), 0);
    std::vector<double> xs;
    dot->IntersectScanLine(3, xs);
    EXPECT_EQ(xs, std::vector<double>{2});
    EXPECT_TRUE(dot->IsPointOn({2, 3, 0}, 1e-4));
}

TEST(Line, IsClosedWithinThePointTolerance)
{
    struct Case {
        double x, y, z;
        bool closed;
    };
    // A difference in z counts as well: 0.00005 in z is closed, while 1 is not.
    const Case cases[] = {{0.00005, 0, 0, true}, {0.0002, 0, 0, false}, {0, 0, 0.00005, true}, {0, 0, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.z);
        CLineSegment line({0, 0, 0}, {c.x, c.y, c.z});
        EXPECT_EQ(line.IsClosed(), c.closed);
    }
}

}  // namespace

namespace {

TEST(Line, SetLength)
{
    struct Case {
        double length;
        bool ok;
        double x, y;
    };
    // The start and direction are kept. 10 gives (6, 8), 0 puts the end on the start, and -1 is
    // refused with the end left at (3, 4).
    const Case cases[] = {{10, true, 6, 8}, {2.5, true, 1.5, 2}, {0, true, 0, 0}, {-1, false, 3, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        auto line = Line(0, 0, 3, 4);
        EXPECT_EQ(line->SetLength(c.length), c.ok);
        EXPECT_POINT_NEAR(line->EndPoint(), c.x, c.y, 1e-12);
    }
    auto dot = Line(1, 1, 1, 1);
    EXPECT_FALSE(dot->SetLength(5)); // no direction to stretch along
    EXPECT_POINT_NEAR(dot->EndPoint(), 1, 1, 0);
}

}  // namespace
