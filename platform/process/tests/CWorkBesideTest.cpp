// Work beside the calling thread: done once, on another thread when it is to run beside, on the calling thread
// when waited for otherwise, and what it threw reaches the one who waits.

#include "CWorkBeside.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

using platform::CWorkBeside;

TEST(CWorkBesideTest, WorkBesideRunsOnAThreadOfItsOwnAndOnceWhateverTheWaits)
{
    std::atomic<int> runs{0};
    std::thread::id ranOn;
    {
        CWorkBeside work(
            [&] {
                ranOn = std::this_thread::get_id();
                ++runs;
            },
            true);
        work.Wait();
        EXPECT_EQ(runs.load(), 1) << "done by the time the wait returns";
        EXPECT_NE(ranOn, std::this_thread::get_id());
        work.Wait();
    }
    EXPECT_EQ(runs.load(), 1);
}

TEST(CWorkBesideTest, WorkNotBesideRunsHereWhenWaitedForAndNotAtAllOtherwise)
{
    int runs = 0;
    std::thread::id ranOn;
    {
        CWorkBeside work(
            [&] {
                ranOn = std::this_thread::get_id();
                ++runs;
            },
            false);
        EXPECT_EQ(runs, 0) << "nothing before the wait";
        work.Wait();
        work.Wait();
    }
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    {
        CWorkBeside unwanted([&] { ++runs; }, false);
    }
    EXPECT_EQ(runs, 1) << "work never waited for is not done here";
}

TEST(CWorkBesideTest, WhatTheWorkThrewReachesTheWaitOnce)
{
    for (const bool beside : {true, false}) {
        SCOPED_TRACE(beside);
        CWorkBeside work([] { throw std::runtime_error("no memory for the lines"); }, beside);
        EXPECT_THROW(work.Wait(), std::runtime_error);
        EXPECT_NO_THROW(work.Wait());
    }
    // Not waited for: the failure is dropped with the work, and the thread is joined.
    CWorkBeside dropped([] { throw std::runtime_error("dropped"); }, true);
}

}  // namespace
