// The controller link against a scripted port: block framing, closed-link results, waiting, immediate
// bytes and reports.
#include "CControllerLink.h"
#include "LinkTestSupport.h"

#include <PortMap.h>
#include <ScriptedPrompt.h>
#include <TempRegistryHome.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace station {
namespace {

using namespace std::chrono_literals;
using test::ScriptedSerialPort;

// Builds a link of the given build whose serial ports are scripted ports. The environment keeps
// pointers to prompt, clock and pump, and link is declared last, so it is destroyed before the
// objects it points at.
template <typename Link>
class ScriptedLink {
public:
    ScriptedLink()
    {
        LinkEnvironment environment;
        environment.prompt = &prompt;
        environment.caption = "Serialmark";
        environment.clock = &clock;
        environment.pump = &pump;
        // The init-capture copies the shared Record pointer, so every port the link opens,
        // including one made again after a Close, scripts its reads from and records its calls
        // into the same Record the test reads.
        environment.serialPorts = [record = record] { return std::make_unique<ScriptedSerialPort>(record); };
        environment.resolvePort = [](const std::string& name) { return "/dev/sim-" + name; };
        // A fixed local time, so the stamp the comm log puts before each entry is known in advance
        // (see the entry expected in the echo test below).
        environment.localTime = [] {
            std::tm when{};
            when.tm_year = 126, when.tm_mon = 11, when.tm_mday = 15, when.tm_hour = 1, when.tm_min = 2, when.tm_sec = 3;
            return when;
        };
        link = std::make_unique<Link>(environment);
    }

