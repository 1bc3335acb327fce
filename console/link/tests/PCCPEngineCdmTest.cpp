// CDMs in both directions: staging, pieces behind the polls, acknowledgement and resends, and the
// checks of the controllers' CDMs.
#include "PCCPEngineTestFixture.h"
#include "PCCPFakeController.h"

#include <numeric>

namespace ZEL::test {
namespace {

// The reply T that acknowledges the first CDM of a fresh link (the transmit toggle flips 1 -> 0),
// and the one that does not.
const Bytes kAck{0x85, 0x00};
const Bytes kNoAck{0x85, 0x70};

Bytes StuffedBody(const Bytes& payload)
{
    const Bytes body = PCCPFrame::BuildBody(payload.data(), payload.size());
    Bytes stuffed;
    PCCPFrame::Stuff(body.data(), body.size(), stuffed);
    return stuffed;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class PCCPEngineCdmTest : public PCCPEngineTestFixture {
protected:
    // Connects address 0 and writes one CDM with the given payload behind its first CLM.
    void ConnectAndWrite(const Bytes& payload)
    {
        ConnectScripted(0);
        client.QueuePayload(0, payload);
        port.ScriptReply(kNoAck);  // the reply to the poll that carried the CDM acknowledges nothing yet
        Poll();
        ASSERT_EQ(LastWrite(), Concat({{0x85, 0x70, 0x81, 0x70}, StuffedBody(payload)}));
    }
};

TEST_F(PCCPEngineCdmTest, FirstCdmGoesOutBehindThePollInOneWrite)
{
    ConnectScripted(0);
    client.QueuePayload(0, {0x85});
    port.ScriptReply(kNoAck);
    Poll();
    // The worked example: the payload byte 0x85 is escaped.
    EXPECT_EQ(LastWrite(), (Bytes{0x85, 0x70, 0x81, 0x70, 0x01, 0x80, 0x05, 0x3A, 0xC5}));
    EXPECT_EQ(Count(0, Stat::TransmittedCdms), 1u);
    EXPECT_EQ(Count(0, Stat::TransmittedCdmBytes), 1u);
    EXPECT_EQ(Count(0, Stat::TransmittedCdmBytesTotal), 5u);
}

struct AckCase {
    const char* name;
    std::vector<Bytes> replies;  // after the write of the CDM
    std::uint32_t immediate, firstTime, secondTime, firstResends;
    bool done;
};

class PCCPEngineAckTest : public PCCPEngineCdmTest, public ::testing::WithParamInterface<AckCase> {};

TEST_P(PCCPEngineAckTest, CountsHowTheCdmWasAcknowledged)
{
    const AckCase& c = GetParam();
    ConnectAndWrite({1, 2, 3});
    for (const Bytes& reply : c.replies) {
        port.ScriptReply(reply);
        Poll();
    }
    EXPECT_EQ(Count(0, Stat::ImmediateAcknowledgements), c.immediate);
    EXPECT_EQ(Count(0, Stat::FirstTimeAcknowledgements), c.firstTime);
    EXPECT_EQ(Count(0, Stat::SecondTimeAcknowledgements), c.secondTime);
    EXPECT_EQ(Count(0, Stat::TransmittedFirstResends), c.firstResends);
    const auto events = client.Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "done 0"), c.done ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, PCCPEngineAckTest,
    ::testing::Values(AckCase{"FirstReply", {kAck}, 1, 1, 0, 0, true},
                      AckCase{"SecondReply", {kNoAck, kAck}, 0, 0, 1, 0, true},
                      AckCase{"Unacknowledged", {kNoAck, kNoAck}, 0, 0, 0, 0, false},
                      // resent behind the next poll, then acknowledged by the first reply after it
                      AckCase{"FirstReplyAfterResend", {kNoAck, kNoAck, kNoAck, kAck}, 0, 1, 0, 1, true}),
    [](const ::testing::TestParamInfo<AckCase>& info) { return info.param.name; });

TEST_F(PCCPEngineCdmTest, UnacknowledgedCdmIsResentWithTheSameStartByte)
{
    const Bytes payload{9, 8, 7};
    ConnectAndWrite(payload);
    port.ScriptReply(kNoAck);
    port.ScriptReply(kNoAck);
    Poll(2);
    port.ScriptReply(kNoAck);
    Poll();
    EXPECT_EQ(LastWrite(), Concat({{0x85, 0x70, 0x81, 0x70}, StuffedBody(payload)}));
    EXPECT_EQ(Count(0, Stat::TransmittedCdms), 1u);  // a resend is no new CDM
    EXPECT_EQ(Count(0, Stat::TransmittedFirstResends), 1u);
}

TEST_F(PCCPEngineCdmTest, AcknowledgedCdmFlipsTheStartByteOfTheNext)
{
    ConnectAndWrite({1});
    client.QueuePayload(0, {2});
    port.ScriptReply(kAck);
    Poll();
    port.ScriptReply(kAck);  // the reply to the poll carrying the second CDM still shows T = 0
    Poll();
    EXPECT_EQ(LastWrite(), Concat({{0x85, 0x70, 0x83, 0x70}, StuffedBody({2})}));
    port.ScriptReply(Bytes{0x85, 0x70});  // T back to 1: acknowledges the second
    Poll();
    EXPECT_EQ(Count(0, Stat::FirstTimeAcknowledgements), 2u);
    EXPECT_EQ(Count(0, Stat::ImmediateAcknowledgements), 2u);
}

TEST_F(PCCPEngineCdmTest, CdmUnacknowledgedAfterTwoResendsFailsAndResynchronizes)
{
    ConnectAndWrite({5});
    for (int sending = 0; sending < 3; ++sending) {
        port.ScriptReply(kNoAck);
        port.ScriptReply(kNoAck);
        Poll(2);
        if (sending < 2) {
            port.ScriptReply(kNoAck);
            Poll();  // the resend
        }
    }
    EXPECT_EQ(Count(0, Stat::TransmittedFirstResends), 1u);
    EXPECT_EQ(Count(0, Stat::TransmittedSecondResends), 1u);
    EXPECT_EQ(Count(0, Stat::TransmittedCdmFailures), 1u);
    EXPECT_EQ(Count(0, Stat::ReSynchronizations), 0u);
    EXPECT_EQ(engine.Slot(0).State(), SlotSynchronizing);

    // The synchronization completes; the CDM, still staged, goes out again with fresh toggles.
    port.ScriptReply(Bytes{0x87, C(0, true, true)});
    Poll();
    EXPECT_EQ(LastWrite(), (Bytes{0x87, C(0, true, true)}));
    EXPECT_EQ(engine.Slot(0).State(), SlotConnected);
    port.ScriptReply(kNoAck);
    Poll();
    EXPECT_EQ(LastWrite(), Concat({{0x85, 0x70, 0x81, 0x70}, StuffedBody({5})}));
    EXPECT_EQ(Count(0, Stat::TransmittedCdms), 1u);
}

TEST_F(PCCPEngineCdmTest, CompletedSynchronizationDecidesAboutTheCdmAwaitingAcknowledgement)
{
    struct Case {
        bool t;
        bool delivered;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        PCCPManualClock caseClock;
        PCCPFakeSerialPort casePort(&caseClock);
        PCCPRecordingClient caseClient;
        PCCPEngine caseEngine(&caseClient, caseClock);
        caseEngine.EnableSlot(0, true);
        casePort.ScriptReply(Bytes{0x87, 0x00, 0x00});
        caseClient.QueuePayload(0, {1, 2});
        casePort.ScriptReply(kNoAck);                      // CDM written behind this poll
        casePort.ScriptReply(Bytes{0x87, C(0, c.t, true)});  // the controller asks to synchronize
        casePort.ScriptReply(Bytes{0x87, C(0, c.t, true)});  // and answers our synchronization CIM
        for (int i = 0; i < 4; ++i)
            caseEngine.PollOnce(casePort);
        const auto events = caseClient.Events();
        EXPECT_EQ(std::count(events.begin(), events.end(), "done 0"), c.delivered ? 1 : 0) << c.t;
        EXPECT_EQ(caseEngine.GetStatistic(0, Stat::InvalidCdmAcknowledgements), c.delivered ? 0u : 1u) << c.t;
        EXPECT_EQ(caseEngine.Slot(0).State(), SlotConnected);
        EXPECT_EQ(caseEngine.Slot(0).HasStagedCdm(), !c.delivered);
    }
}

TEST_F(PCCPEngineCdmTest, LostAddressDropsItsStagedCdmWithoutReportingItDone)
{
    ConnectAndWrite({1, 2, 3});
    for (int i = 0; i < 8; ++i)
        port.ScriptSilence();
    Poll(8);
    EXPECT_EQ(engine.Slot(0).State(), SlotLost);
    EXPECT_FALSE(engine.Slot(0).HasStagedCdm());
    EXPECT_EQ(engine.Slot(0).StagingCapacity(), 0u);
    EXPECT_EQ(client.Events(), (std::vector<std::string>{"connected 0", "lost 0"}));
}

class PCCPEngineLargeCdmTest : public PCCPEngineTestFixture {
protected:
    PCCPEngineLargeCdmTest() : PCCPEngineTestFixture(460800) {}  // fast enough for 2000-byte payloads
};

TEST_F(PCCPEngineLargeCdmTest, LargeCdmGoesOutInPiecesOfAtMost1000BytesBehindThePolls)
{
    PCCPFakeController controllers(port);
    controllers.At(0).present = true;
    controllers.At(1).present = true;
    engine.EnableSlot(0, true);
    engine.EnableSlot(1, true);
    Poll(2);
    const Bytes payload(2000, 0x85);  // every byte escaped: the stuffed body is 4004 bytes
    ASSERT_EQ(StuffedBody(payload).size(), 4004u);
    client.QueuePayload(1, payload);

    const std::size_t first = WriteCount();
    Poll(5);
    const auto writes = port.Writes();
    std::vector<std::size_t> sizes;
    std::vector<int> polled;
    for (std::size_t i = first; i < writes.size(); ++i) {
        sizes.push_back(writes[i].size());
        polled.push_back(PolledAddress(writes[i]));
    }
    // Poll (2) + header (2) + 996, then full pieces, then the rest in two halves rather than a
    // full piece and a short tail.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1000, 1000, 1000, 508, 508}));
    EXPECT_EQ(polled, (std::vector<int>{0, 1, 0, 1, 0}));  // the CDM for 1 rides behind polls of 0 too
    EXPECT_EQ(writes[first][2], 0x81);
    EXPECT_EQ(writes[first][3], C(1, true, false));

    Poll(2);  // the next reply of address 1 acknowledges
    ASSERT_EQ(controllers.At(1).received.size(), 1u);
    EXPECT_EQ(controllers.At(1).received[0], payload);
    EXPECT_EQ(Count(1, Stat::TransmittedCdmBytesTotal), 4004u);
    EXPECT_EQ(Count(1, Stat::TransmittedCdmLargest), 2000u);
    EXPECT_EQ(Count(1, Stat::FirstTimeAcknowledgements), 1u);
}

// While pieces of a CDM are still going out, no reply can acknowledge it: one that shows the flipped
// transmit toggle is counted, nothing is purged, and the CDM goes on and is acknowledged as usual.
TEST_F(PCCPEngineLargeCdmTest, ReplyShowingTheFlippedToggleWhileTheCdmGoesOutIsAnInvalidAcknowledgement)
{
    const Bytes clmNoAck{0x85, C(0, true, false)};
    const Bytes clmFlipped{0x85, C(0, false, false)};
    for (int flipped = 0; flipped < 3; ++flipped) {
        PCCPManualClock caseClock;
        PCCPFakeSerialPort casePort(&caseClock);
        PCCPRecordingClient caseClient;
        PCCPEngine caseEngine(&caseClient, caseClock);
        caseEngine.Configure(1, 460800);
        caseEngine.ApplyTiming(caseEngine.GetBaud());
        casePort.Configure(platform::LineSettings{.baud = 460800});
        caseEngine.EnableSlot(0, true);
        casePort.ScriptReply(Bytes{0x87, 0x00, 0x00});
        caseEngine.PollOnce(casePort);
        const int purges = casePort.PurgeCount();
        caseClient.QueuePayload(0, Bytes(2000, 0x11));   // three pieces behind three polls
        for (int poll = 0; poll < 3; ++poll) {
            casePort.ScriptReply(poll == flipped ? clmFlipped : clmNoAck);
            caseEngine.PollOnce(casePort);
        }
        ASSERT_EQ(casePort.Writes().back().size(), 506u) << "the third write carries the last piece";
        casePort.ScriptReply(clmFlipped);   // the first reply after the last byte acknowledges
        caseEngine.PollOnce(casePort);

        EXPECT_EQ(caseEngine.GetStatistic(0, Stat::InvalidCdmAcknowledgements), 1u) << flipped;
        EXPECT_EQ(casePort.PurgeCount(), purges) << flipped;
        EXPECT_EQ(caseEngine.GetStatistic(0, Stat::InvalidPollResponses), 0u) << flipped;
        EXPECT_EQ(caseEngine.GetStatistic(0, Stat::FirstTimeAcknowledgements), 1u) << flipped;
        EXPECT_EQ(caseEngine.Slot(0).State(), SlotConnected) << flipped;
        const auto events = caseClient.Events();
        EXPECT_EQ(std::count(events.begin(), events.end(), "done 0"), 1) << flipped;
    }
}

TEST_F(PCCPEngineLargeCdmTest, PayloadIsLimitedToTheLineTimeOf50Milliseconds)
{
    PCCPManualClock slowClock;
    PCCPFakeSerialPort slowPort(&slowClock);
    PCCPRecordingClient slowClient;
    PCCPEngine slow(&slowClient, slowClock);
    slow.Configure(1, 115200);
    slow.ApplyTiming(slow.GetBaud());
    slow.EnableSlot(0, true);
    slowPort.ScriptReply(Bytes{0x87, 0x00, 0x00});
    slowClient.QueuePayload(0, Bytes(1000, 0x11));
    slow.PollOnce(slowPort);
    slow.PollOnce(slowPort);
    EXPECT_EQ(slow.GetStatistic(0, Stat::TransmittedCdmBytes), 523u);
}

TEST_F(PCCPEngineCdmTest, ReplyTimeOutWaitsForTheBytesStillQueuedAheadOfThePoll)
{
    port.writesTakeLineTime = false;  // as a real port: the write returns before the line has sent it
    ConnectScripted(0);
    clock.Advance(std::chrono::milliseconds(1));  // the connection CIM is out
    client.QueuePayload(0, Bytes(523, 0x11));
    port.ScriptReply(kNoAck);
    port.ScriptReply(kNoAck);
    Poll(2);
    ASSERT_EQ(port.Writes()[1].size(), 531u);  // 51 ms of line time at 115200 baud
    EXPECT_EQ(port.ReadTimeoutsSeen()[1].firstByteMs, 40);
    EXPECT_EQ(port.ReadTimeoutsSeen()[2].firstByteMs, 40 + 51);
}

TEST_F(PCCPEngineCdmTest, ReplyThatCameSoonerThanTheLineAllowsBringsTheLineTimeBack)
{
    // A pseudo-terminal passes bytes faster than the baud rate: the reply to a poll queued behind a
    // CDM arrives at once, so the line is free and the next time-out must not wait for it again.
    port.writesTakeLineTime = false;
    ConnectScripted(0);
    clock.Advance(std::chrono::milliseconds(1));
    client.QueuePayload(0, Bytes(523, 0x11));
    port.ScriptReply(kNoAck);
    port.ScriptReply(kAck);
    port.ScriptReply(kNoAck);
    Poll(3);
    ASSERT_GE(port.ReadTimeoutsSeen().size(), 4u);
    EXPECT_EQ(port.ReadTimeoutsSeen()[2].firstByteMs, 40 + 51);  // the CDM may still be on the line
    EXPECT_EQ(port.ReadTimeoutsSeen()[3].firstByteMs, 40);       // the answered poll proved it was not
}

TEST_F(PCCPEngineCdmTest, StoppingFinishesTheStagedCdmWithFlaggedClms)
{
    PCCPFakeController controllers(port);
    controllers.At(0).present = true;
    controllers.At(0).acknowledges = false;
    controllers.At(3).present = true;
    engine.EnableSlot(0, true);
    engine.EnableSlot(3, true);
    Poll(2);
    client.QueuePayload(0, {4, 4});
    client.QueuePayload(3, {3});
    Poll(2);  // 0's CDM behind the poll of 0, then 3's behind the poll of 3
    ASSERT_TRUE(engine.Slot(0).HasStagedCdm());
    controllers.At(3).present = false;  // 3's CDM will never be acknowledged either

    engine.RequestStop();
    controllers.At(0).acknowledges = true;  // takes the resend
    const std::size_t before = WriteCount();
    for (int i = 0; i < 20 && engine.GetRunState() != PCCPEngine::Ended; ++i)
        Poll();
    EXPECT_EQ(engine.GetRunState(), PCCPEngine::Ended);

    const auto writes = port.Writes();
    for (std::size_t i = before; i < writes.size(); ++i) {
        EXPECT_EQ(writes[i][0], 0x85) << "write " << i;  // no CIMs while stopping
        PCCPFrame::Control control;
        ASSERT_TRUE(PCCPFrame::DecodeControl(writes[i][1], control));
        EXPECT_TRUE(control.f) << "write " << i;
    }
    ASSERT_EQ(controllers.At(0).received.size(), 1u);
    const auto events = client.Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "done 0"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "done 3"), 0);
    EXPECT_EQ(events.back() == "closed 0" || events.back() == "closed 3", true);
    EXPECT_EQ(std::count(events.begin(), events.end(), "closed 0"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "closed 3"), 1);
    EXPECT_EQ(Count(0, Stat::TransmittedCdms), 1u);  // nothing new staged while stopping
}

