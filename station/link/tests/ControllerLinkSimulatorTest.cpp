// The controller link against the simulated station controller: in-process (SimulatedStationLine), on a
// pseudo-terminal and over loopback TCP.
#include "CControllerLink.h"
#include "LinkTestSupport.h"
#include "MachineLoad.h"
#include "PollUntil.h"

#include <ScriptedPrompt.h>
#include <SimulatedStationLine.h>
#include <StationSimulator.h>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace station {
namespace {

using namespace std::chrono_literals;
using sim::StationController;

// A link whose serial port is the in-process line to a controller at the given settings.
template <typename Link>
class InProcessLink {
public:
    explicit InProcessLink(sim::StationLineSettings controllerLine = {9600, platform::Parity::None})
    {
        LinkEnvironment environment;
        environment.prompt = &prompt;
        environment.clock = &clock;
        environment.serialPorts = [this, controllerLine] {
            return std::make_unique<sim::SimulatedStationLine>(controller, controllerLine, 64);
        };
        environment.resolvePort = [](const std::string& name) { return name; };
        link = std::make_unique<Link>(environment);
    }

    StationController controller;
    platform::ScriptedPrompt prompt;
    test::TickingClock clock;
    std::unique_ptr<Link> link;
};

TEST(LinkInProcessTest, EchoTestPassesOnlyAtTheControllersBaudRateAndParity)
{
    struct Case {
        int baud;
        int parity;
        bool echoed;
    };
    for (const Case& c : {Case{19200, 2, false}, Case{19200, 0, true}, Case{9600, 0, false}}) {
        InProcessLink<MotionpanelControllerLink> t({19200, platform::Parity::None});
        EXPECT_EQ(t.link->EchoTest("COM1", c.baud, c.parity), c.echoed) << c.baud << "/" << c.parity;
        EXPECT_TRUE(t.prompt.Shown().empty());
        EXPECT_TRUE(t.link->ReportsOn());
        EXPECT_TRUE(t.link->Serial().State().ctsOutputFlow);   // the handshake is back on
        EXPECT_EQ(t.link->Control(18), 1);                     // the port stays open for the caller
    }
}

TEST(LinkInProcessTest, EchoTestFailsOnAGarbledEchoOrOneFollowedByACarriageReturn)
{
    for (bool StationFaultsFlag : {true, false}) {
        InProcessLink<MotionpanelControllerLink> t;
        if (StationFaultsFlag)
            t.controller.Faults().garbledEcho = true;
        else
            t.controller.Faults().echoTrailingCr = true;
        EXPECT_FALSE(t.link->EchoTest("COM1", 9600, 0));
        // The farewell reached the controller: it is idle, not echoing.
        EXPECT_FALSE(t.controller.Echoing());
        EXPECT_EQ(t.controller.Received().substr(t.controller.Received().size() - 2), "\x8C\x91");
    }
}

struct StatusCase {
    std::uint16_t word;
    std::uint8_t second;
    int status;
    int ready;
    const char* recovery;   // what CheckReady sends
};

const StatusCase kStatusCases[] = {
    {0x8200, 0x00, 2, 0, "\rM99"},   // bit 15 wins over bit 9
    {0x1000, 0x00, 3, 0, "\r!ZX"},
    {0x0200, 0x08, 4, 2, ""},        // the second byte's bit 3 wins over bit 9
    {0x0200, 0x00, 1, 1, ""},        // a low byte of 0x00 on the wire is read, not dropped
    {0x0000, 0x00, 0, 3, ""},
};

// What the controller got besides the immediate bytes of the status queries.
std::string TextReceived(const StationController& controller)
{
    std::string text;
    for (char c : controller.Received())
        if (c != '\xE4' && c != '\xED')
            text += c;
    return text;
}

TEST(LinkInProcessTest, StatusClassesAndTheReadyCheck)
{
    for (const StatusCase& c : kStatusCases) {
        InProcessLink<SerialmarkControllerLink> t;
        t.controller.SetStatus(c.word, c.second);
        ASSERT_TRUE(t.link->OpenSerial("COM1", 9600, 0));
        EXPECT_EQ(t.link->QueryStatus(), c.status) << std::hex << c.word;
        EXPECT_TRUE(t.link->Serial().State().discardNul);   // NUL bytes are dropped again afterwards
        EXPECT_EQ(t.link->CheckReady(), c.ready) << std::hex << c.word;
        EXPECT_EQ(TextReceived(t.controller), c.recovery) << std::hex << c.word;
    }
}

// A status byte of 0xAD is a status byte, not the start of a block that would swallow what follows.
TEST(LinkInProcessTest, AStatusByteOfBlockStartIsReadAsItIs)
{
    InProcessLink<SerialmarkControllerLink> t;
    t.controller.SetStatus(0x12AD, 0x00);
    ASSERT_TRUE(t.link->OpenSerial("COM1", 9600, 0));
    EXPECT_EQ(t.link->QueryStatus(), 3);   // 0x12AD: bit 12
}

TEST(LinkInProcessTest, APausedControllerBacksTheLineUpAndASendComesBackPartial)
{
    InProcessLink<SerialmarkControllerLink> t;   // the line holds 64 bytes
    ASSERT_TRUE(t.link->OpenSerial("COM1", 9600, 0));
    t.controller.PauseReads(StationController::Clock::now() + 10s);
    const std::string text(100, 'x');
    EXPECT_EQ(t.link->Send(text), 64);   // 10 ms a byte: after a second the write gives up
    EXPECT_TRUE(t.prompt.Shown().empty());
}

// A controller on a pseudo-terminal, reached through the real serial port.
TEST(LinkPseudoTerminalTest, EchoTestAgainstTheSimulatedController)
{
    struct Case {
        int baud;
        bool echoTrailingCr;
        bool echoed;
    };
    for (const Case& c : {Case{9600, false, true}, Case{19200, false, false}, Case{9600, true, false}}) {
        sim::StationSimulator simulator({false, 0, 9600});
        ASSERT_TRUE(simulator.Start());
        simulator.With([&](StationController& s) { s.Faults().echoTrailingCr = c.echoTrailingCr; });
        platform::ScriptedPrompt prompt;
        test::HurriedClock clock;
        LinkEnvironment environment;
        environment.prompt = &prompt;
        environment.clock = &clock;
        environment.resolvePort = [&](const std::string&) { return simulator.DevicePath(); };
        MotionpanelControllerLink link(environment);
        EXPECT_EQ(link.EchoTest("COM1", c.baud, 0), c.echoed) << c.baud << (c.echoTrailingCr ? " with CR" : "");
        EXPECT_TRUE(prompt.Shown().empty());
        EXPECT_TRUE(link.ReportsOn());
    }
}

double ThreadCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A wait on a silent controller waits on the port a few milliseconds a pass instead of spinning.
TEST(LinkPseudoTerminalTest, WaitingOnASilentControllerDoesNotHoldAProcessor)
{
    sim::StationSimulator simulator({false, 0, 9600});
    ASSERT_TRUE(simulator.Start());
    simulator.With([](StationController& s) { s.Faults().silent = true; });
    LinkEnvironment environment;
    environment.resolvePort = [&](const std::string&) { return simulator.DevicePath(); };
    SerialmarkControllerLink link(environment);   // the real clock
    ASSERT_TRUE(link.OpenSerial("COM1", 9600, 0));
    const double cpuBefore = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(link.WaitFor('>', 1));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, 1s);
    EXPECT_LT(ThreadCpuSeconds() - cpuBefore, 0.5 * std::chrono::duration<double>(waited).count()) << "cpu " << ThreadCpuSeconds() - cpuBefore;
}