    std::shared_ptr<ScriptedSerialPort::Record> record = std::make_shared<ScriptedSerialPort::Record>();
    platform::ScriptedPrompt prompt;
    test::TickingClock clock;
    test::HandlerPump pump;
    std::unique_ptr<Link> link;
};

// Each string in reads is what the scripted port returns to one Receive, in order; passed holds,
// for the same Receive, what it hands out once any block it is still collecting is held back.
struct FramingCase {
    const char* what;
    std::vector<std::string> reads;
    std::vector<std::string> passed;   // what each Receive hands on
};

// From the cases below, 0xAD opens a block only before 0x02 or as the last byte of a read, and
// 0xAC only closes a block that is open; anywhere else both are plain bytes.
const std::string AD = "\xAD";
const std::string AC = "\xAC";

TEST(ControllerLinkFramingTest, BlocksPassWholeInTheReadThatBringsTheirEnd)
{
    // Trace of the three-read case: the first Receive reads x, 0xAD, a (3 bytes) but hands on only
    // "x"; the second reads "bc" and hands on ""; the third hands on the whole block with the
    // trailing y. Each return is still 3, 2 and 3, the bytes read, not the bytes handed on.
    const std::vector<FramingCase> cases = {
        {"plain bytes", {"ab"}, {"ab"}},
        {"a block inside one read", {"x" + AD + "ab" + AC + "y"}, {"x" + AD + "ab" + AC + "y"}},
        {"a block over three reads", {"x" + AD + "a", "bc", "d" + AC + "y"}, {"x", "", AD + "abcd" + AC + "y"}},
        {"0xAD before 0x01", {AD + "\x01z"}, {AD + "\x01z"}},
        {"0xAD before 0x03", {AD + "\x03z"}, {AD + "\x03z"}},
        {"0xAD before 0x04", {AD + "\x04z"}, {AD + "\x04z"}},
        {"0xAD before 0x07", {AD + "\x07z"}, {AD + "\x07z"}},
        {"0xAD before 0x02 opens", {AD + "\x02z" + AC}, {AD + "\x02z" + AC}},
        {"0xAD last in a read opens", {"a" + AD, "\x01" + AC}, {"a", AD + "\x01" + AC}},
        {"a second 0xAD starts again", {AD + "ab" + AD + "cd" + AC}, {AD + "cd" + AC}},
        {"a stray 0xAC is a byte", {"a" + AC + "b"}, {"a" + AC + "b"}},
        {"status-like bytes pass", {std::string("\x06" "E0", 3)}, {std::string("\x06" "E0", 3)}},
    };
    // A fresh link for each case, so no block left half-collected by one case leaks into the next.
    for (const FramingCase& c : cases) {
        ScriptedLink<SerialmarkControllerLink> t;
        ASSERT_TRUE(t.link->OpenSerial("COM1", 9600, 0));
        for (const std::string& read : c.reads)
            t.record->reads.push_back(read);
        for (std::size_t i = 0; i < c.reads.size(); ++i) {
            // Starts non-empty to show that Receive replaces the output rather than appending to
            // it, even when it hands on nothing.
            std::string out = "stale";
            EXPECT_EQ(t.link->Receive(out, 1024), static_cast<int>(c.reads[i].size())) << c.what << ", read " << i;
            EXPECT_EQ(out, c.passed[i]) << c.what << ", read " << i;
        }
    }
}

// With a size of 5, a Receive takes at most 4 bytes. The count it returns leaves out the NUL bytes
// it drops, unlike the held-back block bytes above, which are counted.
TEST(ControllerLinkFramingTest, ReceiveReadsAtMostSizeLessOneAndDropsNulBytes)
{
    ScriptedLink<SerialmarkControllerLink> t;
    ASSERT_TRUE(t.link->OpenSerial("COM1", 9600, 0));
    t.record->reads = {std::string("a\0b\0cdef", 8)};
    std::string out;
    EXPECT_EQ(t.link->Receive(out, 5), 2);   // four bytes read, two of them NUL
    EXPECT_EQ(out, "ab");
    EXPECT_EQ(t.link->Receive(out, 5), 4);
    EXPECT_EQ(out, "cdef");
    EXPECT_EQ(t.link->Receive(out, 5), 0);   // nothing waiting
    EXPECT_EQ(out, "");
    EXPECT_EQ(t.link->Receive(out, 1), 0);   // no room for a byte
}

// On a link that was never opened, and again after an open and a Close, every call answers its
// closed value and no box is shown. Only Send's closed value differs between the builds, so the
// caller passes it in.
template <typename Link>
void ExpectClosedResults(int sendResult)
{
    ScriptedLink<Link> t;
    std::string out = "untouched";
    const std::uint8_t byte = 'x';
    EXPECT_EQ(t.link->Send(&byte, 1), sendResult);
    EXPECT_EQ(t.link->Receive(out, 16), 0);
    EXPECT_EQ(out, "untouched");
    EXPECT_EQ(t.link->TransmitChar(0x91), 0);
    EXPECT_FALSE(t.link->SendByte('x'));
    EXPECT_FALSE(t.link->WaitFor('>', 0));
    for (int code : {1, 5, 18, 20})
        EXPECT_EQ(t.link->Control(code), 0) << code;
    // Closed again after an open: the same.
    ASSERT_TRUE(t.link->OpenSerial("COM2", 9600, 2));
    t.link->Close();
    EXPECT_EQ(t.link->Send(&byte, 1), sendResult);
    EXPECT_EQ(t.link->Control(18), 0);
    EXPECT_TRUE(t.prompt.Shown().empty());
}

// Serialmark's Send answers -1 when closed, Motionpanel's 0. The string overload of Send answers
// the same -1.
TEST(ControllerLinkClosedTest, EachBuildAnswersItsClosedValues)
{
    ExpectClosedResults<SerialmarkControllerLink>(-1);
    ExpectClosedResults<MotionpanelControllerLink>(0);
    ScriptedLink<SerialmarkControllerLink> t;
    EXPECT_EQ(t.link->ReadStatusByte(), 0);
    EXPECT_EQ(t.link->Send(std::string("abc")), -1);
}

// Control(18) answers from the link's own open flag: the scripted port's call count is the same
// before and after it.
TEST(ControllerLinkControlTest, OpenFlagComesFromTheLinkWithoutReachingThePort)
{
    ScriptedLink<SerialmarkControllerLink> t;
    ASSERT_TRUE(t.link->OpenSerial("COM3", 19200, 2));
    EXPECT_EQ(t.link->LinkName(), "COM3");
    EXPECT_EQ(t.link->Kind(), PortKind::Serial);
    const std::size_t calls = t.record->calls.size();
    EXPECT_EQ(t.link->Control(18), 1);
    EXPECT_EQ(t.record->calls.size(), calls);
    EXPECT_EQ(t.record->calls.front(), "Open /dev/sim-COM3");
    EXPECT_EQ(t.record->settings.baud, 19200);
    // The parity code 2 given to OpenSerial arrives at the port as even parity, with 8 data bits
    // and 1 stop bit.
    EXPECT_EQ(t.record->settings.parity, platform::Parity::Even);
    EXPECT_EQ(t.record->settings.dataBits, 8);
    EXPECT_EQ(t.record->settings.stopBits, 1);
    for (int code : {0, 6, 19, 22, 99})
        EXPECT_EQ(t.link->Control(code), 0) << code;
}

// Control 16 copies the port state into the record and 17 applies a record back. Control 5 with a
// value of 0 turns the handshake off and answers 1.
TEST(ControllerLinkControlTest, StateRecordCopiesOutAndAppliesBack)
{
    ScriptedLink<SerialmarkControllerLink> t;
    ASSERT_TRUE(t.link->OpenSerial("COM1", 9600, 0));
    PortState state;
    EXPECT_EQ(t.link->Control(16, &state), 0);
    EXPECT_EQ(state.baud, 9600);
    EXPECT_TRUE(state.ctsOutputFlow);
    EXPECT_EQ(state.dtrControl, LineControl::Handshake);
    EXPECT_TRUE(state.discardNul);
    state.baud = 38400;
    state.parity = 2;
    EXPECT_EQ(t.link->Control(17, &state), 0);
    EXPECT_EQ(t.record->settings.baud, 38400);
    EXPECT_EQ(t.link->Serial().State().parity, 2);
    // Handshake off: no flow control, DTR disabled.
    int off = 0;
    EXPECT_EQ(t.link->Control(5, &off), 1);
    EXPECT_FALSE(t.link->Serial().State().ctsOutputFlow);
    EXPECT_EQ(t.link->Serial().State().dtrControl, LineControl::Disable);
    EXPECT_EQ(t.record->calls.back(), "Flow off");
    // Mark parity cannot be applied: reported and the old state kept.
    state.parity = 3;
    // Parity code 3 is refused by the port. The failure is shown once, as error 22 from
    // SetCommState under the environment's caption, and the state from before the call stays.
    EXPECT_EQ(t.link->Control(17, &state), 0);
    EXPECT_EQ(t.link->Serial().State().parity, 2);
    ASSERT_EQ(t.prompt.Shown().size(), 1u);
    EXPECT_EQ(t.prompt.Shown()[0].text, "A communications error has occured: Error 22 in SetCommState()");
    EXPECT_EQ(t.prompt.Shown()[0].caption, "Serialmark");
}

// The handshake goes off for the immediate byte only while no byte of ours waits in the output queue: with the
// queue holding a program that the controller's handshake holds back, turning it off would let the program out
// to a controller that said stop, so the byte waits behind it.
TEST(ControllerLinkTransmitTest, AnImmediateByteBypassesTheHandshakeOnlyWithNothingQueued)
{
    // queued is what the scripted output queue holds when the byte is sent. calls is the port
    // calls the transmit is expected to make: the full flow-off, write, flow-on sequence with an
    // empty queue, a bare write otherwise.
    struct Case {
        std::size_t queued;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases{
        {0, {"Configure", "Flow off", "Write", "Configure", "Flow on"}},
        {1, {"Write"}},
        {4096, {"Write"}},
    };
    for (const Case& c : cases) {
        ScriptedLink<SerialmarkControllerLink> t;
        ASSERT_TRUE(t.link->OpenSerial("COM1", 9600, 0));
        t.record->outputWaiting = c.queued;
        EXPECT_EQ(t.link->OutputQueued(), static_cast<int>(c.queued));
        // Clears the calls from the open, so only the calls of TransmitChar are compared.
        t.record->calls.clear();
        const auto slept = t.clock.Slept();
        EXPECT_EQ(t.link->TransmitChar(0xE4), 1) << c.queued;
        EXPECT_EQ(t.record->written, "\xE4") << c.queued;
        EXPECT_EQ(t.record->calls, c.calls) << c.queued;
        // The link sleeps 100 ms on both paths, whether or not it turned the handshake off.
        EXPECT_EQ(t.clock.Slept() - slept, 100ms) << c.queued;
        EXPECT_TRUE(t.link->Serial().State().ctsOutputFlow) << "the handshake is on afterwards";
    }
}

// A limit of 0 means no time limit: the empty reads are passes that find nothing, and the pump
// runs during the wait until the '>' arrives.
TEST(ControllerLinkWaitTest, WaitWithoutLimitEndsWhenTheCharacterComes)
{
    ScriptedLink<SerialmarkControllerLink> t;
    ASSERT_TRUE(t.link->OpenSerial("COM1", 9600, 0));
    t.record->reads = {"", "", "ab", "", "c>d"};
    EXPECT_TRUE(t.link->WaitFor('>', 0));
    std::string rest;
    t.link->Receive(rest, 16);
    EXPECT_EQ(rest, "d");   // read one byte a pass: nothing past the '>' was taken
    EXPECT_GE(t.pump.pumped, 5);
}

// The pump handler closes the link on its third run. The wait must notice the closed link at once
// and answer false without pumping a fourth time.
TEST(ControllerLinkWaitTest, AHandlerThatClosesTheLinkEndsTheWait)
{
    ScriptedLink<SerialmarkControllerLink> t;
    ASSERT_TRUE(t.link->OpenSerial("COM1", 9600, 0));
    t.pump.handler = [&] {
        if (t.pump.pumped == 3)
            t.link->Close();
    };
    EXPECT_FALSE(t.link->WaitFor('>', 0));
    EXPECT_EQ(t.pump.pumped, 3);
}

// The ticking clock advances the time as the link waits. A 2-second limit ends after more than 2 s
// but no more than 3.2 s of clock time, and a time-out is neither shown nor logged.
TEST(ControllerLinkWaitTest, ATimeOutShowsNothing)
{
    ScriptedLink<MotionpanelControllerLink> t;
    ASSERT_TRUE(t.link->OpenSerial("COM1", 9600, 0));
    const auto start = t.clock.Now();
    EXPECT_FALSE(t.link->WaitFor('>', 2));
    const auto waited = t.clock.Now() - start;
    EXPECT_GT(waited, 2s);
    EXPECT_LE(waited, 3200ms);
    EXPECT_TRUE(t.prompt.Shown().empty());
    EXPECT_EQ(t.link->CommLog().Text(), "");
}

TEST(ControllerLinkReportTest, AMissingDeviceIsReportedOnceWithTheCallThatFailed)
{
    // A temporary registry home, so mapping COM9 to a missing device path changes only this test's
    // port map.
    TempRegistryHome home;
    ASSERT_TRUE(platform::PortMap().SetDevicePath(9, "/nonexistent/ttyStation"));
    platform::ScriptedPrompt prompt;
    LinkEnvironment environment;
    environment.prompt = &prompt;
    SerialmarkControllerLink link(environment);   // the real ports and the real port map
    EXPECT_FALSE(link.OpenSerial("COM9", 9600, 0));
    ASSERT_EQ(prompt.Shown().size(), 1u);
    // The failure is reported once, naming the call that failed (CreateFile) with error 2, in a
    // box that has only an OK button.
    EXPECT_EQ(prompt.Shown()[0].text, "A communications error has occured: Error 2 in CreateFile()");
    EXPECT_EQ(prompt.Shown()[0].style, platform::MB_OK);
    EXPECT_EQ(link.Kind(), PortKind::Serial);   // the kind of the attempt stays
    EXPECT_EQ(link.Control(18), 0);
}

// With the open refused, the echo test fails without a box. The error goes to the comm log as one
// entry: a stamp from the fixed local time, 254 dashes, a newline, then the message.
TEST(ControllerLinkReportTest, EchoTestAndSendNeverShowABoxButTheCommLogKeepsThem)
{
    ScriptedLink<MotionpanelControllerLink> t;
    t.record->refuseOpen = true;
    EXPECT_FALSE(t.link->EchoTest("COM4", 9600, 0));
    EXPECT_FALSE(t.link->ReportsOn());   // a failed open inside the echo test leaves reports off
    EXPECT_TRUE(t.prompt.Shown().empty());
    const std::string entry = "----- 01:02:03 12/15/2026 " + std::string(254, '-') +
                              "\nA communications error has occured: Error 2 in CreateFile()\n";
    EXPECT_EQ(t.link->CommLog().Text(), entry);
    EXPECT_TRUE(t.link->CommLog().Changed());

    t.record->refuseOpen = false;
    ASSERT_TRUE(t.link->OpenSerial("COM4", 9600, 0));
    // The scripted port accepts only 3 bytes, so this Send returns 3. Its write error 110 is
    // logged, not shown, and the report flag stays off as the echo test left it.
    t.record->writeLimit = 3;
    const std::string text = "0123456789";
    EXPECT_EQ(t.link->Send(text.data(), 10), 3);   // a partial write, its error not shown
    EXPECT_TRUE(t.prompt.Shown().empty());
    EXPECT_NE(t.link->CommLog().Text().find("Error 110 in WriteFile()"), std::string::npos);
    EXPECT_FALSE(t.link->ReportsOn());   // a send leaves the report flag as it found it
}

}  // namespace
}  // namespace station
