/*
 * Tests for ViewMatrix. They check that the orthographic and perspective projections map chosen
 * points onto known spots of the unit cube, that a 90 degree rotation about each axis follows the
 * right-hand rule, and that a product of projection, translation and rotations undoes itself
 * through Inverse. TransformPoint gives an optional-like result that is empty where no image
 * exists, so each use dereferences it or tests it.
 */
#include "ViewMatrix.h"

#include <gtest/gtest.h>

using orbicam::Vec3;
using orbicam::ViewMatrix;

namespace {

// Compares each component within 1e-9, so rounding in the matrix arithmetic does not fail a test.
void ExpectNear(const Vec3& actual, const Vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.z, expected.z, 1e-9);
}

}  // namespace

TEST(ViewMatrix, OrthoMapsTheVolumeOntoTheUnitCube)
{
    // The volume is x from -4 to 6 and y from -1 to 3, with depths 2 to 12 along negative z. Its
    // centre (1, 1, -7) is the middle of each range and lands on the origin.
    ViewMatrix m = ViewMatrix::Ortho(-4, 6, -1, 3, 2, 12);
    ExpectNear(*m.TransformPoint({-4, -1, -2}), {-1, -1, -1});
    ExpectNear(*m.TransformPoint({6, 3, -12}), {1, 1, 1});
    ExpectNear(*m.TransformPoint({1, 1, -7}), {0, 0, 0});
}

TEST(ViewMatrix, PerspectiveDividesByDepth)
{
    // With aspect 2 the half-width at depth 4 is 8 and the half-height is 4, so (8, 4, -4) lands
    // on the corner x = y = 1.
    ViewMatrix m = ViewMatrix::Perspective(90, 2, 1, 10);
    // At a 90 degree view angle the top edge at depth d is at height d.
    ExpectNear(*m.TransformPoint({8, 4, -4}), {1, 1, m.TransformPoint({0, 0, -4})->z});
    // The near depth 1 maps to -1 and the far depth 10 maps to 1.
    EXPECT_NEAR(m.TransformPoint({0, 0, -1})->z, -1, 1e-9);
    EXPECT_NEAR(m.TransformPoint({0, 0, -10})->z, 1, 1e-9);
    // A point at z = 0 would need a division by zero depth, so the result is empty.
    EXPECT_FALSE(m.TransformPoint({0, 0, 0}));  // the eye itself has no image
}

TEST(ViewMatrix, RotationsAreRightHanded)
{
    struct Case {
        int axis;
        Vec3 in, out;
    };
    // Axes 0, 1 and 2 are x, y and z. Turning by 90 degrees about each one takes y to z, z to x
    // and x to y.
    for (const Case& c : {Case{0, {0, 1, 0}, {0, 0, 1}}, Case{1, {0, 0, 1}, {1, 0, 0}}, Case{2, {1, 0, 0}, {0, 1, 0}}}) {
        SCOPED_TRACE(c.axis);
        ExpectNear(ViewMatrix::Rotation(c.axis, 90).TransformDirection(c.in), c.out);
    }
}

TEST(ViewMatrix, ProductAndInverseRoundTrip)
{
    // The product mixes projection, translation and two rotations, so the inverse is tested on a
    // general matrix and not a single simple one.
    ViewMatrix m = ViewMatrix::Perspective(40, 1.5, 0.5, 50) * ViewMatrix::Translation(1, -2, -20) *
                   ViewMatrix::Rotation(0, 30) * ViewMatrix::Rotation(2, -70);
    auto inverse = m.Inverse();
    ASSERT_TRUE(inverse);
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{3, 4, 5}, Vec3{-7, 2, 1}}) {
        auto there = m.TransformPoint(p);
        ASSERT_TRUE(there);
        ExpectNear(*inverse->TransformPoint(*there), p);
    }
    // Multiplying by the inverse must give the identity, checked element by element with At(row,
    // column).
    ViewMatrix identity = m * *inverse;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(identity.At(r, c), r == c ? 1 : 0, 1e-9);
}
