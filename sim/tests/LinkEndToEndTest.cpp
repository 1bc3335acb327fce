// The real master station (engine, comms thread, termios port) against the simulated controller on a
// pseudo-terminal.

#include "KelvaneSimulator.h"
#include "PCCPPort.h"
#include "PCCPStatistics.h"
#include "RecordingLinkClient.h"
#include "TermiosSerialPort.h"
#include "MachineLoad.h"
#include "PollUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

namespace sim::test {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using Stat = ZEL::PCCPStatistics;
using Clock = std::chrono::steady_clock;

constexpr auto kPatience = 10s;

// Every byte value turns up, the stuffed ones included.
Bytes Pattern(std::size_t size, int seed)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 131 + static_cast<std::size_t>(seed));
    return bytes;
}

// How many read calls a thread of this process has made, whatever they returned; -1 when the kernel
// keeps no count. Unlike the thread's context switches, which also count the kernel's own lock waits on a
// busy machine, this depends only on what the thread asked for.
long ReadCalls(int thread)
{
    std::ifstream io("/proc/self/task/" + std::to_string(thread) + "/io");
    const std::string key = "syscr:";
    for (std::string line; std::getline(io, line);)
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    return -1;
}

std::vector<Bytes> Split(const Bytes& whole, std::size_t piece)
{
    std::vector<Bytes> pieces;
    for (std::size_t at = 0; at < whole.size(); at += piece)
        pieces.emplace_back(whole.begin() + static_cast<std::ptrdiff_t>(at),
                            whole.begin() + static_cast<std::ptrdiff_t>(std::min(whole.size(), at + piece)));
    return pieces;
}

class LinkEndToEnd : public ::testing::Test {
protected:
    // The simulator answers at `addresses` (paced at `pacedBaud` when not 0); the master runs at `baud`
    // with the same addresses switched on.
    void StartLink(const std::vector<int>& addresses, int baud, int pacedBaud = 0)
    {
        m_port.reset();
        m_sim = std::make_unique<KelvaneSimulator>(addresses, pacedBaud);
        m_client = std::make_unique<RecordingLinkClient>();
        ASSERT_TRUE(m_sim->Start()) << m_sim->LastError();
        ZEL::PCCPPortServices services;
        services.openPort = [device = m_sim->DevicePath()](int, std::uint32_t& error) {
            auto port = std::make_unique<platform::TermiosSerialPort>();
            if (!port->Open(device)) {
                error = port->LastError();
                return std::unique_ptr<platform::ISerialPort>();
            }
            return std::unique_ptr<platform::ISerialPort>(std::move(port));
        };
        m_port = std::make_unique<ZEL::PCCPPort>(m_client.get(), services);
        m_port->Configure(1, baud);
        ASSERT_TRUE(m_port->Open()) << m_port->GetLastError();
        for (const int address : addresses)
            m_port->EnableSlot(address, true);
    }

    void WaitConnected(const std::vector<int>& addresses)
    {
        for (const int address : addresses)
            ASSERT_TRUE(m_client->WaitForConnections(address, 1, kPatience)) << "address " << address;
    }

    std::uint32_t Statistic(int address, Stat::Id id) const { return m_port->GetStatistic(address, id); }

    // Counters change without a callback: look again until the count is reached.
    bool WaitForStatistic(int address, Stat::Id id, std::uint32_t atLeast)
    {
        return platform::PollUntil([&] { return Statistic(address, id) >= atLeast; }, platform::LoadScaled(kPatience),
                                   5ms);
    }

    SimKelvaneController& Controller() { return m_sim->Controller(); }

    // The payloads the simulator received at an address, joined.
    Bytes ReceivedBySimulator(int address, std::size_t count)
    {
        Bytes joined;
        for (std::size_t i = 0; i < count; ++i) {
            const auto payload = Controller().WaitReceived(address, kPatience);
            if (!payload)
                break;
            joined.insert(joined.end(), payload->begin(), payload->end());
        }
        return joined;
    }

    // Declared first, destroyed last: the port stops its comms thread before the client goes.
    std::unique_ptr<RecordingLinkClient> m_client;
    std::unique_ptr<KelvaneSimulator> m_sim;
    std::unique_ptr<ZEL::PCCPPort> m_port;
};

TEST_F(LinkEndToEnd, TwoAddressesConnect)
{
    StartLink({0, 3}, 115200);
    WaitConnected({0, 3});
    EXPECT_TRUE(m_port->IsSlotConnected(0));
    EXPECT_TRUE(m_port->IsSlotConnected(3));
    EXPECT_TRUE(Controller().IsConnected(0));
    EXPECT_TRUE(Controller().IsConnected(3));
    EXPECT_GE(Statistic(3, Stat::ConnectionCimsTransmitted), 1u);
    EXPECT_TRUE(m_client->Disconnections().empty());
}

