/*
 * Checks that PumpFor delivers queued messages in the order they were posted, including one the
 * dispatcher posts during delivery, and that with nothing queued it waits out its limit.
 */
#include "FifoMessagePump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(FifoMessagePumpTest, DeliversWhatWaitsInOrderAndReturnsAtTheLimit) {
    platform::PostTargets targets;
    platform::FifoPoster poster(targets);
    auto target = targets.Register();
    std::vector<std::uint32_t> seen;
    platform::FifoMessagePump pump(poster, [&](const platform::PostedMessage& m) {
        seen.push_back(m.message);
        if (m.message == 1) poster.Post(target, 3, 0, 0);   // posted while delivering: delivered in this pump too
    });
    poster.Post(target, 1, 0, 0);
    poster.Post(target, 2, 0, 0);
    pump.PumpFor(1000ms);
    // Message 3 was queued behind 2, so it is delivered after 2.
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{1, 2, 3}));

    auto start = std::chrono::steady_clock::now();
    pump.PumpFor(50ms);
    // The check allows 5 ms below the 50 ms limit.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 45ms);
    EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
