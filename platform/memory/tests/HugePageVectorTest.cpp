// A list grown one element at a time keeps every element through the heap, the first huge-page block and each
// move to a larger one; growing a large list moves its pages instead of copying them, so it touches no page.

#include "HugePageVector.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>
#include <vector>

namespace {

using platform::HugePageVector;
using platform::kHugePageBytes;

struct Element {
    long index = 0;
    double values[5] = {0, 0, 0, 0, 0};
    bool operator==(const Element&) const = default;
};

Element Make(long i) { return {i, {i * 0.5, -1.0 * i, 0, 0, 1}}; }

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

TEST(HugePageVectorTest, ElementsSurviveEveryGrowthFromTheHeapToLargeBlocks)
{
    HugePageVector<Element> list;
    std::vector<const Element*> blocks;
    constexpr long kCount = 300000;  // about 14 MB: the heap, then several huge-page blocks
    for (long i = 0; i < kCount; ++i) {
        list.push_back(Make(i));
        if (blocks.empty() || blocks.back() != list.data())
            blocks.push_back(list.data());
    }
    ASSERT_EQ(list.size(), std::size_t(kCount));
    EXPECT_GE(blocks.size(), 4u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(list.data()) % kHugePageBytes, 0u);
    for (long i = 0; i < kCount; ++i)
        ASSERT_EQ(list[std::size_t(i)].values[1], -1.0 * i) << i;
    EXPECT_EQ(list.back().index, kCount - 1);
    EXPECT_EQ(list.front().index, 0);
}

TEST(HugePageVectorTest, AnElementOfTheListItselfIsAddedWhileTheListMoves)
{
    HugePageVector<Element> list;
    while (list.size() < list.capacity() || list.capacity() * sizeof(Element) < 2 * kHugePageBytes)
        list.push_back(Make(static_cast<long>(list.size()) + 1));
    const std::size_t full = list.size();
    list.push_back(list[0]);  // at capacity: the storage moves under the reference
    list.push_back(list[full]);
    EXPECT_EQ(list[full].index, 1);
    EXPECT_EQ(list[full + 1].index, 1);
}

TEST(HugePageVectorTest, CopiesAndMovesAreWholeAndIndependent)
{
    HugePageVector<Element> large;
    for (long i = 0; i < 100000; ++i)
        large.push_back(Make(i));
    HugePageVector<Element> copy = large;
    copy[5].index = -5;
    EXPECT_EQ(large[5].index, 5);
    EXPECT_FALSE(copy == large);
    copy[5].index = 5;
    EXPECT_TRUE(copy == large);

    copy.resize(3);  // a copy of three elements lives on the heap
    HugePageVector<Element> small = copy;
    EXPECT_EQ(small.size(), 3u);
    EXPECT_EQ(small[2].index, 2);

    HugePageVector<Element> moved = std::move(large);
    EXPECT_EQ(moved.size(), 100000u);
    EXPECT_TRUE(large.empty());  // NOLINT(bugprone-use-after-move): a moved-from list is empty
    small = moved;
    EXPECT_EQ(small.size(), 100000u);
    small = HugePageVector<Element>();
    EXPECT_TRUE(small.empty());
}

TEST(HugePageVectorTest, ClearKeepsTheStorageForTheNextFill)
{
    HugePageVector<Element> list;
    for (long i = 0; i < 50000; ++i)
        list.push_back(Make(i));
    const Element* storage = list.data();
    const std::size_t capacity = list.capacity();
    list.clear();
    EXPECT_TRUE(list.empty());
    for (long i = 0; i < 50000; ++i)
        list.emplace_back(Make(i));
    EXPECT_EQ(list.data(), storage);
    EXPECT_EQ(list.capacity(), capacity);
}

TEST(HugePageVectorTest, GrowingALargeListTouchesNoPage)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator and shadow memory fault pages of their own";
#endif
    HugePageVector<Element> list;
    list.reserve(64 * kHugePageBytes / sizeof(Element));
    for (std::size_t i = 0; i < list.capacity(); ++i)
        list.push_back(Make(static_cast<long>(i)));  // 128 MB, all touched
    const long before = MinorFaults();
    list.reserve(list.capacity() * 2);
    const long after = MinorFaults();
    // A copy would fault at least one page per huge page of the new block (64), and thousands without them.
    EXPECT_LT(after - before, 16);
    EXPECT_EQ(list[list.size() - 1].index, static_cast<long>(list.size()) - 1);
}

}  // namespace
