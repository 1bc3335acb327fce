// The origin nudge's arithmetic: the pixel size from two world points, arrow moves with their 0.001 floor, and
// the shifted turn of one pixel at half the extents' diagonal.

#include "OriginNudge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace origin_nudge;

SceneExtents Box(float xLow, float yLow, float xHigh, float yHigh)
{
    return SceneExtents{{xLow, yLow, 0}, {xHigh, yHigh, 0}};
}

TEST(OriginNudgeTest, PixelSizeIsAHundredthOfTheDistanceBetweenTheTwoWorldPoints)
{
    const float at0[3] = {-5, 10, 0}, at100[3] = {15, -30, 0};
    const PixelSize size = PixelSizeFrom(at0, at100);
    EXPECT_DOUBLE_EQ(size.x, 0.2);
    EXPECT_DOUBLE_EQ(size.y, 0.4);
}

TEST(OriginNudgeTest, KeyTable)
{
    const SceneExtents extents = Box(0, 0, 30, 40);  // 300 × 400 pixels at 0.1: half diagonal 250 pixels
    const double turn = 1.0 / 250 * 180 / std::numbers::pi;
    struct Case {
        const char* name;
        unsigned key, repeat;
        bool shift;
        PixelSize pixel;
        bool changes;
        OriginValues expected;
    };
    const Case cases[] = {
        {"RightByRepeatPixels", kRight, 3, false, {0.1, 0.1}, true, {0.3, 0, 0, 0, 0}},
        {"LeftSubtracts", kLeft, 1, false, {0.1, 0.1}, true, {-0.1, 0, 0, 0, 0}},
        {"UpAddsY", kUp, 2, false, {0.1, 0.25}, true, {0, 0.5, 0, 0, 0}},
        {"DownSubtractsY", kDown, 1, false, {0.1, 0.25}, true, {0, -0.25, 0, 0, 0}},
        {"TinyPixelsRaisedTo0.001", kRight, 1, false, {1e-6, 1e-6}, true, {0.001, 0, 0, 0, 0}},
        {"ShiftUpTurns", kUp, 1, true, {0.1, 0.1}, true, {0, 0, turn, 0, 0}},
        {"ShiftDownTurnsBackByRepeat", kDown, 2, true, {0.1, 0.1}, true, {0, 0, -2 * turn, 0, 0}},
        {"ShiftLeftDoesNothing", kLeft, 1, true, {0.1, 0.1}, false, {}},
        {"ShiftRightDoesNothing", kRight, 1, true, {0.1, 0.1}, false, {}},
        {"OtherKeyDoesNothing", 'A', 1, false, {0.1, 0.1}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OriginValues origin;
        EXPECT_EQ(ApplyKey(origin, c.key, c.repeat, c.shift, c.pixel, extents), c.changes);
        EXPECT_NEAR(origin.offsetX, c.expected.offsetX, 1e-12);
        EXPECT_NEAR(origin.offsetY, c.expected.offsetY, 1e-12);
        EXPECT_NEAR(origin.rotation, c.expected.rotation, 1e-12);
        EXPECT_EQ(origin.centreX, 0);
        EXPECT_EQ(origin.centreY, 0);
    }
}

TEST(OriginNudgeTest, RotationStepHasAFloorAndNeverBecomesInfinite)
{
    // A huge job turns by at least 0.001°.
    EXPECT_DOUBLE_EQ(RotationStep(Box(0, 0, 1e9, 1e9), {0.001, 0.001}), 0.001);
    // A job of one point has no radius: no turn instead of an infinite one.
    EXPECT_EQ(RotationStep(Box(2, 2, 2, 2), {0.1, 0.1}), 0.0);
    OriginValues origin;
    EXPECT_FALSE(ApplyKey(origin, kUp, 1, true, {0.1, 0.1}, Box(2, 2, 2, 2)));
    EXPECT_EQ(origin.rotation, 0.0);
}

}  // namespace