// ---- CDMs from the controllers ---------------------------------------------------------------

Bytes ControllerCdm(std::uint8_t start, bool t, const Bytes& payload)
{
    return Concat({{start, C(0, t, false)}, PCCPFrame::BuildBody(payload.data(), payload.size())});
}

TEST_F(PCCPEngineCdmTest, GoodCdmIsDeliveredAndFlipsTheReceiveToggle)
{
    ConnectScripted(0);
    const Bytes payload{0x81, 0x83, 0x85, 0x87, 0x80};  // controller CDMs are not stuffed
    port.ScriptReply(ControllerCdm(0x81, true, payload));
    port.ScriptReply(kNoAck);
    Poll(2);
    EXPECT_EQ(client.Received(), (std::vector<Bytes>{payload}));
    EXPECT_EQ(LastWrite(), (Bytes{0x85, C(0, false, false)}));  // the next frame tells the controller
    EXPECT_EQ(Count(0, Stat::ReceivedCdms), 1u);
    EXPECT_EQ(Count(0, Stat::ReceivedCdmBytes), 5u);
    EXPECT_EQ(Count(0, Stat::ReceivedCdmBytesTotal), 8u);
    EXPECT_EQ(Count(0, Stat::ReceivedCdmLargest), 5u);
    EXPECT_EQ(Count(0, Stat::ReceivedCdmAverage), 5u);
}

