/*
 * Checks platform::StoredCount against a table of stored values and limits. Each row gives the
 * count clamped into 0 to limit and whether the stored value counts as damaged; a value exactly at
 * the limit is not damaged, one past it is. A second test pins the exact damage text for a value
 * above the range and one below it.
 */
#include "StoredCount.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct CountCase {
    std::int64_t stored;
    std::size_t limit;
    std::size_t usable;
    bool damaged;
};

// With a limit of 0, any positive stored value lies beyond it, so 5 gives 0 usable and damaged.
const CountCase kCountCases[] = {
    {0, 100, 0, false},
    {1, 100, 1, false},
    {100, 100, 100, false},
    {101, 100, 100, true},
    {4294967295LL, 256, 256, true},        // an unsigned 32-bit value of all ones
    {INT64_MAX, 256, 256, true},
    {-1, 100, 0, true},                     // the same bits read as a signed value
    {INT64_MIN, 100, 0, true},
    {5, 0, 0, true},
};

TEST(StoredCountTest, BoundsTheCountAndNamesDamage)
{
    for (const CountCase& c : kCountCases) {
        const platform::StoredCount count(c.stored, c.limit);
        // The stored value and limit are streamed so that a failure names its row, since every
        // case runs inside one test.
        EXPECT_EQ(count.Usable(), c.usable) << c.stored << " within " << c.limit;
        EXPECT_EQ(count.IsDamaged(), c.damaged) << c.stored << " within " << c.limit;
    }
}

TEST(StoredCountTest, DamageTextNamesWhatAndTheLimit)
{
    EXPECT_EQ(platform::StoredCount(20000, 256).DamageText("panels of user \"Ann\""),
              "The stored count of panels of user \"Ann\" (20000) is damaged: it is beyond 256. Only the first 256 "
              "are used.");
    EXPECT_EQ(platform::StoredCount(-3, 256).DamageText("paths"),
              "The stored count of paths (-3) is damaged: it is below 0. Nothing of it is used.");
}

}  // namespace
