// The ellipse approximation: how many arcs, where they end, and what becomes of elliptical arcs.

#include "CArcSegment.h"
#include "CContour.h"
#include "EllipseApproximation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// The tests compare against π from the standard library, so full ellipses end at exactly 2π.
constexpr double kPi = std::numbers::pi;

// Centre (cx, cy), major-axis vector (mx, my) from the centre, minor-to-major ratio, and start and
// end parameters s and e in radians, in the same order as the fields of EllipseInput.
struct Ellipse {
    double cx, cy, mx, my, ratio, s, e;
};

// Returns null when the approximation refuses the input; the tests check that with EXPECT_FALSE.
std::unique_ptr<CContour> Approximate(const Ellipse& in)
{
    return ApproximateEllipse(EllipseInput{in.cx, in.cy, in.mx, in.my, in.ratio, in.s, in.e});
}

// Walks the contour's own First/Next cursor, so the pointers belong to the contour and are valid
// only while it lives.
std::vector<CGeomElement*> Elements(CContour& contour)
{
    std::vector<CGeomElement*> elements;
    for (CGeomElement* e = contour.First(); e; e = contour.Next())
        elements.push_back(e);
    return elements;
}

// How far a point lies off the ellipse, measured in its own frame (0 on the curve).
double OffEllipse(const Ellipse& in, const CPoint3D& p)
{
    // Rotates the offset into the axis frame, with u along the major axis and v along the minor.
    // The normalised radius is 1 on the curve, and scaling by the shorter semi-axis turns its
    // error into a length. For example, with a=1, b=0.5 and point (1.1, 0): sqrt(1.21)-1 = 0.1,
    // times 0.5 gives 0.05.
    double a = std::hypot(in.mx, in.my);
    double b = a * in.ratio;
    double angle = std::atan2(in.my, in.mx);
    double dx = p.x - in.cx, dy = p.y - in.cy;
    double u = dx * std::cos(angle) + dy * std::sin(angle);
    double v = -dx * std::sin(angle) + dy * std::cos(angle);
    return std::fabs(std::sqrt(u * u / (a * a) + v * v / (b * b)) - 1.0) * std::min(a, b);
}

// Takes (a cos t, b sin t) in the axis frame, rotates it by the major-axis angle and moves it to
// the centre. For example, with (mx, my) = (0, -2) the angle is -π/2, so t=0 lands at (0, -2).
CPoint3D EllipsePoint(const Ellipse& in, double t)
{
    double angle = std::atan2(in.my, in.mx);
    double a = std::hypot(in.mx, in.my), b = a * in.ratio;
    double u = a * std::cos(t), v = b * std::sin(t);
    return {in.cx + u * std::cos(angle) - v * std::sin(angle), in.cy + u * std::sin(angle) + v * std::cos(angle), 0};
}

struct CountCase {
    const char* name;
    Ellipse ellipse;
    std::size_t arcs;
};

class EllipseCountTest : public ::testing::TestWithParam<CountCase> {};

// Arc ends must lie on the ellipse within 1e-6. Midpoints get 0.01, since an arc only follows the
// curve between its ends.
TEST_P(EllipseCountTest, WholeEllipseIsOneClosedContourOfArcsOnTheEllipse)
{
    const CountCase& c = GetParam();
    auto contour = Approximate(c.ellipse);
    ASSERT_TRUE(contour);
    auto elements = Elements(*contour);
    EXPECT_EQ(elements.size(), c.arcs);
    EXPECT_TRUE(SamePointXY(contour->StartPoint(), contour->EndPoint(), 1e-6));
    for (CGeomElement* e : elements) {
        EXPECT_EQ(e->GetType(), kGeomArc);
        EXPECT_LT(OffEllipse(c.ellipse, e->StartPoint()), 1e-6);
        EXPECT_LT(OffEllipse(c.ellipse, e->MidPoint()), 0.01);
    }
}

