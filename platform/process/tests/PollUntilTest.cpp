#include "MachineLoad.h"
#include "PollUntil.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How far past its limit a wait may end on this machine: a pause overshoots by a scheduling slice or so.
std::chrono::milliseconds Overshoot() { return platform::LoadScaled(1s); }

TEST(PollUntilTest, AConditionThatHoldsAtOnceIsLookedAtOnceWithoutAPause)
{
    int looks = 0;
    const auto start = Clock::now();
    EXPECT_TRUE(platform::PollUntil([&] { return ++looks > 0; }, 1h, 1h));
    EXPECT_EQ(looks, 1);
    EXPECT_LT(Clock::now() - start, Overshoot());
}

TEST(PollUntilTest, AConditionThatComesTrueLaterEndsTheWaitAtTheNextLook)
{
    int looks = 0;
    EXPECT_TRUE(platform::PollUntil([&] { return ++looks == 3; }, platform::LoadScaled(10s), 1ms));
    EXPECT_EQ(looks, 3);
}

TEST(PollUntilTest, AConditionThatNeverHoldsTimesOutAfterTheLimitAndNotMuchLater)
{
    int looks = 0;
    const auto start = Clock::now();
    EXPECT_FALSE(platform::PollUntil([&] { ++looks; return false; }, 200ms, 20ms));
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, 200ms);
    EXPECT_LT(waited, 200ms + Overshoot());
    EXPECT_GE(looks, 2);
}

// The pause is longer than the whole limit: the wait still ends at the deadline, and a condition that came
// true while it slept counts.
TEST(PollUntilTest, TheLastLookIsAtTheDeadlineEvenWhenThePauseIsLonger)
{
    int looks = 0;
    const auto start = Clock::now();
    const auto cameTrueAt = start + 100ms;   // no later than the wait's own deadline
    EXPECT_TRUE(platform::PollUntil([&] { return ++looks > 1 && Clock::now() >= cameTrueAt; }, 100ms, 1h));
    EXPECT_GE(looks, 2);
    EXPECT_LT(Clock::now() - start, 100ms + Overshoot());
}

}  // namespace
