#include "SimKelvaneController.h"

#include "MasterFrames.h"

#include <gtest/gtest.h>

#include <chrono>

namespace sim::test {
namespace {

using namespace std::chrono_literals;

class SimKelvaneControllerTest : public ::testing::Test {
protected:
    // All answers to the bytes, joined in line order.
    Bytes Feed(const Bytes& bytes)
    {
        Bytes answers;
        for (const SimReply& reply : m_controller.Feed(bytes.data(), bytes.size()))
            answers.insert(answers.end(), reply.bytes.begin(), reply.bytes.end());
        return answers;
    }

    void Connect(int address)
    {
        ASSERT_EQ(Feed(ConnectionCim(address)),
                  (Bytes{0x87, PCCPFrame::EncodeControl(address, false, false), PCCPFrame::EncodeNumber(0)}));
    }

    void Faults(int address, const std::function<void(SimFaultSettings&)>& change)
    {
        m_controller.ChangeFaults(address, change);
    }

    // A controller CDM answer as the master must see it.
    static Bytes ControllerCdm(std::uint8_t start, int address, bool t, const Bytes& payload)
    {
        Bytes frame = CdmHeader(start, address, t);
        const Bytes body = PCCPFrame::BuildBody(payload.data(), payload.size());
        frame.insert(frame.end(), body.begin(), body.end());
        return frame;
    }

