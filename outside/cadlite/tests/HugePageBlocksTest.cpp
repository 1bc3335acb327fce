// The block store of drawing entities: records read back as they went in across block edges, and a moved
// store keeps them while the one it came from is left empty.

#include "HugePageBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct Record {
    std::uint64_t index;
    double value[5];
};

cadlite::HugePageBlocks<Record> Filled(std::uint64_t count)
{
    cadlite::HugePageBlocks<Record> blocks;
    for (std::uint64_t i = 0; i < count; ++i)
        blocks.push_back({i, {double(i), 1.0, 2.0, 3.0, -double(i)}});
    return blocks;
}

TEST(HugePageBlocksTest, RecordsReadBackAcrossBlockEdges)
{
    constexpr std::uint64_t kPerBlock = cadlite::kHugeBlockBytes / sizeof(Record);
    const std::uint64_t count = 3 * kPerBlock + 7;
    cadlite::HugePageBlocks<Record> blocks = Filled(count);
    ASSERT_EQ(blocks.size(), count);
    for (std::uint64_t i : {std::uint64_t{0}, kPerBlock - 1, kPerBlock, 2 * kPerBlock, count - 1}) {
        EXPECT_EQ(blocks[i].index, i);
        EXPECT_EQ(blocks[i].value[4], -double(i));
    }
    for (std::uint64_t i = 0; i < count; ++i)
        ASSERT_EQ(blocks[i].index, i);
}

TEST(HugePageBlocksTest, AMovedStoreKeepsItsRecords)
{
    cadlite::HugePageBlocks<Record> source = Filled(1000);
    cadlite::HugePageBlocks<Record> moved(std::move(source));
    EXPECT_TRUE(source.empty());
    ASSERT_EQ(moved.size(), 1000u);
    EXPECT_EQ(moved[999].index, 999u);
    cadlite::HugePageBlocks<Record> assigned = Filled(3);
    assigned = std::move(moved);
    ASSERT_EQ(assigned.size(), 1000u);
    EXPECT_EQ(assigned[500].value[0], 500.0);
    source.push_back({42, {}});  // a store moved from can be filled again
    EXPECT_EQ(source[0].index, 42u);
}

}  // namespace