TEST_F(PCCPEngineCdmTest, CdmSplitAcrossReadsIsCompletedByABodyRead)
{
    ConnectScripted(0);
    const Bytes payload(300, 0x42);
    const Bytes frame = ControllerCdm(0x81, true, payload);
    const Bytes head(frame.begin(), frame.begin() + 50);
    const Bytes tail(frame.begin() + 50, frame.end());
    // Line errors on the body read are counted only; the FCS judges the bytes.
    port.ScriptReply({PCCPFakeChunk{head, {}}, PCCPFakeChunk{tail, {.framing = true}}});
    Poll();
    EXPECT_EQ(client.Received(), (std::vector<Bytes>{payload}));
    EXPECT_EQ(Count(0, Stat::FramingErrors), 1u);
    EXPECT_EQ(Count(0, Stat::InvalidPollResponses), 0u);
    EXPECT_EQ(port.ReadSizesSeen().back(), frame.size() - 50);  // exactly the missing count
}

struct BadCdm {
    const char* name;
    Bytes reply;
    Stat::Id counter;
};

class PCCPEngineBadCdmTest : public PCCPEngineCdmTest, public ::testing::WithParamInterface<BadCdm> {};

TEST_P(PCCPEngineBadCdmTest, IsCountedAndDroppedWithoutMovingTheToggles)
{
    ConnectScripted(0);
    const int purgesBefore = port.PurgeCount();
    port.ScriptReply(GetParam().reply);
    port.ScriptReply(kNoAck);
    Poll(2);
    EXPECT_TRUE(client.Received().empty());
    EXPECT_EQ(Count(0, GetParam().counter), 1u);
    EXPECT_EQ(engine.Slot(0).failures, 0);  // the next valid reply cleared it
    EXPECT_EQ(Count(0, Stat::ValidPollResponses), 2u);
    EXPECT_EQ(LastWrite(), (Bytes{0x85, C(0, true, false)}));  // still the old receive toggle
    EXPECT_EQ(engine.Slot(0).receiveStart, 0x81);
    if (GetParam().counter == Stat::ReceivedCrcErrors) {
        EXPECT_EQ(port.PurgeCount(), purgesBefore);  // the frame came whole: the line is in step
    }
}