// 1500 bytes each way at each address. At 115200 baud one master CDM carries at most 523 bytes, so the
// payload goes as CDMs of 500 and is joined again; at 460800 the limit is 2000 and it goes whole. The
// controller's CDMs are not bound by the master's limit: 1500 bytes in one CDM at either rate.
TEST_F(LinkEndToEnd, A1500BytePayloadCrossesWholeEachWay)
{
    struct Case {
        int baud;
        std::size_t masterCdm;
    };
    for (const Case& c : {Case{115200, 500}, Case{460800, 1500}}) {
        SCOPED_TRACE(c.baud);
        StartLink({0, 3}, c.baud);
        WaitConnected({0, 3});
        for (const int address : {0, 3}) {
            const Bytes down = Pattern(1500, address);
            const Bytes up = Pattern(1500, address + 100);
            const auto pieces = Split(down, c.masterCdm);
            for (const Bytes& piece : pieces)
                m_client->Queue(address, piece);
            ASSERT_TRUE(Controller().Send(address, up));

            EXPECT_EQ(ReceivedBySimulator(address, pieces.size()), down) << "address " << address;
            ASSERT_TRUE(m_client->WaitForPayloads(address, 1, kPatience)) << "address " << address;
            EXPECT_EQ(m_client->Received(address).front(), up) << "address " << address;
            ASSERT_TRUE(m_client->WaitForTransmitDone(address, static_cast<int>(pieces.size()), kPatience));
            EXPECT_EQ(Statistic(address, Stat::TransmittedCdmBytes), 1500u);
            EXPECT_EQ(Statistic(address, Stat::ReceivedCdmBytes), 1500u);
            EXPECT_EQ(Statistic(address, Stat::ReceivedCdmLargest), 1500u);
        }
    }
}

TEST_F(LinkEndToEnd, ASilencedAddressIsLostWhileTheOtherWorksOnAndReconnectsWhenItAnswersAgain)
{
    StartLink({0, 3}, 115200);
    WaitConnected({0, 3});

    Controller().ChangeFaults(3, [](SimFaultSettings& f) { f.SetSilent(true); });
    ASSERT_TRUE(m_client->WaitForDisconnection(3, kPatience));
    const auto lost = m_client->Disconnections();
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].address, 3);
    EXPECT_TRUE(lost[0].lost);
    EXPECT_EQ(Stat::Name(Stat::Disconnections), "Disconnections");
    EXPECT_EQ(Statistic(3, Stat::Disconnections), 1u);
    EXPECT_EQ(Statistic(3, Stat::ReSynchronizations), 1u);
    EXPECT_FALSE(m_port->IsSlotConnected(3));

    m_client->Queue(0, {0x85, 0x01, 0x02});
    EXPECT_EQ(Controller().WaitReceived(0, kPatience), (Bytes{0x85, 0x01, 0x02}));
    EXPECT_TRUE(m_port->IsSlotConnected(0));
    EXPECT_EQ(Statistic(0, Stat::Disconnections), 0u);

    Controller().ChangeFaults(3, [](SimFaultSettings& f) { f.SetSilent(false); });
    ASSERT_TRUE(m_client->WaitForConnections(3, 2, kPatience));
    EXPECT_TRUE(m_port->IsSlotConnected(3));
    m_client->Queue(3, {0x33});
    EXPECT_EQ(Controller().WaitReceived(3, kPatience), Bytes{0x33});
}

TEST_F(LinkEndToEnd, ARefusedConnectionKeepsTheAddressOutUntilTheControllerAccepts)
{
    StartLink({0, 3}, 115200);
    Controller().ChangeFaults(3, [](SimFaultSettings& f) { f.SetConnectionResult(2); });
    WaitConnected({0});
    ASSERT_TRUE(WaitForStatistic(3, Stat::InvalidPollResponses, 2));
    EXPECT_EQ(m_client->Connections(3), 0);

    Controller().ChangeFaults(3, [](SimFaultSettings& f) { f.SetConnectionResult(0); });
    WaitConnected({3});
}

