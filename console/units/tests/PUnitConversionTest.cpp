/*
 * Tests of unit conversions: a table of Build examples across the unit groups, including the
 * reciprocal units and the special base and preferred codes, and checks of Set's folding, rounding
 * with saturation, inversion, composition in each mix of plain and inverse, FromBase counts and
 * the middle step across groups.
 */
#include "NUnitException.h"
#include "NUnitTable.h"
#include "PUnitConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace ZEL {
namespace {

struct ConversionCase {
    const char* what;
    int from;
    int to;
    double in;
    double out;
};

class BuildExample : public testing::TestWithParam<ConversionCase> {};

TEST_P(BuildExample, ConvertsAsTheUnitTableSays)
{
    const ConversionCase& c = GetParam();
    // The tolerance is relative above 1: for 90000 it allows 9e-5, while for 0.04 it stays 1e-9.
    EXPECT_NEAR(PUnitConversion::Build(c.from, c.to).Apply(c.in), c.out, 1e-9 * std::max(1.0, std::abs(c.out)))
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Units, BuildExample,
    testing::Values(
        ConversionCase{"inch to metres, three steps, two backwards", 0, 3, 1.0, 0.0254},
        ConversionCase{"metres to inches", 3, 0, 0.0254, 1.0},
        ConversionCase{"revolutions per minute to degrees per second", 898, 768, 1.0, 6.0},
        ConversionCase{"1.5 minutes to milliseconds", 1026, 1025, 1.5, 90000.0},
        ConversionCase{"millimetres to millimetres", 1, 1, 12.5, 12.5},
        ConversionCase{"two unknown units", 4711, 4712, 12.5, 12.5},
        ConversionCase{"radians to degrees", 258, 256, std::numbers::pi, 180.0},
        ConversionCase{"metres per second to millimetres per minute", 515, 641, 1.0, 60000.0},
        ConversionCase{"inches per second to inches per minute", 512, 640, 1.0, 60.0},
        ConversionCase{"hours (unit 1027) to seconds", 1027, 1024, 1.0, 3600.0},
        ConversionCase{"volts to millivolts", 1536, 1537, 1.5, 1500.0},
        ConversionCase{"milliamps to amps", 1793, 1792, 250.0, 0.25},
        ConversionCase{"1280 to 1282 is 100 / x", 1280, 1282, 4.0, 25.0},
        ConversionCase{"1282 back to 1280", 1282, 1280, 25.0, 4.0},
        ConversionCase{"1282 to 1281 crosses the inverse step", 1282, 1281, 25.0, 0.04},
        ConversionCase{"base unit of the millimetres group to millimetres", NUnitTable::kBaseUnitOfOther, 1, 0.5,
                       500.0},
        ConversionCase{"metres to the preferred unit of their group", 3, NUnitTable::kPreferredUnitOfOther, 0.123456,
                       123.456}));

TEST(PUnitConversion, SetFoldsTheOffsetOfAPlainConversion)
{
    PUnitConversion plain;
    // The offset 2 is folded into add: 3 * 2 + 1 = 7, so Apply(1) is 3 + 7 = 10.
    plain.Set(2.0, 3.0, 1.0, false);
    EXPECT_EQ(plain.Offset(), 0.0);
    EXPECT_EQ(plain.Add(), 7.0);
    EXPECT_EQ(plain.Apply(1.0), 10.0);

    PUnitConversion inverse;
    inverse.Set(2.0, 10.0, 1.0, true);
    EXPECT_EQ(inverse.Apply(3.0), 3.0);   // 10 / (3 + 2) + 1
}

TEST(PUnitConversion, ApplyRoundedRoundsHalfAwayFromZeroAndSaturates)
{
    const PUnitConversion identity;
    // Half away from zero, not half to even: -2.5 becomes -3, not -2.
    EXPECT_EQ(identity.ApplyRounded(-2.5), -3);
    EXPECT_EQ(identity.ApplyRounded(2.5), 3);
    EXPECT_EQ(identity.ApplyRounded(2.4999), 2);
    EXPECT_EQ(identity.ApplyRounded(1e300), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(identity.ApplyRounded(-1e300), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(identity.ApplyRounded(std::numeric_limits<double>::quiet_NaN()), 0);
    // 100 / x at 0: infinity, which must not reach the integer cast unchecked.
    EXPECT_EQ(PUnitConversion::Build(1280, 1282).ApplyRounded(0.0), std::numeric_limits<std::int64_t>::max());
}

TEST(PUnitConversion, InverseUndoesTheConversion)
{
    const PUnitConversion inch = PUnitConversion::Plain(25.4);
    EXPECT_DOUBLE_EQ(PUnitConversion::Inverse(inch).Apply(25.4), 1.0);

    const PUnitConversion shifted = PUnitConversion::Plain(4.0, -3.0);
    // Plain(4, -3) takes 2.75 to 8; its inverse has scale 0.25 and add 0.75, giving 8 * 0.25 +
    // 0.75 = 2.75.
    EXPECT_DOUBLE_EQ(PUnitConversion::Inverse(shifted).Apply(shifted.Apply(2.75)), 2.75);

    PUnitConversion reciprocal;
    reciprocal.Set(1.0, 8.0, 2.0, true);   // 8 / (x + 1) + 2
    // The inverse of 8 / (x + 1) + 2 is stored as 8 / (x - 2) - 1: 3 goes to 4 and back, 8 / 2 - 1
    // = 3.
    const PUnitConversion back = PUnitConversion::Inverse(reciprocal);
    EXPECT_TRUE(back.IsInverse());
    EXPECT_DOUBLE_EQ(back.Apply(reciprocal.Apply(3.0)), 3.0);
}

TEST(PUnitConversion, InverseOfAZeroScaleGivesZeroNotInfinity)
{
    const PUnitConversion flat = PUnitConversion::Plain(0.0, 5.0);
    // The inverse of a flat conversion has scale 0 and add 0, so it gives 0 for any input.
    EXPECT_EQ(PUnitConversion::Inverse(flat).Apply(5.0), 0.0);
}

TEST(PUnitConversion, ComposeAppliesThisThenOther)
{
    const PUnitConversion a = PUnitConversion::Plain(2.0, 1.0);
    const PUnitConversion b = PUnitConversion::Plain(3.0, -4.0);
    PUnitConversion reciprocal;
    reciprocal.Set(1.0, 8.0, 2.0, true);

    struct Pair {
        PUnitConversion first;
        PUnitConversion second;
    };
    // The pairs cover plain then plain in both orders, inverse then plain and plain then inverse;
    // two inverses are tested below.
    for (const Pair& p : {Pair{a, b}, Pair{b, a}, Pair{reciprocal, a}, Pair{a, reciprocal}}) {
        const PUnitConversion composed = PUnitConversion::ComposeConversions(p.first, p.second);
        for (double x : {0.5, 3.0, 10.0})
            EXPECT_DOUBLE_EQ(composed.Apply(x), p.second.Apply(p.first.Apply(x)));
    }
}

TEST(PUnitConversion, ComposingTwoReciprocalsThatCancelIsPlain)
{
    const PUnitConversion there = PUnitConversion::Build(1280, 1282);
    const PUnitConversion roundTrip = PUnitConversion::ComposeConversions(there, PUnitConversion::Build(1282, 1280));
    EXPECT_FALSE(roundTrip.IsInverse());
    EXPECT_DOUBLE_EQ(roundTrip.Apply(7.0), 7.0);

    PUnitConversion shifted;
    // With `there` being 100 / x its offset is 0, and this add is 1, so a + o2 is 1 and the
    // composition throws.
    shifted.Set(0.0, 1.0, 1.0, true);   // 1 / x + 1: followed by another reciprocal it is no longer either form
    EXPECT_THROW(PUnitConversion::ComposeConversions(shifted, there), NUnitException);
}

TEST(PUnitConversion, FromBaseCountsInFactorsOfTheUnit)
{
    // Micrometres: thousandths of a millimetre, from metres.
    EXPECT_DOUBLE_EQ(PUnitConversion::FromBase(0.001, 1).Apply(0.123456), 123456.0);
    // Thousandths of a percent: 100 % is 100000 counts; the inverse takes counts back to percent.
    EXPECT_DOUBLE_EQ(PUnitConversion::Inverse(PUnitConversion::FromBase(0.001, 1280)).Apply(100000.0), 100.0);
    // Counts of 0.00025 inch from metres.
    EXPECT_NEAR(PUnitConversion::FromBase(0.00025, 0).Apply(0.0254), 4000.0, 1e-9);
}

TEST(PUnitConversion, AcrossGroupsTheMiddleJoinsTheBaseUnits)
{
    // Millimetres per minute to percent of a maximum velocity of 0.5 m/s: the middle step takes m/s to %.
    const PUnitConversion percentOfMax = PUnitConversion::Plain(100.0 / 0.5);
    const PUnitConversion toPercent = PUnitConversion::Build(641, 1280, percentOfMax);
    EXPECT_DOUBLE_EQ(toPercent.Apply(15000.0), 50.0);   // 15000 mm/min = 0.25 m/s
}

}  // namespace
}  // namespace ZEL