Bytes WithBadFcs()
{
    Bytes frame = ControllerCdm(0x81, true, {1, 2, 3});
    frame.back() ^= 0x01;
    return frame;
}

INSTANTIATE_TEST_SUITE_P(
    Replies, PCCPEngineBadCdmTest,
    ::testing::Values(BadCdm{"WrongStartByte", ControllerCdm(0x83, true, {1}), Stat::InvalidCdmResponses},
                      BadCdm{"BadFcs", WithBadFcs(), Stat::ReceivedCrcErrors},
                      BadCdm{"LengthZero", {0x81, C(0, true, false), 0x00, 0x00, 0x00}, Stat::ReceivedPacketSizeErrors},
                      BadCdm{"LengthAbove2000", {0x81, C(0, true, false), 0xD1, 0x0F, 0, 0}, Stat::ReceivedPacketSizeErrors},
                      BadCdm{"NoBodyByte", {0x81, C(0, true, false)}, Stat::ReceivedPacketSizeErrors},
                      BadCdm{"Truncated", {0x81, C(0, true, false), 0x05, 1, 2}, Stat::ReceivedPacketErrors}),
    [](const ::testing::TestParamInfo<BadCdm>& info) { return info.param.name; });

TEST_F(PCCPEngineCdmTest, RepeatedCdmIsAnInvalidCdmResponse)
{
    ConnectScripted(0);
    const Bytes frame = ControllerCdm(0x81, true, {7});
    port.ScriptReply(frame);
    port.ScriptReply(Concat({{0x81, C(0, false, false)}, PCCPFrame::BuildBody(Bytes{7}.data(), 1)}));
    Poll(2);
    EXPECT_EQ(client.Received().size(), 1u);
    EXPECT_EQ(Count(0, Stat::InvalidCdmResponses), 1u);
    EXPECT_EQ(engine.Slot(0).receiveStart, 0x83);
    EXPECT_FALSE(engine.Slot(0).receiveToggle);
}