    SimKelvaneController m_controller{{0, 3}};
};

TEST_F(SimKelvaneControllerTest, AcceptsConnectionsAndAnswersPollsAtItsAddressesOnly)
{
    EXPECT_EQ(Feed({0x87, 0x70, 0x00}), (Bytes{0x87, 0x00, 0x00}));
    EXPECT_TRUE(m_controller.IsConnected(0));
    EXPECT_EQ(Feed(Clm(0, true)), (Bytes{0x85, 0x70}));
    Connect(3);
    EXPECT_EQ(Feed({0x85, 0x43}), (Bytes{0x85, 0x43}));

    EXPECT_TRUE(Feed(ConnectionCim(1)).empty());
    EXPECT_FALSE(m_controller.IsConnected(1));
}

TEST_F(SimKelvaneControllerTest, AnUnconnectedAddressAnswersOnlyAConnectionCim)
{
    EXPECT_TRUE(Feed(Join({Clm(0, true), SyncCim(0, true)})).empty());
    Connect(0);
}

TEST_F(SimKelvaneControllerTest, RefusedConnectionCarriesTheResultAndLeavesTheAddressUnconnected)
{
    Faults(3, [](SimFaultSettings& f) { f.SetConnectionResult(5); });
    EXPECT_EQ(Feed(ConnectionCim(3)), (Bytes{0x87, 0x33, PCCPFrame::EncodeNumber(5)}));
    EXPECT_FALSE(m_controller.IsConnected(3));
    EXPECT_TRUE(Feed(Clm(3, true)).empty());
}

// A master CDM to address 0 arrives in pieces behind polls of both addresses; the polls answered
// before its last piece carry the old toggle, the first after it the flipped one.
TEST_F(SimKelvaneControllerTest, TakesInAMasterCdmSentInPiecesBetweenPolls)
{
    Connect(0);
    Connect(3);
    const Bytes payload = {0x85, 0x80, 0x10, 0x87, 0x81};
    const Bytes cdm = MasterCdm(0x81, 0, true, payload);
    const Bytes first(cdm.begin(), cdm.begin() + 5);
    const Bytes second(cdm.begin() + 5, cdm.end());

    EXPECT_EQ(Feed(Join({Clm(3, true), first})), (Bytes{0x85, 0x43}));
    EXPECT_EQ(Feed(Join({Clm(0, true), second})), (Bytes{0x85, 0x70}));
    EXPECT_EQ(Feed(Clm(0, true)), (Bytes{0x85, PCCPFrame::EncodeControl(0, false, false)}));
    EXPECT_EQ(m_controller.WaitReceived(0, 0ms), payload);
    EXPECT_EQ(Feed(Clm(3, true)), (Bytes{0x85, 0x43})) << "the other address's toggle stays";
}

TEST_F(SimKelvaneControllerTest, AcknowledgesARepeatedMasterCdmWithoutDeliveringItTwice)
{
    Connect(0);
    const Bytes first = {1, 2, 3};
    const Bytes second = {4, 5};
    const std::uint8_t flipped = PCCPFrame::EncodeControl(0, false, false);

    Feed(MasterCdm(0x81, 0, true, first));
    EXPECT_EQ(Feed(Clm(0, true)), (Bytes{0x85, flipped}));
    Feed(MasterCdm(0x81, 0, true, first));   // our acknowledgement got lost: the same start byte again
    EXPECT_EQ(Feed(Clm(0, true)), (Bytes{0x85, flipped}));
    Feed(MasterCdm(0x83, 0, true, second));
    EXPECT_EQ(Feed(Clm(0, true)), (Bytes{0x85, 0x70}));

    EXPECT_EQ(m_controller.WaitReceived(0, 0ms), first);
    EXPECT_EQ(m_controller.WaitReceived(0, 0ms), second);
    EXPECT_FALSE(m_controller.WaitReceived(0, 0ms));
    EXPECT_EQ(m_controller.Counters(0).cdmRepeats, 1u);
}

TEST_F(SimKelvaneControllerTest, DropsAMasterCdmWithABadFcsAndKeepsItsToggle)
{
    Connect(0);
    Bytes cdm = MasterCdm(0x81, 0, true, {0x41, 0x42});
    cdm.back() ^= 0x01;
    Feed(cdm);
    EXPECT_EQ(Feed(Clm(0, true)), (Bytes{0x85, 0x70}));
    EXPECT_FALSE(m_controller.WaitReceived(0, 0ms));
    EXPECT_EQ(m_controller.Counters(0).cdmErrors, 1u);
}

// Controller CDMs are sent unstuffed in answer to CLMs and repeated until the master's toggle flips;
// the start byte alternates per CDM.
TEST_F(SimKelvaneControllerTest, SendsQueuedPayloadsUntilTheMasterAcknowledges)
{
    Connect(3);
    const Bytes first = {0x85, 0x80, 0x00};
    const Bytes second(300, 0x5A);
    ASSERT_TRUE(m_controller.Send(3, first));
    ASSERT_TRUE(m_controller.Send(3, second));

    EXPECT_EQ(Feed(Clm(3, true)), ControllerCdm(0x81, 3, true, first));
    EXPECT_EQ(Feed(Clm(3, true)), ControllerCdm(0x81, 3, true, first)) << "not acknowledged: sent again";
    EXPECT_EQ(Feed(Clm(3, false)), ControllerCdm(0x83, 3, true, second));
    EXPECT_EQ(Feed(Clm(3, true)), (Bytes{0x85, 0x43}));
    const SimStationCounters counters = m_controller.Counters(3);
    EXPECT_EQ(counters.cdmsSent, 2u);
    EXPECT_EQ(counters.cdmResends, 1u);
}

TEST_F(SimKelvaneControllerTest, StreamedPayloadIsSentAgainWheneverNothingElseIsQueued)
{
    Connect(0);
    const Bytes stream(200, 0x33);
    const Bytes queued{9};
    ASSERT_TRUE(m_controller.Stream(0, stream));
    EXPECT_EQ(Feed(Clm(0, true)), ControllerCdm(0x81, 0, true, stream));
    ASSERT_TRUE(m_controller.Send(0, queued));
    EXPECT_EQ(Feed(Clm(0, false)), ControllerCdm(0x83, 0, true, queued)) << "queued payloads go first";
    EXPECT_EQ(Feed(Clm(0, true)), ControllerCdm(0x81, 0, true, stream));
    ASSERT_TRUE(m_controller.Stream(0, {}));
    EXPECT_EQ(Feed(Clm(0, false)), (Bytes{0x85, 0x70}));
    EXPECT_EQ(m_controller.Counters(0).cdmsSent, 3u);
    EXPECT_FALSE(m_controller.Stream(0, Bytes(2001, 1)));
    EXPECT_FALSE(m_controller.Stream(5, stream));
}

TEST_F(SimKelvaneControllerTest, AStoppingMasterGetsNoNewCdm)
{
    Connect(0);
    m_controller.Send(0, {7});
    EXPECT_EQ(Feed(Clm(0, true, true)), (Bytes{0x85, 0x70}));
    EXPECT_EQ(m_controller.QueuedCount(0), 1u);
}

TEST_F(SimKelvaneControllerTest, SynchronizationAnswersWithTheOldToggleAndResetsBothDirections)
{
    Connect(0);
    Feed(MasterCdm(0x81, 0, true, {9}));
    EXPECT_EQ(Feed(SyncCim(0, true)), (Bytes{0x87, PCCPFrame::EncodeControl(0, false, true)}));
    EXPECT_EQ(Feed(Clm(0, true)), (Bytes{0x85, 0x70}));
    Feed(MasterCdm(0x81, 0, true, {10}));   // after the reset, 0x81 is a new CDM again
    EXPECT_EQ(m_controller.WaitReceived(0, 0ms), Bytes{9});
    EXPECT_EQ(m_controller.WaitReceived(0, 0ms), Bytes{10});
}

TEST_F(SimKelvaneControllerTest, ARepeatedSynchronizationIsAnsweredAsTheFirstUntilTheMasterSendsAnythingElse)
{
    // The master missed our first answer (it came after its time-out) and asks again. Were the repeat
    // answered with the toggle of the reset link, the master would take its last CDM for lost and send it
    // again with the reset start byte, which the reset controller takes in as new: a doubled piece.
    Connect(0);
    Feed(MasterCdm(0x81, 0, true, {9}));
    const Bytes arrived = {0x87, PCCPFrame::EncodeControl(0, false, true)};
    EXPECT_EQ(Feed(SyncCim(0, true)), arrived);
    EXPECT_EQ(Feed(SyncCim(0, true)), arrived) << "second synchronization CIM";
    EXPECT_EQ(Feed(SyncCim(0, true)), arrived) << "third synchronization CIM";

    // The master, told that its CDM arrived, goes on with the next one under the reset start byte.
    EXPECT_EQ(Feed(Clm(0, true)), (Bytes{0x85, 0x70}));
    Feed(MasterCdm(0x81, 0, true, {10}));
    EXPECT_EQ(m_controller.WaitReceived(0, 0ms), Bytes{9});
    EXPECT_EQ(m_controller.WaitReceived(0, 0ms), Bytes{10});
    EXPECT_EQ(m_controller.WaitReceived(0, 0ms), std::nullopt) << "nothing doubled";

    // A later synchronization tells the state of its own time.
    EXPECT_EQ(Feed(SyncCim(0, true)), arrived);
    Feed(Clm(0, true));
    EXPECT_EQ(Feed(SyncCim(0, true)), (Bytes{0x87, PCCPFrame::EncodeControl(0, true, true)}));
}

TEST_F(SimKelvaneControllerTest, CountedFaultsSpoilTheNextFramesAndWearOff)
{
    const Bytes payload = {0x11, 0x22, 0x33};
    struct Case {
        const char* name;
        std::function<void(SimFaultSettings&)> inject;
        Bytes firstAnswer;
    };
    Bytes badFcs = ControllerCdm(0x81, 0, true, payload);
    badFcs.back() ^= 0xFF;
    const Case cases[] = {
        {"bad FCS", [](SimFaultSettings& f) { f.InjectBadFcs(1); }, badFcs},
        {"wrong start byte", [](SimFaultSettings& f) { f.InjectWrongStartByte(1); },
         ControllerCdm(0x83, 0, true, payload)},
        {"synchronization request", [](SimFaultSettings& f) { f.RequestSynchronization(); },
         {0x87, PCCPFrame::EncodeControl(0, true, true)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimKelvaneController controller({0});
        controller.ChangeFaults(0, c.inject);
        auto feed = [&](const Bytes& bytes) {
            const auto replies = controller.Feed(bytes.data(), bytes.size());
            return replies.empty() ? Bytes{} : replies.front().bytes;
        };
        feed(ConnectionCim(0));
        controller.Send(0, payload);
        EXPECT_EQ(feed(Clm(0, true)), c.firstAnswer);
        EXPECT_EQ(feed(Clm(0, true)), ControllerCdm(0x81, 0, true, payload));
    }
}

// A withheld acknowledgement stays due: each spoiled answer carries the old toggle until the faults
// are used up, and a repeat of the CDM is then acknowledged.
TEST_F(SimKelvaneControllerTest, WrongToggleWithholdsTheAcknowledgementOfAMasterCdm)
{
    Connect(0);
    Faults(0, [](SimFaultSettings& f) { f.InjectWrongToggle(2); });
    const std::uint8_t flipped = PCCPFrame::EncodeControl(0, false, false);
    EXPECT_EQ(Feed(Clm(0, true)), (Bytes{0x85, 0x70})) << "nothing to acknowledge: the fault waits";
    Feed(MasterCdm(0x81, 0, true, {1}));
    EXPECT_EQ(Feed(Clm(0, true)), (Bytes{0x85, 0x70}));
    EXPECT_EQ(Feed(Clm(0, true)), (Bytes{0x85, 0x70}));
    Feed(MasterCdm(0x81, 0, true, {1}));
    EXPECT_EQ(Feed(Clm(0, true)), (Bytes{0x85, flipped}));
    EXPECT_EQ(m_controller.WaitReceived(0, 0ms), Bytes{1});
    EXPECT_FALSE(m_controller.WaitReceived(0, 0ms));
}

TEST_F(SimKelvaneControllerTest, SilenceAnswersNothingUntilLiftedAndThenTakesAReconnection)
{
    Connect(3);
    Faults(3, [](SimFaultSettings& f) { f.SetSilent(true); });
    EXPECT_TRUE(Feed(Join({Clm(3, true), SyncCim(3, true), ConnectionCim(3), MasterCdm(0x81, 3, true, {1})})).empty());
    EXPECT_FALSE(m_controller.WaitReceived(3, 0ms));
    Faults(3, [](SimFaultSettings& f) { f.SetSilent(false); });
    Connect(3);
    EXPECT_EQ(Feed(Clm(3, true)), (Bytes{0x85, 0x43}));
}

TEST_F(SimKelvaneControllerTest, RefusesPayloadsOutsideTheCdmLimits)
{
    EXPECT_FALSE(m_controller.Send(0, {}));
    EXPECT_FALSE(m_controller.Send(0, Bytes(2001, 1)));
    EXPECT_FALSE(m_controller.Send(5, {1}));
    EXPECT_TRUE(m_controller.Send(0, Bytes(2000, 1)));
}

}  // namespace
}  // namespace sim::test
