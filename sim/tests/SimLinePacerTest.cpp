#include "SimLinePacer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace sim {
namespace {

using Clock = SimLinePacer::Clock;

TEST(SimLinePacer, ElevenBitTimesPerByte)
{
    EXPECT_EQ(SimLinePacer(115200).ByteTime(), std::chrono::nanoseconds(95486));
    EXPECT_EQ(SimLinePacer(9600).ByteTime(), std::chrono::nanoseconds(1145833));
    EXPECT_FALSE(SimLinePacer(0).IsPacing());
}

TEST(SimLinePacer, WithoutABaudRateAnswersGoAtOnceAndWhole)
{
    SimLinePacer pacer;
    const Clock::time_point now{std::chrono::seconds(5)};
    pacer.MasterBytesRead(1000, now);
    EXPECT_EQ(pacer.ScheduleAnswer(2, 2, now), now);
    EXPECT_EQ(pacer.SliceLength(), SIZE_MAX);
}

TEST(SimLinePacer, AnAnswerStartsAfterTheFrameItAnswersAndAfterThePreviousAnswer)
{
    SimLinePacer pacer(9600);
    const auto byte = pacer.ByteTime();
    const Clock::time_point t0{std::chrono::seconds(1)};

    // A poll alone: the answer starts when its 2 bytes have crossed.
    pacer.MasterBytesRead(2, t0);
    EXPECT_EQ(pacer.ScheduleAnswer(2, 2, t0), t0 + 2 * byte);

    // 500 bytes of CDM and a poll behind them, read at once: the poll arrives after the CDM.
    const auto t1 = t0 + 10 * byte;
    pacer.MasterBytesRead(502, t1);
    EXPECT_EQ(pacer.ScheduleAnswer(502, 2, t1), t1 + 502 * byte);

    // A poll read while those bytes are still crossing queues behind them.
    pacer.MasterBytesRead(2, t1 + byte);
    EXPECT_EQ(pacer.ScheduleAnswer(2, 2, t1 + byte), t1 + 504 * byte);

    // Two answers in one chunk: the second waits for the first to leave.
    const auto t2 = t1 + 1000 * byte;
    pacer.MasterBytesRead(4, t2);
    EXPECT_EQ(pacer.ScheduleAnswer(2, 600, t2), t2 + 2 * byte);
    EXPECT_EQ(pacer.ScheduleAnswer(4, 2, t2), t2 + 602 * byte);
}

TEST(SimLinePacer, HandsAnswersOverAboutAMillisecondAtATime)
{
    EXPECT_EQ(SimLinePacer(115200).SliceLength(), 10u);
    EXPECT_EQ(SimLinePacer(300).SliceLength(), 1u);
}

}  // namespace
}  // namespace sim