// The controller's CDM acknowledges ours in its control byte: the next CDM goes out while the rest of
// that reply is still arriving, before any further poll.
TEST_F(PCCPEngineCdmTest, NextCdmGoesOutWhileTheAcknowledgingReplyIsRead)
{
    const Bytes first{1, 2, 3};
    const Bytes second{4, 5};
    ConnectAndWrite(first);
    port.ScriptReply(kNoAck);
    Poll();   // a poll alone: the CDM awaits its acknowledgement
    client.QueuePayload(0, second);
    const Bytes payload(300, 0x42);
    const Bytes frame = ControllerCdm(0x81, false, payload);   // T = 0 acknowledges the first CDM
    port.ScriptReply({PCCPFakeChunk{Bytes(frame.begin(), frame.begin() + 10), {}},
                      PCCPFakeChunk{Bytes(frame.begin() + 10, frame.end()), {}}});
    const std::size_t before = WriteCount();
    Poll();
    ASSERT_EQ(WriteCount(), before + 2);
    // The other start byte, and still the old receive toggle: the reply was not whole yet.
    EXPECT_EQ(LastWrite(), Concat({{0x83, 0x70}, StuffedBody(second)}));
    EXPECT_EQ(client.Received(), (std::vector<Bytes>{payload}));

    port.ScriptReply(Bytes{0x85, C(0, true, false)});   // T back to 1: acknowledges the second
    Poll();
    EXPECT_EQ(port.Writes()[before + 2], (Bytes{0x85, C(0, false, false)})) << "a poll alone, new receive toggle";
    EXPECT_EQ(Count(0, Stat::FirstTimeAcknowledgements), 1u);
    EXPECT_EQ(Count(0, Stat::SecondTimeAcknowledgements), 1u);
    const auto events = client.Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "done 0"), 2);
}

