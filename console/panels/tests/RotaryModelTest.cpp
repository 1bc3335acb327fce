// The rotary knob: its geometry for the window's size, the angle a pointer position means, the knob's angle held
// between its ends without jumping across the gap, and its scale.

#include "RotaryModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ZEL {
namespace {

RotaryModel Knob80()
{
    RotaryModel knob;
    knob.Resize(80, 80);
    return knob;
}

TEST(RotaryModelTest, GeometryFollowsTheSizeAndAnglesTurnClockwiseFromTheBottom)
{
    RotaryModel knob = Knob80();
    EXPECT_EQ(knob.GetRadius(), 30);
    EXPECT_EQ(knob.GetCentre(), (NPoint{40, 40}));
    EXPECT_EQ(knob.GetKnob(), (NRect{10, 10, 70, 70}));
    struct Case {
        double angle;
        int distance;
        NPoint point;
    };
    const Case cases[] = {
        {0, 30, {40, 70}},  {90, 30, {10, 40}}, {180, 30, {40, 10}}, {270, 30, {70, 40}},
        {45, 27, {21, 59}},  // truncated towards the centre
        {400, 27, knob.PointAt(40, 27)},  // past a full turn
    };
    for (const Case& c : cases)
        EXPECT_EQ(knob.PointAt(c.angle, c.distance), c.point) << c.angle;

    knob.Resize(120, 40);
    EXPECT_EQ(knob.GetRadius(), 15) << "the smaller side decides";
    EXPECT_EQ(knob.GetCentre(), (NPoint{60, 20}));
}

TEST(RotaryModelTest, ThePointersAngleIsLimitedToTheKnobsRange)
{
    const RotaryModel knob = Knob80();
    struct Case {
        NPoint point;
        double angle;
    };
    const Case cases[] = {
        {{40, 0}, 180},   {{0, 40}, 90},    {{80, 40}, 270},  {{20, 60}, 45},  {{60, 60}, 315},
        {{20, 20}, 135},  {{60, 20}, 225},
        {{40, 79}, 45},   // straight down, in the gap: the minimum
        {{41, 79}, 315},  // just right of the bottom: the maximum
        {{40, 40}, 45},   // the centre has no angle
    };
    for (const Case& c : cases)
        EXPECT_NEAR(knob.AngleOf(c.point), c.angle, 1e-9) << c.point.x << "," << c.point.y;
}

TEST(RotaryModelTest, ADragNeverJumpsAcrossTheGap)
{
    RotaryModel knob = Knob80();
    ASSERT_EQ(knob.GetAngle(), 45.0);
    EXPECT_FALSE(knob.SetAngle(knob.AngleOf({60, 79})));
    EXPECT_EQ(knob.GetAngle(), 45.0) << "dragged down to the right side of the gap";

    for (NPoint through : {NPoint{10, 40}, NPoint{40, 5}, NPoint{75, 40}, NPoint{60, 79}})
        knob.SetAngle(knob.AngleOf(through));
    EXPECT_EQ(knob.GetAngle(), 315.0) << "dragged round through the top";

    EXPECT_FALSE(knob.SetAngle(knob.AngleOf({20, 79})));
    EXPECT_EQ(knob.GetAngle(), 315.0) << "and not back across the gap";
    EXPECT_TRUE(knob.SetAngle(knob.AngleOf({75, 40})));
    EXPECT_EQ(knob.GetAngle(), 270.0);
    knob.SetAngle(1000);
    EXPECT_EQ(knob.GetAngle(), 315.0) << "limited";
    knob.SetAngle(std::nan(""));
    EXPECT_EQ(knob.GetAngle(), 45.0) << "not a number gives the minimum";
}

TEST(RotaryModelTest, TheScaleSpansTheRangeOutsideTheKnob)
{
    RotaryModel knob = Knob80();
    const auto marks = knob.ScaleMarks();
    ASSERT_EQ(marks.size(), 11u);
    EXPECT_EQ(marks.front().from, knob.PointAt(45, 35));
    EXPECT_EQ(marks.front().to, knob.PointAt(45, 50));
    EXPECT_EQ(marks[1].from, knob.PointAt(72, 35)) << "27 degrees a step";
    EXPECT_EQ(marks.back().to, knob.PointAt(315, 50));

    knob.Resize(20, 20);  // radius 7: the outer end is held inside the window's smaller side
    EXPECT_EQ(knob.ScaleMarks().front().from, knob.PointAt(45, 12));
    EXPECT_EQ(knob.ScaleMarks().front().to, knob.PointAt(45, 20));
}

TEST(RotaryModelTest, TheIndicatorSitsOnTheKnobAtItsAngle)
{
    RotaryModel knob = Knob80();
    EXPECT_EQ(knob.IndicatorRadius(), 1) << "30 / 20 is below 2";
    EXPECT_EQ(knob.IndicatorCentre(), knob.PointAt(45, 24));
    knob.Resize(160, 160);
    EXPECT_EQ(knob.IndicatorRadius(), 3);
    knob.Resize(0, 0);
    EXPECT_EQ(knob.IndicatorRadius(), 1);
}

}  // namespace
}  // namespace ZEL
