// Huge-page memory: aligned, zero-filled, writable to its last byte, and memory given back reads as zeros while
// the rest keeps its bytes.

#include "HugePages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

namespace {

using platform::kHugePageBytes;

TEST(HugePagesTest, BlocksStartOnAHugePageAndHoldWholePagesOfZeros)
{
    for (std::size_t bytes : {std::size_t{1}, kHugePageBytes, kHugePageBytes + 1, 3 * kHugePageBytes - 5}) {
        auto* block = static_cast<unsigned char*>(platform::MapHugePages(bytes));
        const std::size_t size = platform::WholeHugePages(bytes);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kHugePageBytes, 0u) << bytes;
        EXPECT_EQ(size % kHugePageBytes, 0u);
        EXPECT_GE(size, bytes);
        EXPECT_EQ(block[0], 0);
        EXPECT_EQ(block[size - 1], 0);
        block[size - 1] = 7;  // the whole rounded size is the caller's
        platform::UnmapHugePages(block, bytes);
    }
    platform::UnmapHugePages(nullptr, kHugePageBytes);
}

TEST(HugePagesTest, ImpossibleSizesThrowBadAlloc)
{
    EXPECT_THROW(platform::MapHugePages(0), std::bad_alloc);
    EXPECT_THROW(platform::MapHugePages(std::numeric_limits<std::size_t>::max() - kHugePageBytes), std::bad_alloc);
}

TEST(HugePagesTest, ReleasingGivesBackOnlyTheWholePagesInside)
{
    const std::size_t size = 3 * kHugePageBytes;
    auto* block = static_cast<unsigned char*>(platform::MapHugePages(size));
    std::memset(block, 0xA5, size);
    // From inside the first page to inside the third: only the second lies wholly within.
    platform::ReleaseHugePages(block + 100, block + 2 * kHugePageBytes + 100);
    EXPECT_EQ(block[kHugePageBytes - 1], 0xA5);
    EXPECT_EQ(block[kHugePageBytes], 0);
    EXPECT_EQ(block[2 * kHugePageBytes - 1], 0);
    EXPECT_EQ(block[2 * kHugePageBytes], 0xA5);
    platform::ReleaseHugePages(block + 10, block + 20);  // within one page: nothing
    EXPECT_EQ(block[15], 0xA5);
    platform::UnmapHugePages(block, size);
}

}  // namespace
