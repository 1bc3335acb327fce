/*
 * Checks arc segments one behaviour at a time: angles brought into one turn, sweep by direction,
 * whole circles and their measures, bounds, arcs through three points, mirroring, rotating,
 * offsetting, splitting, moving an end, walking along, scan-line crossings, signed area, merging
 * and degenerate input. Most tests build arcs with the helpers Arc and Circle and compare points
 * and lengths within small tolerances. The last test checks merging as a property: over generated
 * pairs on one circle, a merged arc must cover exactly the sampled angles the two covered.
 */
#include "GeomTestHelpers.h"

#include "CContourList.h"

#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

namespace {

// Turns degrees into radians so cases can be written as, for example, 350 * kDeg.
constexpr double kDeg = kPi / 180.0;
// Quiet NaN fed to normalisation and to the degenerate-arc test as a non-finite angle or
// coordinate.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Results lie in [0, 2π], with 2π itself kept: -π/2 gains one turn to become 3π/2, -4π drops to 0,
// and NaN or infinity become 0.
TEST(ArcAngles, AreNormalisedIntoOneTurn)
{
    struct Case {
        double in;
        double expected;
    };
    // Worked: 7.0 is one turn plus about 0.717, so 7 - 2π is expected.
    const Case cases[] = {
        {-kPi / 2, 3 * kPi / 2},
        {7.0, 7.0 - 2 * kPi},
        {2 * kPi, 2 * kPi},
        {-4 * kPi, 0.0},
        {kNaN, 0.0},
        {std::numeric_limits<double>::infinity(), 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // The 1e-12 tolerance allows for the rounding left after taking off whole turns.
        EXPECT_NEAR(CArcSegment::NormaliseAngle(c.in), c.expected, 1e-12);
    }
    // A far-out angle from a bad file still ends inside one turn, and at once.
    double far = CArcSegment::NormaliseAngle(1e300);
    // No whole number of turns near 1e300 is exact in a double, so only the range is checked, not
    // a value.
    EXPECT_GE(far, 0.0);
    EXPECT_LE(far, 2 * kPi);
}

// Sweep is measured from a0 to a1 the way the arc turns: 350° to 10° counter-clockwise is 20°, but
// 10° to 350° counter-clockwise goes the long way, 340°.
TEST(ArcSweep, FollowsTheDirection)
{
    struct Case {
        double a0, a1;
        bool ccw;
        double expected;
    };
    // A 1e-7 gap counts as no sweep, while 0 to 2π counter-clockwise, or 2π to 0 clockwise, counts
    // as a whole turn rather than zero.
    const Case cases[] = {
        {350 * kDeg, 10 * kDeg, true, 20 * kDeg},
        {10 * kDeg, 350 * kDeg, false, 20 * kDeg},
        {10 * kDeg, 350 * kDeg, true, 340 * kDeg},
        {1.0, 1.0 + 1e-7, true, 0.0},
        {0.0, 2 * kPi, true, 2 * kPi},
        {2 * kPi, 0.0, false, 2 * kPi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a0);
        // Sweep is given the case's own angles, so the arc supplies only its direction.
        auto arc = Arc(0, 0, 1, c.a0, c.a1, c.ccw);
        EXPECT_NEAR(arc->Sweep(c.a0, c.a1), c.expected, 1e-9);
    }
}

// Radius 2 at (3, 4): length 2π·2 = 4π, area π·4 = 4π with its sign from the direction, box (1, 2)
// to (5, 6).
TEST(ArcFullCircle, MeasuresAsAWholeCircle)
{
    for (bool ccw : {true, false}) {
        SCOPED_TRACE(ccw);
        auto circle = Circle(3, 4, 2, ccw);
        EXPECT_TRUE(circle->IsClosed());
        EXPECT_NEAR(circle->Length(), 4 * kPi, 1e-12);
        EXPECT_NEAR(circle->SignedArea(), ccw ? 4 * kPi : -4 * kPi, 1e-12);
        CBounds3D box = circle->GetBounds();
        EXPECT_POINT_NEAR(box.Min(), 1, 2, 1e-12);
        EXPECT_POINT_NEAR(box.Max(), 5, 6, 1e-12);
        // Every angle lies in the sweep of a whole circle.
        EXPECT_TRUE(circle->InSweep(1.234));
        // Start is at angle 0, (3 + 2, 4); the mid point is half way round at angle π, (1, 4), in
        // either direction.
        EXPECT_POINT_NEAR(circle->StartPoint(), 5, 4, 1e-12);
        EXPECT_POINT_NEAR(circle->MidPoint(), 1, 4, 1e-12);
    }
}

TEST(ArcFullCircle, FromTwoCoincidentPointsIsClosedButATinyArcIsNot)
{
    CArcSegment fromPoints;
    // Start (1, 0) and end (1, 0.00001) lie almost together, so the arc built from points is taken
    // as a whole circle of length 2π.
    fromPoints.SetArcFromPoints({0, 0, 0}, 1, {1, 0, 0}, {1, 0.00001, 0}, GeomFlags::kCounterClockwise, 0);
    EXPECT_TRUE(fromPoints.IsClosed());
    EXPECT_NEAR(fromPoints.Length(), 2 * kPi, 1e-12);

    // Its ends lie closer than the point tolerance, yet it is a speck, not a circle to be cut.
    auto speck = Arc(0, 0, 1, 0.5, 0.5 + 1e-5, true);
    // Built from angles 0.5 and 0.5 + 1e-5, the same small gap gives an open arc of length 1·1e-5.
    EXPECT_FALSE(speck->IsClosed());
    EXPECT_NEAR(speck->Length(), 1e-5, 1e-9);
}

TEST(ArcBounds, TakeInTheCardinalPointsOfTheSweep)
{
    // Ends (1, 0) and (0, 1) give the box (0, 0) to (1, 1); no cardinal point other than the ends
    // lies inside the sweep.
    auto quarter = Arc(0, 0, 1, 0, kPi / 2, true);
    EXPECT_POINT_NEAR(quarter->GetBounds().Min(), 0, 0, 1e-12);
    EXPECT_POINT_NEAR(quarter->GetBounds().Max(), 1, 1, 1e-12);

    // Counter-clockwise from 45° to 135° passes 90°, so the top is y = 1 and the bottom comes from
    // the ends, sin 45° = √0.5.
    auto overTheTop = Arc(0, 0, 1, 45 * kDeg, 135 * kDeg, true);
    EXPECT_NEAR(overTheTop->GetBounds().Max().y, 1.0, 1e-12);
    EXPECT_NEAR(overTheTop->GetBounds().Min().y, std::sqrt(0.5), 1e-12);

    // The same end points clockwise go round the bottom.
    auto underneath = Arc(0, 0, 1, 45 * kDeg, 135 * kDeg, false);
    // Clockwise from 45° to 135° passes 0°, 270° and 180°, so both y and x reach -1.
    EXPECT_NEAR(underneath->GetBounds().Min().y, -1.0, 1e-12);
    EXPECT_NEAR(underneath->GetBounds().Min().x, -1.0, 1e-12);
}

TEST(ArcThroughPoints, TakesTheDirectionFromTheMiddlePoint)
{
    CArcSegment upper;
    // The middle point (0, 1) makes this the counter-clockwise upper half of the unit circle,
    // length π.
    ASSERT_TRUE(upper.SetArcThrough({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}));
    EXPECT_TRUE(upper.IsCounterClockwise());
    EXPECT_POINT_NEAR(upper.Centre(), 0, 0, 1e-12);
    EXPECT_NEAR(upper.Radius(), 1, 1e-12);
    EXPECT_NEAR(upper.Length(), kPi, 1e-12);

    CArcSegment lower;
    // The same ends through (0, -1) give the clockwise lower half.
    ASSERT_TRUE(lower.SetArcThrough({1, 0, 0}, {0, -1, 0}, {-1, 0, 0}));
    EXPECT_FALSE(lower.IsCounterClockwise());
    EXPECT_NEAR(lower.Length(), kPi, 1e-12);
    EXPECT_TRUE(lower.IsPointOn({0, -1, 0}, 1e-4));

    CArcSegment flat;
    // Collinear points have no circle through them, so SetArcThrough reports false.
    EXPECT_FALSE(flat.SetArcThrough({0, 0, 0}, {1, 1, 0}, {2, 2, 0}));
}

TEST(ArcMirror, QuarterArcBecomesClockwiseThroughTheMirroredPoints)
{
    auto arc = Arc(0, 0, 1, 0, kPi / 2, true);
    // Scaling y by -1 maps (1, 0) to itself and (0, 1) to (0, -1); only a clockwise arc then
    // passes (√0.5, -√0.5) and not the other three quarters.
    arc->Scale(1, -1, 1);
    EXPECT_FALSE(arc->IsCounterClockwise());
    EXPECT_POINT_NEAR(arc->StartPoint(), 1, 0, 1e-9);
    EXPECT_POINT_NEAR(arc->EndPoint(), 0, -1, 1e-9);
    EXPECT_TRUE(arc->IsPointOn({std::sqrt(0.5), -std::sqrt(0.5), 0}, 1e-4));
    EXPECT_NEAR(arc->Length(), kPi / 2, 1e-9);
}

// A full circle cannot be rebuilt through its start, middle and end: start and end coincide. Mirroring must keep
// it a whole circle, or the circle drops out of the job.
TEST(ArcMirror, FullCircleStaysAFullCircle)
{
    struct Case {
        double sx, sy;
        bool ccw;
    };
    // Mirrors in y, in x, and with factor 2, which also doubles the radius to 10.
    const Case cases[] = {{1, -1, true}, {1, -1, false}, {-1, 1, true}, {2, -2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sx << "," << c.sy << " ccw " << c.ccw);
        auto circle = Circle(10, 20, 5, c.ccw);
        circle->Scale(c.sx, c.sy, 1);
        // The radius scales by |sx|; every case has |sx| equal to |sy|.
        double radius = 5 * std::fabs(c.sx);
        EXPECT_TRUE(circle->IsClosed());
        EXPECT_NEAR(circle->Radius(), radius, 1e-12);
        EXPECT_NEAR(circle->Length(), 2 * kPi * radius, 1e-9);
        EXPECT_POINT_NEAR(circle->Centre(), 10 * c.sx, 20 * c.sy, 1e-12);
        // Each case has exactly one negative factor, so the direction flips and the signed area
        // changes sign.
        EXPECT_EQ(circle->IsCounterClockwise(), !c.ccw);
        EXPECT_NEAR(circle->SignedArea(), (c.ccw ? -1 : 1) * kPi * radius * radius, 1e-9);
        // It starts where its scaled start lies (its contour is entered there), and turns the whole way round.
        EXPECT_POINT_NEAR(circle->StartPoint(), 15 * c.sx, 20 * c.sy, 1e-9);
        // End equals start: the circle stays whole, not a zero-length arc.
        EXPECT_POINT_NEAR(circle->EndPoint(), 15 * c.sx, 20 * c.sy, 1e-9);
    }
}

TEST(ArcMirror, MirroredCircleSurvivesInAContourList)
{
    CContourList list;
    auto contour = std::make_unique<CContour>();
    contour->Absorb(Circle(10, 20, 5));
    // Add returns 0 when it keeps the contour.
    ASSERT_EQ(list.Add(std::move(contour)), 0);
    list.Scale(1, -1, 1);
    list.Translate(0, 500, 0);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_NEAR(list.First()->Length(), 10 * kPi, 1e-9);
    EXPECT_TRUE(list.First()->First()->IsClosed());
    // Centre (10, 20) mirrored to (10, -20) and moved up 500 lands on (10, 480).
    EXPECT_POINT_NEAR(static_cast<CArcSegment*>(list.First()->First())->Centre(), 10, 480, 1e-9);
}

TEST(ArcRotate, OpenArcTakesNewAnglesAndCircleStaysWhole)
{
    auto arc = Arc(0, 0, 1, 0, kPi / 2, true);
    // Start (1, 0) turns to (0, 1) and end (0, 1) to (-1, 0), so the angles become π/2 and π.
    arc->Rotate(1.0, 0.0, 0, 0); // a quarter turn
    EXPECT_POINT_NEAR(arc->StartPoint(), 0, 1, 1e-12);
    EXPECT_POINT_NEAR(arc->EndPoint(), -1, 0, 1e-12);
    EXPECT_NEAR(arc->StartAngle(), kPi / 2, 1e-12);
    EXPECT_NEAR(arc->EndAngle(), kPi, 1e-12);

    auto circle = Circle(2, 0, 1);
    circle->Rotate(1.0, 0.0, 0, 0);
    EXPECT_TRUE(circle->IsClosed());
    // Centre (2, 0) turns about the origin to (0, 2).
    EXPECT_POINT_NEAR(circle->Centre(), 0, 2, 1e-12);
    EXPECT_POINT_NEAR(circle->StartPoint(), 0, 3, 1e-12);  // its start turned with it
}

TEST(ArcOffset, ChangesTheRadiusByDirectionAndRefusesACollapse)
{
    struct Case {
        bool ccw;
        double distance;
        int side;
        bool ok;
        double radius;
    };
    // Side 1 of a counter-clockwise arc shrinks the radius; side -1 or a clockwise arc grows it.
    // 1.5 toward the centre of a radius-1 arc would pass it, so Offset refuses and the radius
    // stays 1. An offset of 1e-7 reports success yet leaves the radius at 1 within 1e-12.
    const Case cases[] = {
        {true, 1.5, 1, false, 1.0},  // to the left of a ccw arc is toward the centre
        {true, 0.5, 1, true, 0.5},
        {true, 0.5, -1, true, 1.5},
        {false, 0.5, 1, true, 1.5},
        {true, 1e-7, 1, true, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ccw << " " << c.distance << " " << c.side);
        auto arc = Arc(0, 0, 1, 0, kPi / 2, c.ccw);
        EXPECT_EQ(arc->Offset(c.distance, c.side), c.ok);
        EXPECT_NEAR(arc->Radius(), c.radius, 1e-12);
        // The start point sits on the new radius, not at the old one.
        EXPECT_NEAR(DistanceXY(arc->StartPoint(), arc->Centre()), c.radius, 1e-12);
    }
    CPoint3D moved;
    auto ccw = Arc(0, 0, 1, 0, kPi / 2, true);
    // OffsetPoint moves (1, 0) a quarter toward the centre: 1 - 0.25 = 0.75.
    EXPECT_TRUE(ccw->OffsetPoint({1, 0, 0}, 0.25, 1, moved));
    EXPECT_POINT_NEAR(moved, 0.75, 0, 1e-12);
}

TEST(ArcSplit, KeepsDirectionAndFlagsInBothParts)
{
    auto half = Arc(0, 0, 1, 0, kPi, true);
    half->SetFlags(half->Flags() | GeomFlags::kRapid);
    // Splitting the counter-clockwise half circle at (0, 1) leaves 0 to π/2 here and returns π/2
    // to π, which keeps the direction and the rapid flag.
    auto tail = half->SplitAt({0, 1, 0});
    ASSERT_TRUE(tail);
    auto& second = static_cast<CArcSegment&>(*tail);
    EXPECT_NEAR(half->EndAngle(), kPi / 2, 1e-12);
    EXPECT_POINT_NEAR(half->EndPoint(), 0, 1, 1e-12);
    EXPECT_NEAR(second.StartAngle(), kPi / 2, 1e-12);
    EXPECT_NEAR(second.EndAngle(), kPi, 1e-12);
    EXPECT_EQ(second.Flags(), GeomFlags::kCounterClockwise | GeomFlags::kRapid);

    // A split at the start point would leave an empty part, so nothing is returned.
    EXPECT_EQ(half->SplitAt(half->StartPoint()), nullptr);

    auto circle = Circle(0, 0, 1);
    // A whole circle split at (-1, 0), angle π, leaves two halves of length π each.
    auto rest = circle->SplitAt({-1, 0, 0});
    ASSERT_TRUE(rest);
    EXPECT_NEAR(circle->Length(), kPi, 1e-12);
    EXPECT_NEAR(rest->Length(), kPi, 1e-12);
}

TEST(ArcSetStartPoint, OnTheCircleAtTheOtherEndOrByMovingTheCentre)
{
    auto onCircle = Arc(0, 0, 1, 0, kPi / 2, true);
    // (-1, 0) lies on the circle, so only the start angle moves, to π, and the centre stays
    // exactly where it was.
    EXPECT_TRUE(onCircle->SetStartPoint({-1, 0, 0}));
    EXPECT_POINT_NEAR(onCircle->Centre(), 0, 0, 0);
    EXPECT_NEAR(onCircle->StartAngle(), kPi, 1e-12);

    auto atEnd = Arc(0, 0, 1, 0, kPi / 2, true);
    // Moving the start onto the end gives equal angles.
    EXPECT_TRUE(atEnd->SetStartPoint({0, 1, 0}));
    EXPECT_NEAR(atEnd->StartAngle(), atEnd->EndAngle(), 0);

    auto moved = Arc(0, 0, 1, 0, kPi / 2, true);
    // (1.1, 0) is off the circle: the radius is kept and the centre moves to a point 1 from both
    // the new start and the kept end (0, 1), choosing the one near the old centre.
    ASSERT_TRUE(moved->SetStartPoint({1.1, 0, 0}));
    EXPECT_NEAR(moved->Radius(), 1, 1e-12);
    EXPECT_NEAR(DistanceXY(moved->Centre(), {1.1, 0, 0}), 1, 1e-9);
    EXPECT_NEAR(DistanceXY(moved->Centre(), {0, 1, 0}), 1, 1e-9);
    EXPECT_LT(DistanceXY(moved->Centre(), {0, 0, 0}), 0.2); // the crossing nearer the old centre
    EXPECT_POINT_NEAR(moved->EndPoint(), 0, 1, 1e-9);

    auto tooFar = Arc(0, 0, 1, 0, kPi / 2, true);
    // (5, 0) is 4 from the start (1, 0), more than twice the radius, so no radius-1 circle passes
    // through both; SetEndPoint refuses and changes nothing.
    EXPECT_FALSE(tooFar->SetEndPoint({5, 0, 0}));
    EXPECT_POINT_NEAR(tooFar->EndPoint(), 0, 1, 1e-12);
    EXPECT_POINT_NEAR(tooFar->Centre(), 0, 0, 0);
}

TEST(ArcAlong, PointAtDistanceTangentAndClosestPoint)
{
    auto arc = Arc(0, 0, 2, 0, kPi / 2, true);
    CPoint3D p;
    // On radius 2, π/2 along is half the quarter, angle π/4, at (√2, √2).
    ASSERT_TRUE(arc->PointAtDistance(kPi / 2, p, false, false));
    EXPECT_POINT_NEAR(p, std::sqrt(2.0), std::sqrt(2.0), 1e-12);
    // With the third argument true, distance 0 lands at the end (0, 2).
    ASSERT_TRUE(arc->PointAtDistance(0, p, true, false));
    EXPECT_POINT_NEAR(p, 0, 2, 1e-12);
    // Past the length π the call fails unless the last argument is true.
    EXPECT_FALSE(arc->PointAtDistance(kPi + 0.1, p, false, false));
    EXPECT_TRUE(arc->PointAtDistance(kPi + 0.1, p, false, true));

    CLineSegment tangent;
    ASSERT_TRUE(arc->StartTangent(tangent));
    // The start tangent runs one unit from (2, 0) in the counter-clockwise direction, to (2, 1).
    EXPECT_POINT_NEAR(tangent.EndPoint(), 2, 1, 1e-12);
    auto clockwise = Arc(0, 0, 2, kPi / 2, 0, false);
    ASSERT_TRUE(clockwise->EndTangent(tangent));
    // The clockwise arc ends at (2, 0) heading down, so its end tangent reaches (2, -1).
    EXPECT_POINT_NEAR(tangent.EndPoint(), 2, -1, 1e-12);

    double distance = 0;
    // (3, 3) is nearest the arc at angle π/4, (√2, √2), at distance |(3, 3)| - 2 = 3√2 - 2.
    EXPECT_EQ(arc->ClosestPoint({3, 3, 0}, p, distance), kClosestInside);
    EXPECT_POINT_NEAR(p, std::sqrt(2.0), std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(distance, 3 * std::sqrt(2.0) - 2, 1e-12);
    // (3, -1) lies at an angle outside the sweep, so the start (2, 0) is nearest.
    EXPECT_EQ(arc->ClosestPoint({3, -1, 0}, p, distance), kClosestAtStart);
}

TEST(ArcScanLine, CrossingsOfACircleAndOfItsStart)
{
    std::vector<double> xs;
    // The line y = 0.5 cuts the unit circle at x = ±√0.75.
    Circle(0, 0, 1)->IntersectScanLine(0.5, xs);
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_NEAR(std::fabs(xs[0]), std::sqrt(0.75), 1e-12);
    EXPECT_NEAR(xs[0] + xs[1], 0, 1e-12);

    xs.clear();
    Circle(0, 0, 1)->IntersectScanLine(0.0, xs);
    ASSERT_EQ(xs.size(), 1u); // the start counts; the crossing at angle π would count twice with the start
    EXPECT_NEAR(xs[0], 1, 1e-12);

    xs.clear();
    // The quarter arc lies where y ≥ 0, so y = -0.5 misses it.
    Arc(0, 0, 1, 0, kPi / 2, true)->IntersectScanLine(-0.5, xs);
    EXPECT_TRUE(xs.empty());
}

TEST(ArcSignedArea, OpenArcSumsTenDegreeChords)
{
    // From the origin, an open half circle sums 18 chord triangles of 10°.
    EXPECT_NEAR(Arc(0, 0, 1, 0, kPi, true)->SignedArea(), 9 * std::sin(10 * kDeg), 1e-12);
    // Each 10° triangle from the centre has area sin 10° / 2, and 18 of them give 9 sin 10°; the
    // clockwise half gives the negative.
    EXPECT_NEAR(Arc(0, 0, 1, kPi, 0, false)->SignedArea(), -9 * std::sin(10 * kDeg), 1e-12);
}

TEST(ArcMerge, ExtendsOverAnOverlappingArcOfTheSameCircle)
{
    auto first = Arc(0, 0, 1, 0, kPi / 2, true);
    auto second = Arc(0, 0, 1, kPi / 4, kPi, true);
    // 0 to π/2 and π/4 to π overlap on π/4 to π/2, so the first arc grows to 0 to π.
    ASSERT_TRUE(first->MergeOverlap(*second));
    EXPECT_NEAR(first->StartAngle(), 0, 1e-12);
    EXPECT_NEAR(first->EndAngle(), kPi, 1e-12);

    auto same = Arc(0, 0, 1, 0, kPi / 2, true);
    // An identical arc, the same span in the other direction, and an arc of another radius are all
    // left unmerged.
    EXPECT_FALSE(same->MergeOverlap(*Arc(0, 0, 1, 0, kPi / 2, true)));
    EXPECT_FALSE(same->MergeOverlap(*Arc(0, 0, 1, kPi / 2, kPi / 4, false)));
    EXPECT_FALSE(same->MergeOverlap(*Arc(0, 0, 1.5, kPi / 4, kPi, true)));
}

TEST(ArcDegenerate, ZeroRadiusAndNaNNeverCrash)
{
    // A zero-radius arc has length 0 and no point along it; the transforms that follow must still
    // leave its box finite.
    auto dot = Arc(1, 1, 0, 0, kPi / 2, true);
    EXPECT_NEAR(dot->Length(), 0, 0);
    CPoint3D p;
    double distance = 0;
    std::vector<double> xs;
    EXPECT_FALSE(dot->PointAtDistance(0.5, p, false, true));
    EXPECT_EQ(dot->ClosestPoint({0, 0, 0}, p, distance), kClosestDegenerate);
    dot->IntersectScanLine(1.0, xs);
    dot->Scale(1, -1, 1);
    dot->Rotate(1, 0, 0, 0);
    EXPECT_TRUE(std::isfinite(dot->GetBounds().Min().x));

    auto bad = Arc(kNaN, 0, 1, kNaN, kPi, true);
    // The NaN start angle normalises to 0, as in the angle test, while the NaN centre leaves
    // non-finite points.
    EXPECT_EQ(bad->StartAngle(), 0.0);
    EXPECT_FALSE(bad->HasFinitePoints());
    // These calls only have to return on NaN input.
    bad->SignedArea();
    bad->Scale(1, -1, 1);
    bad->IntersectScanLine(0.0, xs);
    EXPECT_FALSE(bad->IsPointOn({0, 0, 0}, 1e-4));
}

}  // namespace

// Merging two arcs of one circle and direction keeps exactly what the two covered: the merged arc covers the
// angles either covered, or, when they are not merged, both stay. Checked against a count of covered angles over
// generated pairs: touching, overlapping, contained, and pairs that close the circle together.
TEST(ArcMerge, KeepsWhatBothArcsCoveredAsAProperty)
{
    // 720 samples a turn, one every half degree.
    constexpr int kSamples = 720;
    auto covers = [](double start, double sweep, bool ccw, double angle) {
        double along = ccw ? angle - start : start - angle;
        // fmod keeps the sign, so adding a turn and taking fmod again lifts, for example, -π/2 to
        // 3π/2 in [0, 2π).
        along = std::fmod(std::fmod(along, 2 * kPi) + 2 * kPi, 2 * kPi);
        // A value just short of a whole turn is the start angle itself after rounding, so it
        // counts as covered.
        return along <= sweep + 1e-9 || along >= 2 * kPi - 1e-9;
    };
    // Sample angles between the multiples of the generated angles (all multiples of 15°), so no sample lies on an end.
    auto coverage = [&](const std::vector<std::tuple<double, double, bool>>& arcs) {
        std::vector<bool> covered(kSamples);
        for (int i = 0; i < kSamples; ++i) {
            const double angle = (i + 0.5) * 2 * kPi / kSamples;
            for (const auto& [start, sweep, ccw] : arcs)
                covered[static_cast<std::size_t>(i)] = covered[static_cast<std::size_t>(i)] || covers(start, sweep, ccw, angle);
        }
        return covered;
    };
    auto sweepOf = [](const CArcSegment& arc) {
        // A closed arc has equal angles, so its sweep is taken as a whole turn rather than 0.
        if (arc.IsClosed())
            return 2 * kPi;
        double sweep = arc.IsCounterClockwise() ? arc.EndAngle() - arc.StartAngle() : arc.StartAngle() - arc.EndAngle();
        return std::fmod(std::fmod(sweep, 2 * kPi) + 2 * kPi, 2 * kPi);
    };
    int merged = 0, kept = 0;
    for (bool ccw : {true, false}) {
        // The first arc starts every 30° with sweeps 30°, 75°, … 345°; the second starts every 15°
        // with sweeps 30°, 105°, 180°, 255° and 330°.
        for (int a = 0; a < 24; a += 2) {
            for (int sa = 2; sa < 24; sa += 3) {
                for (int b = 0; b < 24; b += 1) {
                    for (int sb = 2; sb < 24; sb += 5) {
                        const double s1 = a * 15 * kDeg, w1 = sa * 15 * kDeg, s2 = b * 15 * kDeg, w2 = sb * 15 * kDeg;
                        // The end angle is the start plus or minus the sweep, by direction.
                        auto first = Arc(0, 0, 2, s1, ccw ? s1 + w1 : s1 - w1, ccw);
                        auto second = Arc(0, 0, 2, s2, ccw ? s2 + w2 : s2 - w2, ccw);
                        const auto before = coverage({{s1, w1, ccw}, {s2, w2, ccw}});
                        if (first->MergeOverlap(*second)) {
                            ++merged;
                            // A merge must stay short of a whole turn; pairs that together close
                            // the circle are left unmerged.
                            ASSERT_LT(sweepOf(*first), 2 * kPi - 1e-9) << s1 << " " << w1 << " " << s2 << " " << w2;
                            ASSERT_EQ(coverage({{first->StartAngle(), sweepOf(*first), ccw}}), before)
                                << s1 << " " << w1 << " " << s2 << " " << w2 << " " << ccw;
                        } else {
                            ++kept;
                            // An unmerged first arc keeps its start, compared after wrapping s1
                            // into one turn.
                            ASSERT_NEAR(first->StartAngle(), std::fmod(s1 + 2 * kPi, 2 * kPi), 1e-9);
                        }
                    }
                }
            }
        }
    }
    // Both outcomes must occur, so the property is checked on each side.
    EXPECT_GT(merged, 0);
    EXPECT_GT(kept, 0);
}