TEST_F(PCCPEngineCdmTest, CdmExchangeInBothDirectionsWithAController)
{
    PCCPFakeController controllers(port);
    controllers.At(0).present = true;
    engine.EnableSlot(0, true);
    Poll();
    for (int i = 0; i < 5; ++i) {
        client.QueuePayload(0, Bytes(static_cast<std::size_t>(10 + i), static_cast<std::uint8_t>(0x80 + i)));
        controllers.At(0).outgoing.push_back(Bytes(static_cast<std::size_t>(20 + i), static_cast<std::uint8_t>(i)));
    }
    Poll(20);
    EXPECT_EQ(controllers.At(0).received.size(), 5u);
    EXPECT_EQ(client.Received().size(), 5u);
    EXPECT_TRUE(controllers.At(0).outgoing.empty());
    EXPECT_EQ(Count(0, Stat::TransmittedCdms), 5u);
    EXPECT_EQ(Count(0, Stat::TransmittedCdmAverage), 12u);  // (10 + 11 + 12 + 13 + 14) / 5
    EXPECT_EQ(Count(0, Stat::ReceivedCdmAverage), 22u);
    EXPECT_EQ(engine.GetStatistic(0, Stat::TransmittedCdmAverage | Stat::kOverall), 1u);  // 12 / 8
    EXPECT_EQ(engine.GetStatistic(0, Stat::ReceivedCdmAverage | Stat::kOverall), 2u);     // 22 / 8
    EXPECT_EQ(Count(0, Stat::InvalidPollResponses), 0u);
    EXPECT_EQ(Count(0, Stat::TransmittedFirstResends) + Count(0, Stat::TransmittedSecondResends), 0u);
}

}  // namespace
}  // namespace ZEL::test