// A controller whose end of the line goes away (the simulator closes the pseudo-terminal's master): a send
// answers -1 at once in both builds, so a caller that offers the rest of a short send again cannot loop, and the
// link counts as lost, like a TCP connection the peer closed: closed to its callers, and no box for the calls
// that fail on the dead port (a handshake change among them), which would bury the caller's one message.
template <typename Link>
void FarEndWentAway()
{
    sim::StationSimulator simulator({false, 0, 9600});
    ASSERT_TRUE(simulator.Start());
    platform::ScriptedPrompt prompt;
    LinkEnvironment environment;
    environment.prompt = &prompt;
    environment.resolvePort = [&](const std::string&) { return simulator.DevicePath(); };
    Link link(environment);
    const auto send = [&](const std::string& text) { return link.Send(text.data(), int(text.size())); };
    ASSERT_TRUE(link.OpenSerial("COM1", 9600, 0));
    EXPECT_EQ(send("start_plot\r"), 11);
    ASSERT_TRUE(simulator.WaitUntil([](const StationController& c) { return !c.Received().empty(); }, 10s));
    simulator.Stop();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(send(std::string(200, 'x')), -1);
    EXPECT_EQ(send("y"), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << "no write time-out is waited out";
    EXPECT_TRUE(link.Lost());
    EXPECT_FALSE(link.IsOpen());
    EXPECT_EQ(link.Control(18), 0);
    int handshakeOff = 0;
    link.Control(5, &handshakeOff);
    EXPECT_EQ(link.TransmitChar(0x91), 0);
    EXPECT_TRUE(prompt.Shown().empty()) << prompt.ShownTexts().front();
    link.Close();
    EXPECT_FALSE(link.Lost()) << "a closed link is not lost";
}

TEST(LinkPseudoTerminalTest, ALineWhoseFarEndWentAwayIsLostAndRefusesSendsWithoutABox)
{
    FarEndWentAway<SerialmarkControllerLink>();
    FarEndWentAway<MotionpanelControllerLink>();
}

// Over TCP on 127.0.0.1.
class LinkTcpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(simulator.Start());
        environment.prompt = &prompt;
        environment.clock = &clock;
        environment.pump = &pump;
        environment.connectLimit = 1000ms;
        // The simulator answers on a thread of its own, which a busy machine may leave unscheduled for longer
        // than a controller on a real line ever takes; an answer that does come is read all the same.
        environment.statusByteWait = 10s;
    }

    sim::StationSimulator simulator{{true, 0, 9600}};
    platform::ScriptedPrompt prompt;
    test::HurriedClock clock;
    test::HandlerPump pump;
    LinkEnvironment environment;
};