// TenByFive's 124 is twice the N=62 of its quadrant tested below.
INSTANTIATE_TEST_SUITE_P(
    Ellipses, EllipseCountTest,
    ::testing::Values(CountCase{"OneByHalf", {0, 0, 1, 0, 0.5, 0, 2 * kPi}, 12},
                      CountCase{"TenByFive", {3, 4, 10, 0, 0.5, 0, 2 * kPi}, 124},
                      CountCase{"Small", {0, 0, 0.2, 0, 0.5, 0, 2 * kPi}, 4},
                      CountCase{"RotatedAndMoved", {-5, 7, 3, 4, 0.3, 0, 2 * kPi}, 64}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EllipseTest, QuadrantOfTenByFiveGetsTwoExtraPointsInItsLastGap)
{
    // 63 points for N=62, with the last one on the minor vertex (0, 5).
    auto points = EllipseQuadrantPoints(10, 5);
    ASSERT_EQ(points.size(), 63u);  // N = 62
    EXPECT_DOUBLE_EQ(points.back().x, 0.0);
    EXPECT_DOUBLE_EQ(points.back().y, 5.0);
}

TEST(EllipseTest, TooShortAnAxisGivesNone)
{
    // A minor or major semi-axis of 0.00005, or a NaN axis, gives no contour.
    EXPECT_FALSE(Approximate({0, 0, 1, 0, 0.00005, 0, 2 * kPi}));
    EXPECT_FALSE(Approximate({0, 0, 0.00005, 0, 1, 0, 2 * kPi}));
    EXPECT_FALSE(Approximate({0, 0, std::nan(""), 0, 1, 0, 2 * kPi}));
}

TEST(EllipseTest, HugeAxisIsRefusedWithoutTakingTheMemory)
{
    // Axes this large are refused before any point list is built; the quadrant for 1e9 comes back
    // empty.
    EXPECT_FALSE(Approximate({0, 0, 1e12, 0, 0.5, 0, 2 * kPi}));
    EXPECT_FALSE(Approximate({0, 0, 1e300, 0, 0.5, 0, 2 * kPi}));
    EXPECT_TRUE(EllipseQuadrantPoints(1e9, 1).empty());
}

TEST(EllipseTest, NearlyCircularWholeEllipseIsACircleOfTwoHalves)
{
    // The minor semi-axis is 2.99995, only 5e-5 short of the major, so the whole ellipse becomes
    // two half-circles of the major radius 3.
    auto contour = Approximate({1, 1, 3, 0, 2.99995 / 3, 0, 2 * kPi});
    ASSERT_TRUE(contour);
    auto elements = Elements(*contour);
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_DOUBLE_EQ(static_cast<CArcSegment*>(elements[0])->Radius(), 3.0);
}

TEST(EllipseTest, NearlyCircularArcStaysAnArc)
{
    // Quarter arc of radius 3 from (0, 3) to (-3, 0), whose length is 2π·3/4 = 3π/2.
    auto contour = Approximate({0, 0, 0, 3, 2.99995 / 3, 0, kPi / 2});
    ASSERT_TRUE(contour);
    auto elements = Elements(*contour);
    ASSERT_EQ(elements.size(), 1u);
    // The major axis along +y turns parameter 0 to angle π/2.
    EXPECT_NEAR(contour->StartPoint().x, 0, 1e-9);
    EXPECT_NEAR(contour->StartPoint().y, 3, 1e-9);
    EXPECT_NEAR(contour->EndPoint().x, -3, 1e-9);
    EXPECT_NEAR(contour->Length(), 3 * kPi / 2, 1e-9);
}

struct ArcCase {
    const char* name;
    Ellipse ellipse;
};

class EllipticalArcTest : public ::testing::TestWithParam<ArcCase> {};

TEST_P(EllipticalArcTest, OneContourFromStartToEndOnTheEllipse)
{
    const Ellipse& in = GetParam().ellipse;
    auto contour = Approximate(in);
    ASSERT_TRUE(contour);
    EXPECT_LT(DistanceXY(contour->StartPoint(), EllipsePoint(in, in.s)), 1e-6);
    EXPECT_LT(DistanceXY(contour->EndPoint(), EllipsePoint(in, in.e)), 1e-6);
    for (CGeomElement* e : Elements(*contour)) {
        // No piece may be a near-zero sliver, not even where s or e falls on a piece boundary.
        EXPECT_GT(e->Length(), 1e-4);
        EXPECT_LT(OffEllipse(in, e->EndPoint()), 1e-6);
        EXPECT_LT(OffEllipse(in, e->MidPoint()), 0.01);
    }
    // As long as the true arc: no piece became a full circle, none is missing.
    double sweep = in.e >= in.s ? in.e - in.s : in.e + 2 * kPi - in.s;
    // Reference length is the sum of 100000 chords over the true sweep, and the contour must match
    // it within 0.1%. For example, ThroughParameterZero runs from 3π/2 to π/2, a sweep of π/2 + 2π
    // - 3π/2 = π.
    double length = 0.0;
    constexpr int kSteps = 100000;
    for (int i = 0; i < kSteps; ++i)
        length += DistanceXY(EllipsePoint(in, in.s + sweep * i / kSteps), EllipsePoint(in, in.s + sweep * (i + 1) / kSteps));
    EXPECT_NEAR(contour->Length(), length, length * 0.001);
}

INSTANTIATE_TEST_SUITE_P(
    Arcs, EllipticalArcTest,
    ::testing::Values(ArcCase{"ThroughParameterZero", {0, 0, 4, 0, 0.5, 3 * kPi / 2, kPi / 2}},
                      ArcCase{"UpperHalf", {1, 2, 4, 0, 0.5, 0, kPi}},
                      // Parameter π/2 is the minor vertex, a piece boundary.
                      ArcCase{"StartOnAPieceBoundary", {0, 0, 4, 0, 0.5, kPi / 2, kPi}},
                      ArcCase{"EndOnAPieceBoundary", {0, 0, 4, 0, 0.5, 0.3, kPi / 2}},
                      ArcCase{"InsideOnePiece", {0, 0, 1, 0, 0.5, 0.2, 0.25}},
                      ArcCase{"MajorAxisDownward", {2, 2, 0, -5, 0.4, 0.5, 2.5}},
                      ArcCase{"RunsThroughZeroInsideOnePiece", {0, 0, 1, 0, 0.5, 2 * kPi - 0.01, 0.01}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EllipseTest, MajorAxisAlongMinusYIsRotatedThreeQuarters)
{
    // Parameter 0 lies at the major-axis end, parameter π/2 a quarter turn counterclockwise from it.
    auto contour = Approximate({0, 0, 0, -2, 0.5, 0, kPi / 2});
    ASSERT_TRUE(contour);
    // The minor semi-axis is 2·0.5 = 1, and a quarter turn counterclockwise from -y is +x, so the
    // end is (1, 0).
    EXPECT_NEAR(contour->StartPoint().x, 0, 1e-9);
    EXPECT_NEAR(contour->StartPoint().y, -2, 1e-9);
    EXPECT_NEAR(contour->EndPoint().x, 1, 1e-9);
    EXPECT_NEAR(contour->EndPoint().y, 0, 1e-9);
}

TEST(EllipseTest, ParametersAreNormalised)
{
    // NaN becomes 0, and negatives wrap up by 2π. Exactly 2π stays 2π rather than 0, so a full
    // sweep keeps distinct ends, and 5π reduces to π. The last check passes only if 1e300 gives a
    // non-NaN result.
    EXPECT_DOUBLE_EQ(NormaliseEllipseParameter(std::nan("")), 0.0);
    EXPECT_DOUBLE_EQ(NormaliseEllipseParameter(-kPi / 2), 3 * kPi / 2);
    EXPECT_DOUBLE_EQ(NormaliseEllipseParameter(2 * kPi), 2 * kPi);
    EXPECT_NEAR(NormaliseEllipseParameter(5 * kPi), kPi, 1e-12);
    EXPECT_DOUBLE_EQ(NormaliseEllipseParameter(1e300), NormaliseEllipseParameter(1e300));
}

}  // namespace
