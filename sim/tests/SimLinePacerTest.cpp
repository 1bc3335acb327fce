#include "SimLinePacer.h"

#include <gtest/gtest.h>

namespace sim {
namespace {

using Clock = SimLinePacer::Clock;

TEST(SimLinePacer, ElevenBitTimesPerByte)
{
    EXPECT_EQ(SimLinePacer(115200).ByteTime(), std::chrono::nanoseconds(95486));
    EXPECT_EQ(SimLinePacer(9600).ByteTime(), std::chrono::nanoseconds(1145833));
    EXPECT_FALSE(SimLinePacer(0).IsPacing());
}

TEST(SimLinePacer, WithoutABaudRateAnswersGoAtOnce)
{
    SimLinePacer pacer;
    const Clock::time_point now{std::chrono::seconds(5)};
    pacer.MasterBytesRead(1000, now);
    EXPECT_EQ(pacer.AnswerRelease(2, 2, now), now);
}

TEST(SimLinePacer, AnAnswerWaitsForItsOwnBytesAndForTheMastersWrite)
{
    SimLinePacer pacer(9600);
    const auto byte = pacer.ByteTime();
    const Clock::time_point t0{std::chrono::seconds(1)};

    // A poll alone: its 2 bytes cross, then the 2-byte answer.
    pacer.MasterBytesRead(2, t0);
    EXPECT_EQ(pacer.AnswerRelease(2, 2, t0), t0 + 4 * byte);

    // A poll and 500 bytes of CDM behind it, read at once: the answer crosses while the CDM does,
    // and is handed over when the master's write has left.
    const auto t1 = t0 + 10 * byte;
    pacer.MasterBytesRead(502, t1);
    EXPECT_EQ(pacer.AnswerRelease(2, 2, t1), t1 + 502 * byte);

    // Bytes read while earlier ones are still crossing queue behind them; a long answer sets the time.
    pacer.MasterBytesRead(2, t1 + byte);
    EXPECT_EQ(pacer.AnswerRelease(2, 600, t1 + byte), t1 + 504 * byte + 600 * byte);
}

}  // namespace
}  // namespace sim
