/*
 * Checks that PCCPTiming::FromBaud derives every timing field from the baud rate alone, with one
 * parameterised case per rate and idleTimeoutMs fixed at 20 for every rate.
 */
#include "PCCPTiming.h"

#include <gtest/gtest.h>

namespace ZEL {
namespace {

struct TimingCase {
    int baud;
    std::uint32_t bytesPerSecond;
    std::uint32_t byteTimeNs;
    int pollTimeoutMs;
    int readIntervalMs;
    int readConstantMs;
    int writeConstantMs;
    int payloadLimit;
    std::size_t replyReadSize;
};

class PCCPTimingTest : public ::testing::TestWithParam<TimingCase> {};

TEST_P(PCCPTimingTest, FollowsFromTheBaudRate)
{
    const TimingCase& c = GetParam();
    const PCCPTiming timing = PCCPTiming::FromBaud(c.baud);
    EXPECT_EQ(timing.bytesPerSecond, c.bytesPerSecond);
    EXPECT_EQ(timing.byteTimeNs, c.byteTimeNs);
    EXPECT_EQ(timing.pollTimeoutMs, c.pollTimeoutMs);
    EXPECT_EQ(timing.idleTimeoutMs, 20);
    EXPECT_EQ(timing.readIntervalMs, c.readIntervalMs);
    EXPECT_EQ(timing.readConstantMs, c.readConstantMs);
    EXPECT_EQ(timing.writeConstantMs, c.writeConstantMs);
    EXPECT_EQ(timing.payloadLimit, c.payloadLimit);
    EXPECT_EQ(timing.replyReadSize, c.replyReadSize);
}

// Names each case after its baud rate, for example Baud9600.
INSTANTIATE_TEST_SUITE_P(
    Rates, PCCPTimingTest,
    ::testing::Values(
        // The two rates the link is documented with.
        TimingCase{115200, 10472, 95492, 40, 1, 391, 145, 523, 209},
        TimingCase{9600, 872, 1146788, 114, 2, 2501, 1196, 200, 49},
        // Fast enough for the largest payload: the limit stops at 2000.
        TimingCase{921600, 83781, 11935, 40, 1, 223, 61, 2000, 1675},
        // Absurdly slow: clamps instead of dividing by zero.
        TimingCase{5, 1, 1000000000, 100000, 2000, 2007200, 1000050, 200, 50}),
    [](const ::testing::TestParamInfo<TimingCase>& info) { return "Baud" + std::to_string(info.param.baud); });

}  // namespace
}  // namespace ZEL
