// Polling, connecting, losing and re-synchronizing addresses, invalid replies, and stopping.
#include "PCCPEngineTestFixture.h"
#include "PCCPFakeController.h"

namespace ZEL::test {
namespace {

class PCCPEnginePollTest : public PCCPEngineTestFixture {};

TEST_F(PCCPEnginePollTest, ConnectsWithAConnectionCimThenPollsWithClms)
{
    engine.EnableSlot(0, true);
    port.ScriptReply(Bytes{0x87, 0x00, 0x00});
    port.ScriptReply(Bytes{0x85, C(0, true, false)});
    Poll(2);

    ASSERT_EQ(port.Writes().size(), 2u);
    EXPECT_EQ(port.Writes()[0], (Bytes{0x87, 0x70, 0x00}));
    EXPECT_EQ(port.Writes()[1], (Bytes{0x85, 0x70}));
    EXPECT_EQ(client.Events(), (std::vector<std::string>{"connected 0"}));
    EXPECT_TRUE(engine.IsSlotConnected(0));
    EXPECT_EQ(Count(0, Stat::ConnectionCimsTransmitted), 1u);
    EXPECT_EQ(Count(0, Stat::ClmsTransmitted), 1u);
    EXPECT_EQ(Count(0, Stat::ValidPollResponses), 2u);
    // A connection answer is read as exactly 3 bytes within 20 ms; a connected address's reply as
    // up to half a poll time-out of bytes within the 40 ms poll time-out.
    EXPECT_EQ(port.ReadSizesSeen()[0], 3u);
    EXPECT_EQ(port.ReadTimeoutsSeen()[0].firstByteMs, 20);
    EXPECT_EQ(port.ReadSizesSeen()[1], 209u);
    EXPECT_EQ(port.ReadTimeoutsSeen()[1].firstByteMs, 40);
}

TEST_F(PCCPEnginePollTest, IdleEngineWritesNothingAndSwitchingOffKeepsPolling)
{
    Poll(3);
    EXPECT_TRUE(port.Writes().empty());
    EXPECT_FALSE(engine.AnyAddressActive());
    EXPECT_EQ(engine.GetRunState(), PCCPEngine::Running);  // nothing to poll does not end a running engine

    ConnectScripted(4);
    engine.EnableSlot(4, false);
    EXPECT_FALSE(engine.IsSlotEnabled(4));
    port.ScriptReply(Bytes{0x85, C(4, true, false)});
    Poll();
    EXPECT_EQ(LastWrite(), (Bytes{0x85, C(4, true, false)}));
    EXPECT_TRUE(engine.IsSlotConnected(4));
}

TEST_F(PCCPEnginePollTest, PollsConnectedAddressesEachRoundAndOneReconnectingAddressPerRound)
{
    PCCPFakeController controllers(port);
    controllers.At(0).present = true;
    controllers.At(2).present = true;
    for (int address : {0, 2, 5, 6})
        engine.EnableSlot(address, true);

    std::vector<int> polled;
    for (int i = 0; i < 23; ++i) {
        Poll();
        polled.push_back(PolledAddress(LastWrite()));
    }
    // Three rounds until 5 and 6 are lost, then each round probes one of them; the round in which
    // the probing cursor wraps probes none.
    const std::vector<int> expected{0, 2, 5, 6, 0, 2, 5, 6, 0, 2, 5, 6, 0, 2, 5, 0, 2, 6, 0, 2, 0, 2, 5};
    EXPECT_EQ(polled, expected);
    EXPECT_EQ(engine.Slot(5).State(), SlotReconnecting);
    EXPECT_EQ(engine.Slot(6).State(), SlotReconnecting);
    EXPECT_EQ(LastWrite(), (Bytes{0x87, C(5, true, false), 0x00}));
}

// A pseudo-terminal or a simulator hands a reply over the moment its poll is written. The engine still
// polls no faster than a line of its baud rate carries a poll and its reply, and an idle link no faster than
// the reply read's interval time-out allows, so that an idle console does not poll an idle controller
// thousands of times a second. (The CDM tests show that traffic is not held back by it.)
TEST_F(PCCPEnginePollTest, AnInstantReplyIsPolledAgainNoSoonerThanTheLineCouldCarryIt)
{
    for (const int baud : {115200, 9600}) {
        SCOPED_TRACE(baud);
        PCCPManualClock lineClock;
        PCCPFakeSerialPort instantPort{&lineClock};
        platform::LineSettings settings;
        settings.baud = baud;
        instantPort.Configure(settings);
        PCCPRecordingClient quietClient;
        PCCPEngine pacedEngine{&quietClient, lineClock};
        pacedEngine.Configure(1, baud);
        pacedEngine.ApplyTiming(baud);
        PCCPFakeController controllers(instantPort);
        controllers.At(0).present = true;
        controllers.At(3).present = true;
        pacedEngine.EnableSlot(0, true);
        pacedEngine.EnableSlot(3, true);

        // Each poll's write ends its cycle: every reply is there at once, so the clock moves only where the
        // engine waits for the line.
        const double byteTime = 11.0 / baud;
        std::vector<double> writtenAt;
        std::size_t writes = 0;
        for (int i = 0; i < 40; ++i) {
            pacedEngine.PollOnce(instantPort);
            if (instantPort.Writes().size() == writes)
                continue;
            writes = instantPort.Writes().size();
            writtenAt.push_back(std::chrono::duration<double>(lineClock.Now().time_since_epoch()).count());
        }
        ASSERT_TRUE(pacedEngine.IsSlotConnected(0) && pacedEngine.IsSlotConnected(3));
        ASSERT_GE(writtenAt.size(), 30u);
        // A CLM poll and a CLM reply are two bytes each: four byte times at least from one poll to the next,
        // and while neither side has anything to say, the reply read's interval time-out behind them.
        const double restSeconds = PCCPTiming::FromBaud(baud).readIntervalMs / 1000.0;
        for (std::size_t i = 3; i < writtenAt.size(); ++i)
            EXPECT_GE(writtenAt[i] - writtenAt[i - 1], (4 * byteTime + restSeconds) * 0.999) << "poll " << i;
    }
}

TEST_F(PCCPEnginePollTest, ControllerThatNeverAnswersIsLostAfterThreePollsWithoutBeingReported)
{
    engine.EnableSlot(3, true);
    Poll(2);
    EXPECT_EQ(engine.Slot(3).State(), SlotSynchronizing);
    Poll();
    EXPECT_EQ(engine.Slot(3).State(), SlotLost);
    EXPECT_FALSE(engine.IsSlotConnected(3));
    EXPECT_TRUE(client.Events().empty());
    EXPECT_EQ(Count(3, Stat::PollTimeouts), 0u);  // never connected: silence is not a time-out
    EXPECT_EQ(Count(3, Stat::Disconnections), 0u);

    Poll(4);  // probed on and on; silence while reconnecting counts no failure
    EXPECT_EQ(engine.Slot(3).State(), SlotReconnecting);
    EXPECT_EQ(LastWrite(), (Bytes{0x87, C(3, true, false), 0x00}));
}

TEST_F(PCCPEnginePollTest, ConnectedControllerThatFallsSilentIsResynchronizedThenLost)
{
    PCCPFakeController controllers(port);
    controllers.At(0).present = true;
    engine.EnableSlot(0, true);
    Poll(2);
    ASSERT_TRUE(engine.IsSlotConnected(0));
    controllers.At(0).present = false;

    Poll(4);
    EXPECT_EQ(engine.Slot(0).State(), SlotConnected);
    Poll();
    EXPECT_EQ(engine.Slot(0).State(), SlotSynchronizing);
    EXPECT_EQ(Count(0, Stat::ReSynchronizations), 1u);
    EXPECT_TRUE(engine.IsSlotConnected(0));  // still counts as connected while re-synchronizing

    Poll(2);
    EXPECT_EQ(LastWrite(), (Bytes{0x87, C(0, true, true)}));  // synchronization CIMs now
    EXPECT_EQ(client.Events(), (std::vector<std::string>{"connected 0"}));
    Poll();
    EXPECT_EQ(engine.Slot(0).State(), SlotLost);
    EXPECT_EQ(client.Events(), (std::vector<std::string>{"connected 0", "lost 0"}));
    EXPECT_EQ(Count(0, Stat::PollTimeouts), 8u);
    EXPECT_EQ(Count(0, Stat::SyncCimsTransmitted), 3u);
    EXPECT_EQ(Count(0, Stat::Disconnections), 1u);

    // It comes back through the reconnect probing with a connection CIM.
    controllers.At(0).present = true;
    Poll(2);
    EXPECT_EQ(engine.Slot(0).State(), SlotConnected);
    EXPECT_EQ(client.Events().back(), "connected 0");
}

TEST_F(PCCPEnginePollTest, AValidReplyClearsTheFailures)
{
    ConnectScripted(0);
    for (int round = 0; round < 3; ++round) {
        port.ScriptSilence();
        port.ScriptSilence();
        port.ScriptSilence();
        port.ScriptSilence();
        port.ScriptReply(Bytes{0x85, C(0, true, false)});
        Poll(5);
    }
    EXPECT_EQ(engine.Slot(0).State(), SlotConnected);
    EXPECT_EQ(Count(0, Stat::PollTimeouts), 12u);
    EXPECT_EQ(Count(0, Stat::ReSynchronizations), 0u);
}

struct BadReply {
    const char* name;
    Bytes bytes;
    platform::LineErrors errors;
    bool purged;
};

class PCCPEngineBadReplyTest : public PCCPEngineTestFixture, public ::testing::WithParamInterface<BadReply> {};

TEST_P(PCCPEngineBadReplyTest, CountsAFailureAndPurgesWhenTheLineIsOutOfStep)
{
    ConnectScripted(0);
    const BadReply& bad = GetParam();
    port.ScriptReply({PCCPFakeChunk{bad.bytes, bad.errors}, PCCPFakeChunk{Bytes{0x55, 0x66}, {}}});
    const int purgesBefore = port.PurgeCount();
    const auto before = clock.Now();
    Poll();

    EXPECT_EQ(Count(0, Stat::InvalidPollResponses), 1u);
    EXPECT_EQ(engine.Slot(0).failures, 1);
    EXPECT_EQ(Count(0, Stat::ValidPollResponses), 1u);  // the connection answer only
    if (bad.purged) {
        EXPECT_EQ(port.PurgeCount() - purgesBefore, 2);  // before and after swallowing the rest
        // 20 byte times and a millisecond for the rest to arrive
        EXPECT_GE(clock.Now() - before, std::chrono::nanoseconds(20 * 95492 + 1'000'000));
    } else {
        EXPECT_EQ(port.PurgeCount(), purgesBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, PCCPEngineBadReplyTest,
    ::testing::Values(BadReply{"OneByte", {0x85}, {}, true},
                      BadReply{"BadControlByte", {0x85, 0x71}, {}, true},
                      BadReply{"OtherAddress", {0x85, C(1, true, false)}, {}, true},
                      BadReply{"NoStartByte", {0x82, C(0, true, false)}, {}, true},
                      BadReply{"ClmAnswerWithF", {0x85, C(0, true, true)}, {}, true},
                      BadReply{"ConnectionAnswerWhileConnected", {0x87, C(0, false, false), 0x00}, {}, true},
                      BadReply{"ParityError", {0x85, C(0, true, false)}, {.parity = true}, true},
                      BadReply{"BreakWithoutBytes", {}, {.breakSeen = true}, true}),
    [](const ::testing::TestParamInfo<BadReply>& info) { return info.param.name; });

TEST_F(PCCPEnginePollTest, LineErrorsAreCountedByKind)
{
    ConnectScripted(0);
    port.ScriptReply({PCCPFakeChunk{Bytes{0x85, C(0, true, false)}, {.parity = true, .framing = true}}});
    port.ScriptReply({PCCPFakeChunk{Bytes{0x85, C(0, true, false)}, {.overrun = true}}});
    Poll(2);
    EXPECT_EQ(Count(0, Stat::ParityErrors), 1u);
    EXPECT_EQ(Count(0, Stat::FramingErrors), 1u);
    EXPECT_EQ(Count(0, Stat::OverrunErrors), 1u);
    EXPECT_EQ(Count(0, Stat::BreakErrors), 0u);
    EXPECT_EQ(Count(0, Stat::InvalidPollResponses), 2u);
}

TEST_F(PCCPEnginePollTest, ConnectionAnswers)
{
    struct Case {
        const char* name;
        Bytes answer;
        bool connects;
    };
    const Case cases[] = {
        {"accepts", {0x87, 0x00, 0x00}, true},
        {"refuses", {0x87, 0x00, PCCPFrame::EncodeNumber(1)}, false},
        {"third byte no code word", {0x87, 0x00, 0x01}, false},
        {"toggle set", {0x87, C(0, true, false), 0x00}, false},
        {"two bytes", {0x87, 0x00}, false},
    };
    for (const Case& c : cases) {
        PCCPManualClock caseClock;
        PCCPFakeSerialPort casePort(&caseClock);
        PCCPRecordingClient caseClient;
        PCCPEngine caseEngine(&caseClient, caseClock);
        caseEngine.EnableSlot(0, true);
        casePort.ScriptReply(c.answer);
        caseEngine.PollOnce(casePort);
        EXPECT_EQ(caseEngine.Slot(0).State() == SlotConnected, c.connects) << c.name;
        EXPECT_EQ(caseEngine.GetStatistic(0, Stat::InvalidPollResponses), c.connects ? 0u : 1u) << c.name;
    }
}

TEST_F(PCCPEnginePollTest, SynchronizationRequestIsAnsweredWithSynchronizationCims)
{
    PCCPFakeController controllers(port);
    controllers.At(1).present = true;
    engine.EnableSlot(1, true);
    Poll(2);
    controllers.At(1).askSync = true;
    Poll();
    EXPECT_EQ(Count(1, Stat::SynchronizationRequests), 1u);
    EXPECT_EQ(engine.Slot(1).State(), SlotSynchronizing);
    Poll();
    EXPECT_EQ(LastWrite(), (Bytes{0x87, C(1, true, true)}));
    EXPECT_EQ(engine.Slot(1).State(), SlotConnected);
    Poll();
    EXPECT_EQ(LastWrite(), (Bytes{0x85, C(1, true, false)}));
    EXPECT_EQ(client.Events(), (std::vector<std::string>{"connected 1"}));  // no second OnConnected
}

TEST_F(PCCPEnginePollTest, SynchronizationReplyFromAnAddressNeverConnectedIsInvalid)
{
    engine.EnableSlot(0, true);
    port.ScriptReply(Bytes{0x87, C(0, true, true)});
    Poll();
    EXPECT_EQ(Count(0, Stat::InvalidPollResponses), 1u);
    EXPECT_EQ(engine.Slot(0).State(), SlotSynchronizing);
}

TEST_F(PCCPEnginePollTest, StoppingShutsIdleAddressesDownAndEndsWhenNothingIsLeft)
{
    PCCPFakeController controllers(port);
    for (int address : {0, 1, 2}) {
        controllers.At(address).present = true;
        engine.EnableSlot(address, true);
    }
    engine.EnableSlot(7, true);  // never answers
    Poll(4);
    ASSERT_TRUE(engine.IsSlotConnected(2));
    const std::size_t writesBefore = WriteCount();

    engine.RequestStop();
    Poll();
    EXPECT_EQ(engine.GetRunState(), PCCPEngine::Ended);
    EXPECT_EQ(WriteCount(), writesBefore);  // nothing left to send: no frame at all
    EXPECT_EQ(client.Events(), (std::vector<std::string>{"connected 0", "connected 1", "connected 2", "closed 0",
                                                         "closed 1", "closed 2"}));
    for (int address = 0; address < 8; ++address)
        EXPECT_EQ(engine.Slot(address).State(), SlotIdle) << address;

    Poll();  // an ended engine does nothing
    EXPECT_EQ(WriteCount(), writesBefore);
}

TEST_F(PCCPEnginePollTest, SecondStopRequestEndsAtOnce)
{
    ConnectScripted(0);
    engine.RequestStop();
    engine.RequestStop();
    Poll();
    EXPECT_EQ(engine.GetRunState(), PCCPEngine::Ended);
    EXPECT_EQ(WriteCount(), 1u);
    EXPECT_TRUE(client.Events().size() == 1);  // no shutdown callbacks on a forced end
}

TEST_F(PCCPEnginePollTest, StoppingWithoutAPortShutsEveryAddressDown)
{
    engine.EnableSlot(2, true);
    engine.RequestStop();
    engine.TakeStopRequests();
    engine.ConcludeWithoutPort();
    EXPECT_EQ(engine.GetRunState(), PCCPEngine::Ended);
    EXPECT_EQ(engine.Slot(2).State(), SlotIdle);
    EXPECT_TRUE(client.Events().empty());
}

TEST_F(PCCPEnginePollTest, OverallStatisticsIgnoreTheAddress)
{
    PCCPFakeController controllers(port);
    controllers.At(0).present = true;
    controllers.At(5).present = true;
    engine.EnableSlot(0, true);
    engine.EnableSlot(5, true);
    Poll(6);
    EXPECT_EQ(engine.GetStatistic(-1, Stat::ValidPollResponses | Stat::kOverall), 6u);
    EXPECT_EQ(engine.GetStatistic(3, Stat::ClmsTransmitted | Stat::kOverall), 4u);
    EXPECT_EQ(engine.GetStatistic(8, Stat::ClmsTransmitted), 0u);
}

TEST(PCCPEngineReadSizeTest, ReplyReadNeverExceedsTheReceiveBuffer)
{
    PCCPManualClock clock;
    PCCPFakeSerialPort port(&clock);
    PCCPRecordingClient client;
    PCCPEngine engine(&client, clock);
    engine.Configure(1, 4000000);  // half a poll time-out is about 7000 bytes at this rate
    engine.ApplyTiming(engine.GetBaud());
    engine.EnableSlot(0, true);
    port.ScriptReply(Bytes{0x87, 0x00, 0x00});
    port.ScriptReply(Bytes{0x85, C(0, true, false)});
    engine.PollOnce(port);
    engine.PollOnce(port);
    EXPECT_EQ(port.ReadSizesSeen().back(), PCCPFrame::kMaxCdmFrame);
}

}  // namespace
}  // namespace ZEL::test
