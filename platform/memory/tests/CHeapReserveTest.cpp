// A heap reserve: grows a step at a time up to its goal, and what it frees is handed out again without the
// kernel zeroing a page, even when it is the last memory of the heap.

#include "CHeapReserve.h"
#include "MachineLoad.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using platform::CHeapReserve;
constexpr std::size_t kBlock = CHeapReserve::kBlockBytes;

long PageFaultsOfThisThread()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

TEST(CHeapReserveTest, GrowsAtMostAStepACallUpToItsGoal)
{
    struct Case {
        std::size_t goal, step;
        std::vector<std::size_t> heldAfterEachCall;
    };
    const Case cases[] = {
        {10 * kBlock, 4 * kBlock, {4 * kBlock, 8 * kBlock, 10 * kBlock, 10 * kBlock}},
        {10 * kBlock + 5, 100 * kBlock, {10 * kBlock, 10 * kBlock}},  // whole blocks, never past the goal
        {3 * kBlock, kBlock - 1, {0, 0}},                             // a step smaller than a block takes none
        {0, 8 * kBlock, {0}},
    };
    for (const Case& c : cases) {
        CHeapReserve reserve;
        for (std::size_t call = 0; call < c.heldAfterEachCall.size(); ++call) {
            reserve.GrowTowards(c.goal, c.step);
            EXPECT_EQ(reserve.Held(), c.heldAfterEachCall[call]) << "goal " << c.goal << " call " << call;
        }
        reserve.Release();
        EXPECT_EQ(reserve.Held(), 0u);
    }
}

#ifdef __GLIBC__
TEST(CHeapReserveTest, WhatItFreesIsHandedOutAgainWithoutPageFaults)
{
    if (platform::kAddressSanitized)
        GTEST_SKIP() << "AddressSanitizer's allocator keeps freed memory aside instead of handing it out again";
    constexpr std::size_t kBlocks = 256;  // 16 MB: more than the allocator keeps at its free top
    CHeapReserve reserve;
    reserve.GrowTowards(kBlocks * kBlock, kBlocks * kBlock);
    reserve.Release();

    const long before = PageFaultsOfThisThread();
    std::vector<void*> taken;
    for (std::size_t i = 0; i + 1 < kBlocks; ++i) {
        taken.push_back(std::malloc(kBlock));
        std::memset(taken.back(), 1, kBlock);
    }
    const long faults = PageFaultsOfThisThread() - before;
    for (void* block : taken)
        std::free(block);
    // Fresh, the blocks would touch about 4000 pages.
    EXPECT_LT(faults, 64);
}
#endif

}  // namespace