// Each fault spoils one exchange; the master counts it and the payload still crosses exactly once.
TEST_F(LinkEndToEnd, ControllerFaultsAreCountedAndRecovered)
{
    struct Case {
        const char* name;
        std::function<void(SimFaultSettings&)> inject;
        Stat::Id counted;
        bool masterToController;
    };
    const Case cases[] = {
        {"bad FCS", [](SimFaultSettings& f) { f.InjectBadFcs(1); }, Stat::ReceivedCrcErrors, false},
        {"wrong start byte", [](SimFaultSettings& f) { f.InjectWrongStartByte(1); }, Stat::InvalidCdmResponses, false},
        {"acknowledgement late", [](SimFaultSettings& f) { f.InjectWrongToggle(1); }, Stat::SecondTimeAcknowledgements,
         true},
        {"acknowledgement lost", [](SimFaultSettings& f) { f.InjectWrongToggle(2); }, Stat::TransmittedFirstResends,
         true},
        {"synchronization request", [](SimFaultSettings& f) { f.RequestSynchronization(); },
         Stat::SynchronizationRequests, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartLink({0, 3}, 115200);
        WaitConnected({0, 3});
        Controller().ChangeFaults(3, c.inject);
        const Bytes payload = Pattern(300, 7);
        if (c.masterToController) {
            m_client->Queue(3, payload);
            EXPECT_EQ(Controller().WaitReceived(3, kPatience), payload);
            ASSERT_TRUE(m_client->WaitForTransmitDone(3, 1, kPatience));
        } else {
            Controller().Send(3, payload);
            ASSERT_TRUE(m_client->WaitForPayloads(3, 1, kPatience));
        }
        // A second payload behind it shows the link went on, and that nothing crossed twice.
        Controller().Send(3, {0x01});
        const std::size_t upCount = c.masterToController ? 1 : 2;
        ASSERT_TRUE(m_client->WaitForPayloads(3, upCount, kPatience));
        EXPECT_EQ(m_client->Received(3).back(), Bytes{0x01});
        EXPECT_EQ(Statistic(3, c.counted), 1u);
        EXPECT_FALSE(Controller().WaitReceived(3, 0ms));
        EXPECT_TRUE(m_client->Disconnections().empty());
        if (!c.masterToController) {
            EXPECT_EQ(m_client->Received(3), (std::vector<Bytes>{payload, {0x01}}));
        }
    }
}

// With the simulator keeping the line time of 115200 baud, long CDMs take real time (2000 bytes
// are 191 ms, more than the poll time-out) and the master's time-outs must allow for it.
TEST_F(LinkEndToEnd, LongCdmsCrossALineThatKeepsItsByteTime)
{
    StartLink({0, 3}, 115200, 115200);
    WaitConnected({0, 3});
    const Bytes up = Pattern(2000, 1);
    const Bytes down = Pattern(3 * 523, 2);
    Controller().Send(3, up);
    for (const Bytes& piece : Split(down, 523))
        m_client->Queue(0, piece);

    EXPECT_EQ(ReceivedBySimulator(0, 3), down);
    ASSERT_TRUE(m_client->WaitForPayloads(3, 1, kPatience));
    EXPECT_EQ(m_client->Received(3).front(), up);
    for (const int address : {0, 3})
        EXPECT_EQ(Statistic(address, Stat::ReSynchronizations), 0u) << "address " << address;
}

// Idle addresses are polled back to back, each poll waiting for its answer: the comms thread should
// wait before it reads and read once the answer is there, so that each poll costs one read. An empty read
// before the wait, or a wake-up that looks again too early, shows as a second read.
TEST_F(LinkEndToEnd, PollingIdleAddressesReadsOnceAPoll)
{
    const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7};
    StartLink(all, 115200, 115200);
    WaitConnected(all);
    const int commsThread = m_client->CallbackThread();
    ASSERT_NE(commsThread, 0);

    const auto polls = [this, &all] {
        std::uint32_t sum = 0;
        for (const int address : all)
            sum += Statistic(address, Stat::ClmsTransmitted);
        return sum;
    };
    const std::uint32_t pollsBefore = polls();
    const long readsBefore = ReadCalls(commsThread);
    if (readsBefore < 0)
        GTEST_SKIP() << "the kernel keeps no read count for the comms thread";
    platform::PollUntil([&] { return polls() >= pollsBefore + 400; }, platform::LoadScaled(kPatience), 5ms);
    const long reads = ReadCalls(commsThread) - readsBefore;
    const std::uint32_t polled = polls() - pollsBefore;
    ASSERT_GE(polled, 400u);
    // A poll whose answer is late (a time-out) or spoilt reads again; on a loaded machine a few do.
    EXPECT_LE(reads, polled + polled / 8) << polled << " polls";
}

TEST_F(LinkEndToEnd, TheMasterStopsWithinASecondAndShutsItsAddressesDown)
{
    StartLink({0, 3}, 115200);
    WaitConnected({0, 3});
    for (int i = 0; i < 5; ++i)
        m_client->Queue(0, Pattern(500, i));

    const auto before = Clock::now();
    m_port.reset();
    EXPECT_LT(Clock::now() - before, 1s);
    const auto shutDown = m_client->Disconnections();
    ASSERT_EQ(shutDown.size(), 2u);
    for (const auto& d : shutDown)
        EXPECT_FALSE(d.lost) << "address " << d.address;
}

}  // namespace
}  // namespace sim::test