TEST_F(LinkTcpTest, StatusAndReadyChecks)
{
    SerialmarkControllerLink link(environment);
    ASSERT_TRUE(link.OpenTCP("127.0.0.1", simulator.Port()));
    EXPECT_EQ(link.LinkName(), "127.0.0.1:" + std::to_string(simulator.Port()));
    for (const StatusCase& c : kStatusCases) {
        simulator.With([&](StationController& s) { s.SetStatus(c.word, c.second); });
        EXPECT_EQ(link.QueryStatus(), c.status) << std::hex << c.word;
    }
    simulator.With([&](StationController& s) { s.SetStatus(0x1000, 0); });
    EXPECT_EQ(link.CheckReady(), 0);
    EXPECT_TRUE(simulator.WaitUntil([](const StationController& s) { return TextReceived(s) == "\r!ZX"; }, 5s));
    EXPECT_TRUE(prompt.Shown().empty());
}

// A controller's status answer that reaches a busy PC after the pause is still the answer.
TEST_F(LinkTcpTest, AStatusAnsweredAfterThePauseIsStillRead)
{
    SerialmarkControllerLink link(environment);
    ASSERT_TRUE(link.OpenTCP("127.0.0.1", simulator.Port()));
    simulator.With([](StationController& s) {
        s.Faults().statusDelay = 200ms;
        s.SetStatus(0x1000, 0);
    });
    EXPECT_EQ(link.QueryStatus(), 3);
}

TEST_F(LinkTcpTest, EveryByteValueReachesTheControllerAndControlAnswersForTheSocket)
{
    SerialmarkControllerLink link(environment);
    ASSERT_TRUE(link.OpenTCP("localhost", simulator.Port()));
    std::string all;
    for (int value = 0; value < 256; ++value)
        all += static_cast<char>(value);
    EXPECT_EQ(link.Send(all), 256);
    ASSERT_TRUE(simulator.WaitUntil([](const StationController& s) { return s.Received().size() >= 256; }, 5s));
    simulator.With([&](StationController& s) { EXPECT_EQ(s.Received(), all); });
    for (int code : {1, 2, 3, 4, 5, 9, 16, 17, 18})
        EXPECT_EQ(link.Control(code), 1) << code;
    for (int code : {6, 20, 21})
        EXPECT_EQ(link.Control(code), 0) << code;
}

TEST_F(LinkTcpTest, APeerThatClosesLeavesTheLinkClosedWithoutAReport)
{
    SerialmarkControllerLink link(environment);
    ASSERT_TRUE(link.OpenTCP("127.0.0.1", simulator.Port()));
    pump.handler = [&] {
        if (pump.pumped == 5)
            simulator.DropConnection();
    };
    EXPECT_FALSE(link.WaitFor('>', 0));   // ends when the close is seen, though it has no limit
    EXPECT_EQ(link.Control(18), 0);
    std::string out;
    EXPECT_EQ(link.Receive(out, 16), -1);
    EXPECT_EQ(link.Send(std::string("x")), -1);
    EXPECT_TRUE(prompt.Shown().empty());
}

// The link's connect returns once the system has taken the connection, which can be before the simulator's
// thread has accepted it: a drop asked for in between must still reach it, or the wait above never ends.
TEST_F(LinkTcpTest, ADropAskedBeforeTheSimulatorTookTheConnectionInStillDropsIt)
{
    simulator.DropConnection();
    // Not needed for the verdict: it only lets the simulator go round without a connection first, as it
    // did when the drop was lost.
    std::this_thread::sleep_for(200ms);
    SerialmarkControllerLink link(environment);
    ASSERT_TRUE(link.OpenTCP("127.0.0.1", simulator.Port()));
    std::string out;
    EXPECT_TRUE(platform::PollUntil([&] { return link.Receive(out, 16) == -1; }, platform::LoadScaled(10s), 10ms))
        << "the connection was never dropped";
}

