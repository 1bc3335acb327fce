// The jog arrow's shape, what lies on it and the speed a point gives, including an arrow too short to jog.

#include "JogArrowModel.h"

#include <gtest/gtest.h>

namespace ZEL {
namespace {

TEST(JogArrowModelTest, SpeedGrowsFromTheBaseToTheOuterFifth)
{
    JogArrowModel arrow;
    arrow.Resize(40, 100);
    EXPECT_EQ(arrow.GetMinimumOffset(), 10);
    EXPECT_EQ(arrow.GetMaximumOffset(), 80);
    struct Case {
        int y;
        int speed;
    };
    // The expected speeds rise from 2 at y 95, through 57 at y 50, to 100 from y 20 on toward y 0.
    // Turning positive off only turns the sign.
    for (const Case& c : {Case{95, 2}, Case{50, 57}, Case{20, 100}, Case{3, 100}}) {
        arrow.SetPositive(true);
        EXPECT_EQ(arrow.SpeedAt({20, c.y}), c.speed) << c.y;
        arrow.SetPositive(false);
        EXPECT_EQ(arrow.SpeedAt({20, c.y}), -c.speed) << c.y;
    }
}

TEST(JogArrowModelTest, EachDirectionPointsItsTipAndMeasuresFromItsBase)
{
    struct Case {
        int direction;
        NPoint tip;
        NPoint nearTip;
        NPoint nearBase;
    };
    const Case cases[] = {
        {JogArrowModel::kUp, {50, 0}, {50, 10}, {50, 95}},
        {JogArrowModel::kDown, {50, 100}, {50, 90}, {50, 5}},
        {JogArrowModel::kLeft, {0, 50}, {10, 50}, {95, 50}},
        {JogArrowModel::kRight, {100, 50}, {90, 50}, {5, 50}},
    };
    for (const Case& c : cases) {
        JogArrowModel arrow;
        arrow.Resize(100, 100);
        arrow.SetDirection(c.direction);
        // Corner 0 is the tip. Points 10 from the tip run at full speed, and points 5 from the
        // base run at 2.
        EXPECT_EQ(arrow.GetCorners()[0], c.tip) << c.direction;
        EXPECT_EQ(arrow.SpeedAt(c.nearTip), 100) << c.direction;
        EXPECT_EQ(arrow.SpeedAt(c.nearBase), 2) << c.direction;
    }
}

TEST(JogArrowModelTest, TheShaftRunsFromTheBaseToTheShoulders)
{
    struct Case {
        int direction;
        NRect shaft;
    };
    // For up and down, the shaft spans the full width and stops one fifth of the length short of
    // the tip, which is 20 of 100. For left and right, the length is the width of 50, so the shaft
    // stops 10 short.
    for (const Case& c : {Case{JogArrowModel::kUp, {0, 20, 50, 100}}, Case{JogArrowModel::kDown, {0, 0, 50, 80}},
                          Case{JogArrowModel::kLeft, {10, 0, 50, 100}}, Case{JogArrowModel::kRight, {0, 0, 40, 100}}}) {
        JogArrowModel arrow;
        arrow.Resize(50, 100);
        arrow.SetDirection(c.direction);
        EXPECT_EQ(arrow.GetShaft(), c.shaft) << c.direction;
    }
}

TEST(JogArrowModelTest, OnlyPointsOnTheArrowHitIt)
{
    JogArrowModel arrow;
    arrow.Resize(100, 100);
    EXPECT_TRUE(arrow.Contains({50, 50}));
    EXPECT_TRUE(arrow.Contains({50, 3}));
    // Points inside the bounds but beside the narrow tip lie outside the arrow's outline.
    EXPECT_FALSE(arrow.Contains({5, 5})) << "beside the tip";
    EXPECT_FALSE(arrow.Contains({95, 10}));
    EXPECT_FALSE(arrow.Contains({150, 50}));
}

TEST(JogArrowModelTest, AnArrowShorterThanTwoPixelsDoesNotJog)
{
    JogArrowModel arrow;
    // Lengths 0 and 1 give speed 0 even at the tip. At a length of 2, the tip already gives full
    // speed.
    for (int length : {0, 1}) {
        arrow.Resize(20, length);
        EXPECT_EQ(arrow.SpeedAt({10, 0}), 0) << length;
    }
    arrow.Resize(20, 2);
    EXPECT_EQ(arrow.SpeedAt({10, 0}), 100);
}

}  // namespace
}  // namespace ZEL
