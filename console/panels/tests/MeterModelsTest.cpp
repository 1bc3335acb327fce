// The needle meter's and the bar's geometry: ranges and angles they take or refuse, the value held in the range
// and the test value not, where the needle points and the bar fills, and the ranges whose pivot at zero would
// freeze the needle or empty the bar.

#include "BarMeterModel.h"
#include "NeedleMeterModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ZEL {
namespace {

TEST(NeedleMeterModelTest, RangesAnglesAndTicksTakeOnlyWhatFits)
{
    NeedleMeterModel meter;
    meter.SetStartAngle(200);
    EXPECT_EQ(meter.GetStartAngle(), 45.0) << "not below the stop angle";
    meter.SetStopAngle(30);
    EXPECT_EQ(meter.GetStopAngle(), 135.0) << "not above the start angle";
    meter.SetTicks(1);
    EXPECT_EQ(meter.GetTicks(), 0);
    meter.SetRange(100, -20);
    EXPECT_EQ(meter.GetMinimum(), -20.0);
    EXPECT_EQ(meter.GetMaximum(), 100.0);
    meter.SetValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(meter.GetValue(), -20.0);
}

TEST(NeedleMeterModelTest, TheNeedlePivotsAtZeroAndRangesWithoutZeroMapStraight)
{
    struct Case {
        double minimum, maximum, value;
        double angle;
    };
    const Case cases[] = {
        {0, 100, 150, 135},     // held at the maximum
        {0, 100, 50, 90},
        {-50, 50, 0, 90},       // zero in the middle
        {-50, 50, -50, 45},
        {10, 100, 10, 63},      // the pivoting formula as it stands: 10 is not at the start
        {50, 100, 50, 45},      // zero would be at the stop angle: straight map
        {50, 100, 75, 90},
        {50, 100, 100, 135},
        {-100, 0, 0, 135},      // the maximum at the stop angle, not 0 / 0
        {-100, 0, -50, 90},
        {-100, -50, -75, 90},
        {5, 5, 5, 45},          // an empty range
    };
    for (const Case& c : cases) {
        NeedleMeterModel meter;
        meter.SetRange(c.minimum, c.maximum);
        meter.SetValue(c.value);
        EXPECT_NEAR(meter.NeedleAngle(), c.angle, 1e-9) << c.minimum << ".." << c.maximum << " at " << c.value;
    }
}

TEST(NeedleMeterModelTest, TheTestValueIsShownUnheldAndTheNeedleStillStopsAtTheScale)
{
    NeedleMeterModel meter;
    meter.SetTestValue(150);
    meter.SetTestMode(true);
    EXPECT_EQ(meter.GetValue(), 150.0);
    EXPECT_EQ(meter.NeedleAngle(), 135.0);
    meter.SetValue(20);
    EXPECT_EQ(meter.GetValue(), 150.0) << "live values wait for the end of test mode";
    meter.SetTestMode(false);
    meter.SetValue(20);
    EXPECT_EQ(meter.GetValue(), 20.0);
}

TEST(NeedleMeterModelTest, GeometryFollowsTheSizeAndMarksSpanTheScale)
{
    NeedleMeterModel meter;
    meter.Resize(200, 120);
    EXPECT_EQ(meter.GetCentre(), (NPoint{100, 115}));
    EXPECT_EQ(meter.GetRadius(), 80);
    EXPECT_EQ(meter.PointAt(90, 80), (NPoint{100, 35}));
    EXPECT_EQ(meter.PointAt(0, 80), (NPoint{20, 115}));
    const auto one = meter.TickSegments();
    ASSERT_EQ(one.size(), 1u) << "ticks 0: one mark at the start angle";
    EXPECT_EQ(one[0].from, meter.PointAt(45, 80));
    EXPECT_EQ(one[0].to, meter.PointAt(45, 84));
    meter.SetTicks(3);
    const auto four = meter.TickSegments();
    ASSERT_EQ(four.size(), 4u);
    EXPECT_EQ(four[3].from, meter.PointAt(135, 80));
    meter.SetValue(100);
    EXPECT_EQ(meter.Needle().to, meter.PointAt(135, 80));
}

TEST(BarMeterModelTest, TheBarGrowsFromZeroAndRangesWithoutZeroFillFromTheStart)
{
    struct Case {
        double minimum, maximum, value;
        int from, to, zero;
    };
    // Horizontal, 202 pixels wide: 200 inside the frame.
    const Case cases[] = {
        {-100, 100, 50, 100, 150, 100},
        {-100, 100, -50, 50, 100, 100},
        {0, 100, 150, 0, 200, 0},
        {50, 100, 75, 0, 100, 200},
        {-100, 0, 0, 0, 200, 200},   // the full bar, not 0 / 0
        {-100, 0, -100, 0, 0, 200},
        {7, 7, 7, 0, 0, 0},          // an empty range: no bar
    };
    for (const Case& c : cases) {
        BarMeterModel bar;
        bar.SetHorizontal(true);
        bar.SetRange(c.minimum, c.maximum);
        bar.SetValue(c.value);
        const auto geometry = bar.Layout(202, 30);
        SCOPED_TRACE(std::to_string(c.minimum) + ".." + std::to_string(c.maximum));
        EXPECT_EQ(geometry.bar, (NRect{c.from, 1, c.to, 29}));
        EXPECT_EQ(geometry.zeroFrom, (NPoint{c.zero, 1}));
        EXPECT_EQ(geometry.zeroTo, (NPoint{c.zero, 29}));
    }
}

TEST(BarMeterModelTest, ANewRangeKeepsTheHeldValueAndAVerticalBarGrowsUpwards)
{
    BarMeterModel bar;
    bar.SetValue(150);
    bar.SetRange(0, 200);
    EXPECT_EQ(bar.GetValue(), 100.0) << "half, until a new value comes";
    const auto geometry = bar.Layout(30, 102);
    EXPECT_EQ(geometry.bar, (NRect{1, 50, 29, 100}));
    EXPECT_EQ(geometry.zeroFrom, (NPoint{1, 100}));
}

}  // namespace
}  // namespace ZEL