// A controller that reports and hangs up at once: the report is read before the close is.
TEST_F(LinkTcpTest, BytesSentJustBeforeThePeerClosedAreStillReceived)
{
    platform::TcpListener listener;
    ASSERT_TRUE(listener.Listen("127.0.0.1", 0));
    SerialmarkControllerLink link(environment);
    ASSERT_TRUE(link.OpenTCP("127.0.0.1", listener.Port()));
    platform::TcpStream peer;
    ASSERT_TRUE(listener.Accept(peer, 5000));
    const std::string report = "\x06" "E3";
    ASSERT_EQ(peer.Write(reinterpret_cast<const std::uint8_t*>(report.data()), report.size(), 1000), report.size());
    peer.Close();
    std::string out;
    const auto nextResult = [&] {
        const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(5s);
        int count = 0;
        while (count == 0 && std::chrono::steady_clock::now() < deadline)
            count = link.Receive(out, 1024);
        return count;
    };
    EXPECT_EQ(nextResult(), 3);
    EXPECT_EQ(out, report);
    EXPECT_EQ(nextResult(), -1);
    EXPECT_EQ(link.Control(18), 0);
    EXPECT_TRUE(prompt.Shown().empty());
}

// A controller that stops reading its connection holds no send without a bound: once the connection's buffers
// are full and no byte has gone out for the send patience, the send returns what went out, the connection
// still up, and the caller offers the rest again when the controller reads once more.
TEST_F(LinkTcpTest, ASendThatNoByteLeavesReturnsWhatWentOutWithinItsPatience)
{
    environment.connectLimit = 60s;
    environment.sendPatience = 200ms;
    platform::TcpListener listener;
    ASSERT_TRUE(listener.Listen("127.0.0.1", 0));
    SerialmarkControllerLink link(environment);
    ASSERT_TRUE(link.OpenTCP("127.0.0.1", listener.Port()));
    platform::TcpStream peer;
    ASSERT_TRUE(listener.Accept(peer, 5000));
    const std::string program(64 << 20, 'x');   // more than the buffers of both ends hold
    const auto start = std::chrono::steady_clock::now();
    const int sent = link.Send(program.data(), static_cast<int>(program.size()));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GT(sent, 0);
    EXPECT_LT(sent, static_cast<int>(program.size()));
    EXPECT_LT(took, platform::LoadScaled(20s)) << "not held until the connect limit";
    EXPECT_TRUE(link.IsOpen());
    EXPECT_TRUE(prompt.Shown().empty());

    // The controller reads again: the rest goes out.
    std::atomic<bool> reading{true};
    std::thread reader([&] {
        std::vector<std::uint8_t> buffer(1 << 16);
        while (reading)
            peer.Read(buffer.data(), buffer.size(), {10, 0});
    });
    const int rest = link.Send(program.data() + sent, 1 << 20);
    reading = false;
    reader.join();
    EXPECT_EQ(rest, 1 << 20);
}

unsigned short UnusedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

TEST_F(LinkTcpTest, ARefusedConnectionIsReported)
{
    SerialmarkControllerLink link(environment);
    EXPECT_FALSE(link.OpenTCP("127.0.0.1", UnusedPort()));
    ASSERT_EQ(prompt.Shown().size(), 1u);
    EXPECT_EQ(prompt.Shown()[0].text, "A communications error has occured: Error 111 in Connect()");
    EXPECT_EQ(link.Kind(), PortKind::Tcp);
}

// A listener whose backlog is full takes no more connections: the next connect hears nothing back.
TEST_F(LinkTcpTest, ASilentPeerFailsWithinTheTimeLimit)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    std::vector<int> fillers;
    for (int i = 0; i < 3; ++i) {   // fill the queue; these connects may complete or hang, either is fine
        const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(filler);
    }
    environment.connectLimit = 300ms;
    SerialmarkControllerLink link(environment);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(link.OpenTCP("127.0.0.1", ntohs(address.sin_port)));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 250ms);
    EXPECT_LT(took, 5s);
    EXPECT_GT(pump.pumped, 5);   // messages kept flowing while it waited
    ASSERT_EQ(prompt.Shown().size(), 1u);
    EXPECT_EQ(prompt.Shown()[0].text, "A communications error has occured: Error 110 in Connect()");
    for (int fd : fillers)
        ::close(fd);
    ::close(listener);
}

}  // namespace
}  // namespace station
