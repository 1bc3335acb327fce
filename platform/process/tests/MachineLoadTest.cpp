#include "MachineLoad.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace std::chrono_literals;

// Whatever the machine does meanwhile, a limit is never shortened and never stretched past the bound (times
// what checking every memory access costs in a sanitized build).
TEST(MachineLoadTest, ALimitIsStretchedByTheLoadPerCoreWithinItsBound)
{
    double load = 0;
    ASSERT_EQ(getloadavg(&load, 1), 1);
    const double factor = platform::MachineLoadFactor();
    EXPECT_GE(factor, 1.0);
    EXPECT_LE(factor, platform::kMaxLoadFactor);
    const auto scaled = platform::LoadScaled(10s);
    EXPECT_GE(scaled, 10s);
    EXPECT_LE(scaled, std::chrono::milliseconds(
                          static_cast<long>(10000 * platform::kMaxLoadFactor * platform::kBuildSlowdown)));
}

}  // namespace
