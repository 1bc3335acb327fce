/*
 * Tests of the unit table: group and name lookups through the global table, how a group's
 * preferred unit changes what Build returns, that a found path is stored as new conversions, and
 * that a search between unconnected units throws and stores nothing.
 */
#include "NUnitException.h"
#include "NUnitTable.h"

#include <gtest/gtest.h>

namespace ZEL {
namespace {

TEST(NUnitTable, GroupsUnitsAndTheirSpecialCodes)
{
    EXPECT_EQ(UnitGroupOf(1), 3);
    EXPECT_EQ(UnitGroupOf(898), 6);
    // An unknown unit falls into group 0, and group 0 has no base unit.
    EXPECT_EQ(UnitGroupOf(4711), 0);
    EXPECT_EQ(GroupBaseUnit(3), 3);
    EXPECT_EQ(GroupPreferredUnit(5), 641);
    EXPECT_EQ(GroupBaseUnit(0), NUnitTable::kNoUnit);
    EXPECT_EQ(GroupPreferredUnit(1), 32513);
    EXPECT_EQ(NUnitTable::Instance().GroupHeading(5), "Linear Velocity");
    EXPECT_EQ(NUnitTable::Instance().UnitName(1280), "Percentage of max velocity");
    EXPECT_EQ(NUnitTable::Instance().UnitName(257), "");
}

TEST(NUnitTable, PreferredUnitDecidesTheDisplayConversion)
{
    // The preferred unit lives in the global table that other tests also use, so it is put back at
    // the end.
    const int saved = GroupPreferredUnit(3);
    EXPECT_DOUBLE_EQ(PUnitConversion::Build(3, NUnitTable::kPreferredUnitOfOther).Apply(0.123456), 123.456);
    SetGroupPreferredUnit(3, 0);
    EXPECT_NEAR(PUnitConversion::Build(3, NUnitTable::kPreferredUnitOfOther).Apply(0.0254), 1.0, 1e-12);
    EXPECT_NEAR(PUnitConversion::Build(NUnitTable::kPreferredUnitOfOther, 3).Apply(1.0), 0.0254, 1e-12);
    SetGroupPreferredUnit(3, saved);
}

TEST(NUnitTable, SearchesRememberTheirAnswers)
{
    // A table of its own, so the counts do not depend on what other tests built through the global
    // one.
    NUnitTable table;
    const std::size_t direct = table.ConversionCount(3);
    const double once = table.Build(0, 3, PUnitConversion()).Apply(1.0);
    // The path inches > mm > cm > m is remembered at both levels that found it through another unit.
    EXPECT_EQ(table.ConversionCount(3), direct + 2);
    EXPECT_DOUBLE_EQ(table.Build(0, 3, PUnitConversion()).Apply(1.0), once);
    EXPECT_EQ(table.ConversionCount(3), direct + 2);
}

TEST(NUnitTable, UnitsThatNoChainJoinsThrow)
{
    // Unit 12 belongs to the group but no conversion reaches it.
    const NUnitTable::GroupRow groups[] = {{3, "Dimension", 10, 10}};
    const NUnitTable::UnitRow units[] = {{10, 3, "a"}, {11, 3, "b"}, {12, 3, "c"}};
    const NUnitTable::ConversionRow conversions[] = {{10, 11, 2.0, false}};
    NUnitTable table(groups, units, conversions);

    // The only row takes 10 to 11 with scale 2; going from 11 to 10 uses it backwards, 4 / 2 = 2.
    EXPECT_DOUBLE_EQ(table.Build(11, 10, PUnitConversion()).Apply(4.0), 2.0);
    try {
        table.Build(10, 12, PUnitConversion());
        FAIL() << "no conversion exists";
    } catch (const NUnitException& e) {
        EXPECT_STREQ(e.what(), "");
    }
    // A failed search remembers nothing.
    EXPECT_EQ(table.ConversionCount(3), 1u);
}

}  // namespace
}  // namespace ZEL
