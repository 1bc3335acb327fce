/*
 * Drives the control end to end against a simulated machine built by ComtrellTestRig, which holds
 * the control, a simulator, an event sink and a message pump. Each test connects by a configured
 * name, acts on the control, and then checks both sides. It reads the machine's state through
 * simulator.WaitUntil and With. Host-side events reach the sink only while the test pumps messages
 * with PumpUntil or pump.PumpFor, so a test acts first, then pumps, then inspects the sink. The
 * rig's first constructor field picks the TCP connection rather than the serial one, and its third
 * sets a line rate that paces transfers.
 */
#include "ComtrellTestRig.h"
#include "ComtrellWire.h"

#include <TermiosSerialPort.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <utility>

#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Reads the whole file in binary so captured high and zero bytes compare exactly; a file that
// cannot be opened yields an empty range and so an empty string.
std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Byte i is (7*i + i/256) masked to 8 bits, e.g. i=0 gives 0, i=1 gives 7, i=37 gives 259&0xFF=3
// and i=256 gives 1793&0xFF=1. Because 7 is odd, 7*i runs through all 256 values within each
// 256-byte block, so every block holds each byte value once and the i/256 term shifts the order
// from block to block.
std::string AllByteValues(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    return bytes;
}

// A connection is found by its description in any letter case or by its subkey name, and "Machine
// One" is the default.
TEST(ComtrellConnectTest, ByDescriptionOrSubkeyNameInEitherCase) {
    ComtrellTestRig rig;
    EXPECT_EQ(rig.control.GetDefaultConnection(), "Machine One");
    for (const char* name : {"Machine One", "MACHINE one", "0000"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(rig.control.Connect(name));
        EXPECT_TRUE(rig.control.IsConnected());
        rig.control.Disconnect();
        EXPECT_FALSE(rig.control.IsConnected());
    }

    // Connecting again while already connected, here by subkey "0001", still succeeds, and the
    // machine answers a mode request.
    ComtrellTestRig tcp({true, 0, 0});
    EXPECT_TRUE(tcp.control.Connect("net MACHINE"));
    EXPECT_TRUE(tcp.control.Connect("0001"));
    EXPECT_EQ(tcp.control.GetControllerMode(), 2);
}

// Each failing connect must report a distinct error code, and a silent machine must be given up on
// near the 300 ms timeout rather than hanging.
TEST(ComtrellConnectTest, FailuresComeWithACodeAndADescriptionWithinTheTimeout) {
    ComtrellTestRig rig;
    rig.control.SetTimeout(300);
    EXPECT_EQ(ErrorCodeOf([&] { rig.control.Connect("No Such Machine"); }), comtrell::kErrUnknownConnection);

    // Holding the serial device open from a second port makes it busy for the control's own open.
    platform::TermiosSerialPort holder;
    ASSERT_TRUE(holder.Open(rig.simulator.DevicePath()));
    EXPECT_EQ(ErrorCodeOf([&] { rig.control.Connect("Machine One"); }), comtrell::kErrPortUnavailable);
    holder.Close();

    // The port opens, but the machine never answers the handshake, so the connect ends with no
    // answer and leaves the control disconnected.
    rig.simulator.With([](sim::RqMachine& m) { m.SetSilent(true); });
    auto start = Clock::now();
    EXPECT_EQ(ErrorCodeOf([&] { rig.control.Connect("Machine One"); }), comtrell::kErrNoAnswer);
    EXPECT_LT(Clock::now() - start, 3s);
    EXPECT_FALSE(rig.control.IsConnected());

    // Nobody listens on the TCP connection's port.
    platform::TcpListener closed;
    // Listening on port 0 obtains a free port number; closing the listener right after leaves a
    // port on which a connect is refused.
    ASSERT_TRUE(closed.Listen("127.0.0.1", 0));
    rig.AddConnection("0002", "Refusing", 2, "Network", closed.Port());
    closed.Close();
    EXPECT_EQ(ErrorCodeOf([&] { rig.control.Connect("Refusing"); }), comtrell::kErrConnectFailed);

    // Over TCP the socket connect succeeds, so a silent machine must still be reported as giving
    // no answer rather than as a failed connect.
    ComtrellTestRig tcp({true, 0, 0});
    tcp.control.SetTimeout(300);
    tcp.simulator.With([](sim::RqMachine& m) { m.SetSilent(true); });
    EXPECT_EQ(ErrorCodeOf([&] { tcp.control.Connect("Net Machine"); }), comtrell::kErrNoAnswer);
}

// Each send path reports failure in its own way while disconnected: false, zero bytes, or false
// for a file.
TEST(ComtrellSendTest, NothingIsSentWhileNotConnected) {
    ComtrellTestRig rig;
    const std::uint8_t byte = 'x';
    EXPECT_FALSE(rig.control.SendData(&byte, 1));
    EXPECT_EQ(rig.control.SendString("abc", 3), 0);
    EXPECT_FALSE(rig.control.SendFile(rig.WriteFile("a.bin", "x"), true));
    EXPECT_FALSE(rig.control.IsExecuting());
}

// Disconnect must not discard output that was already accepted; the simulator still receives all
// five bytes afterwards.
TEST(ComtrellSendTest, DataHandedOverBeforeADisconnectStillGoesOut) {
    ComtrellTestRig rig;
    ASSERT_TRUE(rig.control.Connect("Machine One"));
    EXPECT_EQ(rig.control.SendString("\nCNC\n", 5), 5);
    rig.control.Disconnect();
    EXPECT_TRUE(rig.simulator.WaitUntil([](const sim::RqMachine& m) { return m.ReceivedText() == "\nCNC\n"; }, 5s));
}

// The 100 KiB job carries every byte value, and it is compared whole against what the machine
// stored.
TEST(ComtrellSendTest, FilesAndDataArriveByteExact) {
    ComtrellTestRig rig;
    ASSERT_TRUE(rig.control.Connect("Machine One"));
    const std::string job = AllByteValues(100 * 1024);
    ASSERT_TRUE(rig.control.SendFile(rig.WriteFile("all.bin", job), true));
    // The explicit length 10 keeps the embedded high bytes and stops the literal from being cut
    // short.
    const std::string data = std::string("G1 \xAF\xAD\xAD x\n", 10);
    EXPECT_TRUE(rig.control.SendData(reinterpret_cast<const std::uint8_t*>(data.data()), static_cast<long>(data.size())));
    // Only the first 4 characters, "cls\n", are sent, so the machine's text is 10 + 4 = 14 bytes.
    EXPECT_EQ(rig.control.SendString("cls\nmore", 4), 4);

    // Jobs and plain data are kept apart on the machine: the file becomes a named job of kind 'B',
    // and the data and string land in ReceivedText.
    ASSERT_TRUE(rig.simulator.WaitUntil([](const sim::RqMachine& m) { return m.Jobs().size() == 1; }, 20s));
    rig.simulator.With([&](sim::RqMachine& m) {
        EXPECT_EQ(m.Jobs()[0].name, "all.bin");
        EXPECT_EQ(m.Jobs()[0].kind, 'B');
        EXPECT_TRUE(m.Jobs()[0].data == job);
    });
    ASSERT_TRUE(rig.simulator.WaitUntil([&](const sim::RqMachine& m) { return m.ReceivedText().size() >= 14; }, 5s));
    rig.simulator.With([&](sim::RqMachine& m) { EXPECT_EQ(m.ReceivedText(), data + "cls\n"); });
}

// A job goes out as it is read: a file fed through a pipe reaches the machine in part before its writer ends.
TEST(ComtrellSendTest, AJobFileIsStreamedNotReadWhole) {
    // The writer thread cannot finish until the machine has seen part of the job, so a SendFile
    // that read to end of file before sending would stall it for the full 10 s and leave partSeen
    // false.
    ComtrellTestRig rig;
    ASSERT_TRUE(rig.control.Connect("Machine One"));
    const std::string pipe = rig.home / "fed.bin";
    // A FIFO gives no end of file until the writer closes it, which happens when out goes out of
    // scope at the end of the lambda.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string first = AllByteValues(8192);
    const std::string second(8192, 'z');
    std::atomic<bool> partSeen{false};
    std::thread writer([&] {
        // Opening a FIFO for writing blocks until SendFile opens it for reading.
        std::ofstream out(pipe, std::ios::binary);
        out.write(first.data(), static_cast<std::streamsize>(first.size()));
        out.flush();
        partSeen = rig.simulator.WaitUntil([](const sim::RqMachine& m) {
            return m.PartialJob() && m.PartialJob()->data.size() >= 4096;
        }, 10s);
        out.write(second.data(), static_cast<std::streamsize>(second.size()));
    });
    // SendFile reads the pipe until end of file, so it returns only after the writer has written
    // both halves and closed.
    EXPECT_TRUE(rig.control.SendFile(pipe, true));
    writer.join();
    EXPECT_TRUE(partSeen) << "the machine saw nothing before the whole file was there";
    ASSERT_TRUE(rig.simulator.WaitUntil([](const sim::RqMachine& m) { return !m.Jobs().empty(); }, 10s));
    rig.simulator.With([&](sim::RqMachine& m) { EXPECT_EQ(m.Jobs()[0].data, first + second); });
}

TEST(ComtrellSendTest, AbortStopsAPacedTransferWithinOneWindowAndTheNextFileArrivesWhole) {
    // The paced line keeps a 1 MiB job in transfer long enough to abort it partway.
    ComtrellTestRig rig({false, 0, 115200});
    ASSERT_TRUE(rig.control.Connect("Machine One"));
    ASSERT_TRUE(rig.control.SendFile(rig.WriteFile("big.bin", AllByteValues(1024 * 1024)), true));
    ASSERT_TRUE(rig.simulator.WaitUntil(
        [](const sim::RqMachine& m) { return m.PartialJob() && m.PartialJob()->data.size() >= 8 * 1024; }, 20s));
    // The size at the moment of the abort request is the baseline for how much more may still
    // arrive.
    std::size_t atAbort = rig.simulator.With([](sim::RqMachine& m) { return m.PartialJob()->data.size(); });
    std::size_t dropped = 0;
    rig.simulator.With([&](sim::RqMachine& m) {
        // The observer runs when the machine notes an event; on one starting "job aborted" it
        // records how much of the partial job had arrived.
        m.SetObserver([&](const std::string& what) {
            if (what.rfind("job aborted", 0) == 0) dropped = m.PartialJob() ? m.PartialJob()->data.size() : 0;
        });
    });
    rig.control.AbortTransfer();
    ASSERT_TRUE(rig.simulator.WaitUntil([](const sim::RqMachine& m) { return m.AbortedJobs() == 1; }, 10s));
    // After an abort, at most one window of frames that were already in flight may still land,
    // that is kWindowFrames * kMaxPayload bytes beyond the baseline.
    EXPECT_LE(dropped, atAbort + ComtrellControl::kWindowFrames * comtrell::kMaxPayload);

    const std::string next = AllByteValues(3000);
    ASSERT_TRUE(rig.control.SendFile(rig.WriteFile("next.bin", next), true));
    // The aborted job is not counted among Jobs, so the next file is the first and only job and
    // must arrive byte-exact.
    ASSERT_TRUE(rig.simulator.WaitUntil([](const sim::RqMachine& m) { return m.Jobs().size() == 1; }, 10s));
    rig.simulator.With([&](sim::RqMachine& m) {
        EXPECT_EQ(m.Jobs()[0].name, "next.bin");
        EXPECT_TRUE(m.Jobs()[0].data == next);
        EXPECT_EQ(m.JobsEnded(), 0);   // the aborted job never ran, so nothing reported its end
    });
}

TEST(ComtrellRequestTest, PrejobTableModeAndExecutingComeAsRepliesBesideTheHostStream) {
    // Request replies travel beside the host data stream: a prejob table fetched between two
    // pieces of machine text must not appear in, or split, what the sink receives.
    ComtrellTestRig rig;
    ASSERT_TRUE(rig.control.Connect("Machine One"));
    rig.simulator.Send("before|");
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.sink.received == "before|"; }));
    rig.simulator.With([](sim::RqMachine& m) { m.SetPrejobTable("TABLE_HI_Y 30.5\r\n\x04"); });
    EXPECT_EQ(rig.control.GetPrejobTable(), "TABLE_HI_Y 30.5\r\n\x04");
    rig.simulator.Send("after");
    // 12 bytes is "before|" (7) plus "after" (5), with nothing from the table reply between them.
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.sink.received.size() >= 12; }));
    EXPECT_EQ(rig.sink.received, "before|after");

    rig.simulator.With([](sim::RqMachine& m) { m.SetMode(3); });
    EXPECT_EQ(rig.control.GetControllerMode(), 3);

    // A 60 s run time keeps the job executing for as long as the test looks at it.
    rig.simulator.With([](sim::RqMachine& m) { m.SetJobRunTime(60s); });
    EXPECT_FALSE(rig.control.IsExecuting());
    // A job sent with the flag false starts running on the machine, and IsExecuting then reports
    // it.
    ASSERT_TRUE(rig.control.SendFile(rig.WriteFile("run.trj", "start_plot CYCLE_START\r\n"), false));
    ASSERT_TRUE(rig.simulator.WaitUntil([](const sim::RqMachine& m) { return m.IsExecuting(); }, 5s));
    EXPECT_TRUE(rig.control.IsExecuting());
}

// A handler that waits on work of its own may let events in meanwhile: the pendant's next message and a lost link
// then reach it inside its nested loop, at once; once it no longer allows them, nesting ends again.
TEST(ComtrellEventTest, AHandlerThatAllowsItHearsEventsInsideItsNestedLoop) {
    // std::exchange lets only the first DataReceived do the nested work, because later calls see
    // first already false and return at once.
    ComtrellTestRig rig({true, 0, 0});
    ASSERT_TRUE(rig.control.Connect("Net Machine"));
    bool first = true;
    bool heardInside = false;
    rig.sink.onData = [&] {
        if (!std::exchange(first, false)) return;
        // While nesting is allowed, PumpUntil inside the handler can deliver the next DataReceived
        // and the LinkLost event before the handler returns.
        rig.control.AllowNestedEvents(true);
        rig.simulator.Send("second");
        heardInside = rig.PumpUntil([&] { return rig.sink.received == "firstsecond"; }, 10s);
        rig.simulator.DropConnection();
        heardInside = heardInside && rig.PumpUntil([&] {
            return !rig.sink.events.empty() && rig.sink.events.back().rfind("LinkLost", 0) == 0;
        }, 10s);
        // Nesting is switched off before the handler returns, so later handlers run one at a time.
        rig.control.AllowNestedEvents(false);
    };
    rig.simulator.Send("first");
    ASSERT_TRUE(rig.PumpUntil([&] { return !first; }));
    EXPECT_TRUE(heardInside);
    EXPECT_TRUE(rig.sink.nested);
    // The order recorded is first data, second data, then the loss, all heard from inside the
    // first handler.
    EXPECT_EQ(rig.sink.events[0], "DataReceived");
    EXPECT_EQ(rig.sink.events[1], "DataReceived");
    EXPECT_EQ(rig.sink.events[2], "LinkLost(the machine closed the connection)");

    // Allowed no more: events wait for the handler again.
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.control.IsConnected() && rig.sink.events.back() == "MachineReset"; },
                              15s));
    // The flag is reset so this part checks only the handlers that run after nesting was
    // disallowed.
    rig.sink.nested = false;
    int rounds = 0;
    rig.sink.onData = [&] {
        if (++rounds == 1) {
            rig.simulator.Send("later");
            // With nesting off, the 200 ms pump here must not deliver "later"; it comes as a
            // second, separate round once this handler returns.
            rig.pump.PumpFor(200ms);
        }
    };
    rig.simulator.Send("again");
    ASSERT_TRUE(rig.PumpUntil([&] { return rounds >= 2; }));
    EXPECT_FALSE(rig.sink.nested);
}

TEST(ComtrellEventTest, DataReceivedIsPostedAndNeverNested) {
    ComtrellTestRig rig;
    ASSERT_TRUE(rig.control.Connect("Machine One"));
    // Each handler pumps messages while more data arrives, as a service window that pauses does.
    int rounds = 0;
    // Rounds 1 to 3 each send 9 more bytes and pump for 100 ms; a nested DataReceived would set
    // the sink's nested flag.
    rig.sink.onData = [&] {
        if (++rounds < 4) {
            rig.simulator.Send("more\xAD\x05#1\xAC");
            rig.pump.PumpFor(100ms);
        }
    };
    std::string block;
    // Each piece is 10 bytes, so 300 of them make a 3000-byte block.
    for (int i = 0; i < 300; ++i) block += "text\xAD\x05#12\xAC";
    rig.simulator.Send(block, {1023, 1024, 2048, 3001});
    // The wait needs the 3000-byte block plus the 3 extra 9-byte sends, 27 bytes in all.
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.sink.received.size() >= block.size() + 3 * 9; }));
    EXPECT_FALSE(rig.sink.nested);
    EXPECT_FALSE(rig.sink.endedOnFrameStart);
    // No single read handed to the sink is larger than 1024 bytes.
    for (long size : rig.sink.readSizes) EXPECT_LE(size, 1024);
    EXPECT_EQ(rig.sink.received.substr(0, block.size()), block);

    // Nothing is raised inside a call: a request returns with its events still waiting for the pump.
    rig.sink.events.clear();
    rig.simulator.Send("x");
    // The always-true predicate with a 1 ms limit only gives the simulator a moment to send "x"
    // before the request.
    ASSERT_TRUE(rig.simulator.WaitUntil([](const sim::RqMachine&) { return true; }, 1ms));
    // A request that reads replies must leave the pending DataReceived queued for the pump instead
    // of raising it inside the call.
    rig.control.GetControllerMode();
    EXPECT_TRUE(rig.sink.events.empty());
}

TEST(ComtrellEventTest, WaitForKeyConsumesTheKeyFrameAndEndsOnResetAndDisconnect) {
    ComtrellTestRig rig;
    ASSERT_TRUE(rig.control.Connect("Machine One"));
    // "early" arrives before the key so the test can show that the wait consumes only the key
    // frame and leaves other data for the sink.
    rig.simulator.Send("early");
    std::thread pendant([&] {
        std::this_thread::sleep_for(200ms);
        rig.simulator.With([](sim::RqMachine& m) { m.SendPendant("#12"); });
    });
    // The second argument is in seconds: the key comes after 200 ms, well within 5 s.
    EXPECT_TRUE(rig.control.WaitForKey('#', 5));
    pendant.join();
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.sink.received == "early"; }));
    rig.pump.PumpFor(100ms);
    EXPECT_EQ(rig.sink.received, "early");   // the key's frame was taken by the wait

    auto start = Clock::now();
    // With no key sent, a 1 s wait runs its full length, measured as at least 900 ms.
    EXPECT_FALSE(rig.control.WaitForKey('#', 1));
    EXPECT_GE(Clock::now() - start, 900ms);

    // A machine reset ends the wait; requests go on answering.
    std::thread reset([&] {
        std::this_thread::sleep_for(200ms);
        rig.simulator.Send("\x11");
    });
    start = Clock::now();
    // The reset sent after 200 ms must end a 30 s wait early, and the link must still answer
    // requests afterwards.
    EXPECT_FALSE(rig.control.WaitForKey('#', 30));
    EXPECT_LT(Clock::now() - start, 5s);
    reset.join();
    EXPECT_EQ(rig.control.GetControllerMode(), 2);

    // The disconnect message is posted before the wait starts, so WaitForKey has to handle posted
    // messages while waiting to return under 5 s, even with the largest int timeout.
    rig.poster.Post(rig.target, ComtrellTestRig::kDisconnectMessage, 0, 0);
    start = Clock::now();
    EXPECT_FALSE(rig.control.WaitForKey('#', 0x7FFFFFFF));
    EXPECT_LT(Clock::now() - start, 5s);
    EXPECT_FALSE(rig.control.IsConnected());
}

TEST(ComtrellEventTest, ValidationOutcomesArePostedAfterTheCall) {
    ComtrellTestRig rig;
    ASSERT_TRUE(rig.control.Connect("Machine One"));
    std::string job = rig.WriteFile("ok.trj", "start_plot CYCLE_START\r\n");
    // ValidateJob returns as soon as the request is out, and its outcome arrives only as a posted
    // event.
    EXPECT_TRUE(rig.control.ValidateJob(job));
    EXPECT_TRUE(rig.sink.events.empty());
    ASSERT_TRUE(rig.PumpUntil([&] { return !rig.sink.events.empty(); }));
    // Acceptance is code 0 with an empty reason.
    EXPECT_EQ(rig.sink.events, std::vector<std::string>{"HostResult(0,)"});

    rig.sink.events.clear();
    // A missing file fails the call at once, and its code 6 is still delivered as a posted event.
    EXPECT_FALSE(rig.control.ValidateJob(rig.home / "missing.trj"));
    EXPECT_TRUE(rig.sink.events.empty());
    ASSERT_TRUE(rig.PumpUntil([&] { return !rig.sink.events.empty(); }));
    EXPECT_EQ(rig.sink.events[0].rfind("HostResult(6,", 0), 0u);

    rig.sink.events.clear();
    rig.simulator.With([](sim::RqMachine& m) { m.SetValidation(3, "Table busy"); });
    EXPECT_TRUE(rig.control.ValidateJob(job));
    ASSERT_TRUE(rig.PumpUntil([&] { return !rig.sink.events.empty(); }));
    EXPECT_EQ(rig.sink.events, std::vector<std::string>{"HostResult(3,Table busy)"});
    // The request is 'V' followed by the bare file name, with no directory.
    rig.simulator.With([](sim::RqMachine& m) { EXPECT_EQ(m.Requests().back(), "Vok.trj"); });
}

// Only "0" accepts a job. A refusal's code is read within what a code may be; one that does not read refuses
// the job as code 1 with a reason that says so, never as an acceptance or a code cut to 16 bits.
TEST(ComtrellEventTest, AValidationCodeThatDoesNotReadRefusesTheJob) {
    // Only the answer "0" on its own accepts. The cases below show the rules: 32767 is the largest
    // code read as given; 65536 must not wrap to 0 and -3 must not be read at all; "0 Door open",
    // "00", text, empty and exponent forms all refuse. Each refusal becomes code 1, quotes the
    // token as it came, and appends ": reason" only when reason text followed it.
    ComtrellTestRig rig;
    ASSERT_TRUE(rig.control.Connect("Machine One"));
    std::string job = rig.WriteFile("ok.trj", "start_plot CYCLE_START\r\n");
    const std::string unread = "The machine refused the job with a code that could not be read";
    const struct {
        std::string answer;
        std::string event;
    } cases[] = {
        {"32767 Table busy", "HostResult(32767,Table busy)"},
        {"7", "HostResult(7,)"},
        {"12 T\xFCr offen \x80", "HostResult(12,T\u00fcr offen \u20ac)"},   // the machine's Windows-1252, as UTF-8
        {"65536 Table busy", "HostResult(1," + unread + " (\"65536\"): Table busy)"},
        {"99999999999 x", "HostResult(1," + unread + " (\"99999999999\"): x)"},
        {"-3 Door open", "HostResult(1," + unread + " (\"-3\"): Door open)"},
        {"0 Door open", "HostResult(1," + unread + " (\"0\"): Door open)"},
        {"00", "HostResult(1," + unread + " (\"00\"))"},
        {"abc", "HostResult(1," + unread + " (\"abc\"))"},
        {"", "HostResult(1," + unread + " (\"\"))"},
        {"1e3 x", "HostResult(1," + unread + " (\"1e3\"): x)"},
    };
    // The same rig and job serve every case, and the events are cleared each time so exactly one
    // result is expected per answer.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        rig.sink.events.clear();
        rig.simulator.With([&](sim::RqMachine& m) { m.SetValidationAnswer(c.answer); });
        EXPECT_TRUE(rig.control.ValidateJob(job));
        ASSERT_TRUE(rig.PumpUntil([&] { return !rig.sink.events.empty(); }));
        EXPECT_EQ(rig.sink.events, std::vector<std::string>{c.event});
    }
}

TEST(ComtrellCaptureTest, CaptureFilesHoldTheBytesAsTheyTravel) {
    ComtrellTestRig rig;
    ASSERT_TRUE(rig.control.Connect("Machine One"));
    std::string out = rig.home / "out.cap";
    std::string in = rig.home / "in.cap";
    // Both captures on give state 3, and both off give 0.
    EXPECT_TRUE(rig.control.SetOutputCapture(out));
    EXPECT_TRUE(rig.control.SetInputCapture(in));
    EXPECT_EQ(rig.control.GetCaptureState(), 3);

    const std::string data = "ab\xAD";
    rig.control.SendData(reinterpret_cast<const std::uint8_t*>(data.data()), 3);
    // StartHostSession writes a frame that the output capture must record after the data.
    rig.control.StartHostSession();
    const std::string stream = "hi" + comtrell::EncodeFrame('s') + "\xAD\x05#1\xAC";
    rig.simulator.Send(stream);
    // The sink sees 7 bytes of this stream, while the input capture must hold the stream exactly
    // as it arrived.
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.sink.received.size() == 7; }));
    ASSERT_TRUE(rig.simulator.WaitUntil([](const sim::RqMachine& m) { return m.HostSessions() == 1; }, 5s));
    rig.control.SetOutputCapture("");
    rig.control.SetInputCapture("");
    EXPECT_EQ(rig.control.GetCaptureState(), 0);
    // The expected output shows the data's last byte written twice, followed by StartHostSession's
    // frame, so the output capture records the bytes as they went on the wire rather than the
    // caller's data.
    EXPECT_EQ(ReadFileBytes(out), "ab\xAD\xAD" + comtrell::EncodeFrame('H'));
    EXPECT_EQ(ReadFileBytes(in), stream);

    // A new capture starts its file afresh.
    EXPECT_TRUE(rig.control.SetOutputCapture(out));
    // Opening and closing a capture with nothing sent leaves the file empty, so the earlier
    // contents were truncated.
    rig.control.SetOutputCapture("");
    EXPECT_EQ(ReadFileBytes(out), "");

    // A capture path in a folder that does not exist fails with kErrCapture.
    EXPECT_EQ(ErrorCodeOf([&] { rig.control.SetInputCapture(rig.home / "no/such/folder/in.cap"); }),
              comtrell::kErrCapture);
}

TEST(ComtrellTcpTest, ADroppedConnectionComesBackWithAMachineReset) {
    ComtrellTestRig rig({true, 0, 0});
    ASSERT_TRUE(rig.control.Connect("Net Machine"));
    // Sleep and wake requests from the machine reach the sink as events in the order they were
    // sent.
    rig.simulator.With([](sim::RqMachine& m) { m.RequestSleep(); });
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.sink.events.size() == 1; }));
    rig.simulator.With([](sim::RqMachine& m) { m.RequestWakeup(); });
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.sink.events.size() == 2; }));
    EXPECT_EQ(rig.sink.events, (std::vector<std::string>{"SleepRequest", "WakeupRequest"}));

    // Dropping the TCP connection first makes IsConnected false, then LinkLost and MachineReset
    // follow once the link is back.
    rig.simulator.DropConnection();
    ASSERT_TRUE(rig.PumpUntil([&] { return !rig.control.IsConnected(); }, 5s));
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.sink.events.size() == 4; }, 10s));
    // With no transfer in progress, the loss reason carries no "transfer cut off" suffix.
    EXPECT_EQ(rig.sink.events[2], "LinkLost(the machine closed the connection)");
    EXPECT_EQ(rig.sink.events[3], "MachineReset");
    EXPECT_TRUE(rig.control.IsConnected());
    EXPECT_EQ(rig.control.GetControllerMode(), 2);
}

// A job that reached the machine whole is no cut-off transfer: the machine may still run it and report its end on
// the new link, and the caller must be able to tell.
TEST(ComtrellTcpTest, ALossAfterAWholeJobSaysNoTransferWasCutOffAndTheMachinesEndComesOnTheNewLink) {
    ComtrellTestRig rig({true, 0, 0});
    ASSERT_TRUE(rig.control.Connect("Net Machine"));
    // A 1500 ms run time keeps the job executing across the drop and the reconnection.
    rig.simulator.With([](sim::RqMachine& m) { m.SetJobRunTime(1500ms); });
    ASSERT_TRUE(rig.control.SendFile(rig.WriteFile("whole.bin", "G1 X1\n"), true));
    ASSERT_TRUE(rig.simulator.WaitUntil([](const sim::RqMachine& m) { return m.IsExecuting(); }, 10s));
    // The job-end frame's acknowledgement is on its way back: wait until the host has it.
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.control.IsExecuting(); }, 5s));
    rig.simulator.DropConnection();
    const auto heard = [&](const std::string& event) {
        return std::find(rig.sink.events.begin(), rig.sink.events.end(), event) != rig.sink.events.end();
    };
    ASSERT_TRUE(rig.PumpUntil([&] { return heard("MachineReset"); }, 10s));
    // The exact event text, without the cut-off suffix, shows no transfer counts as cut off.
    EXPECT_TRUE(heard("LinkLost(the machine closed the connection)"));
    // The literal is split in two because "\x06E0" would read E and 0 as further hex digits of a
    // single escape.
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.sink.received.find("\x06" "E0") != std::string::npos; }, 10s));
}

TEST(ComtrellLogTest, OwnEntriesGoToTheLogFile) {
    ComtrellTestRig rig;
    std::string log = rig.home / "session.txt";
    // The log file is set before connecting so the connection's own entries go into it too.
    rig.control.SetLogFile(log);
    ASSERT_TRUE(rig.control.Connect("Machine One"));
    rig.control.ReportException(ComtrellError(comtrell::kErrConnectFailed, "Could not connect to 10.0.0.9:5000"));
    // The file is read right after ReportException, so the entry must already be on disk when the
    // call returns.
    std::string text = ReadFileBytes(log);
    EXPECT_NE(text.find("Comtrell.ocx"), std::string::npos) << text;
    // The entry gives the error code number and its message as "Error N: text".
    EXPECT_NE(text.find("Error 3: Could not connect to 10.0.0.9:5000"), std::string::npos) << text;
}

// The link is lost however it goes: the caller hears it at once (after the text that came before it), the
// log names the cut-off transfer, and the link comes back by itself once the machine answers again.
struct LossCase {
    // Used as the generated test name.
    const char* name;
    // True selects the TCP rig and false the serial connection "RQ7".
    bool tcp;
    // PeerGoes closes the TCP link or stops the serial device; MachineFallsSilent keeps the link
    // open while the machine stops answering.
    enum { PeerGoes, MachineFallsSilent } how;
    // The text expected in the LinkLost event and in the log line.
    const char* reason;
};

// Fixture with no members, used only to run the test below once for each LossCase.
class ComtrellLinkLossTest : public ::testing::TestWithParam<LossCase> {};

TEST_P(ComtrellLinkLossTest, ATransferInProgressIsCutOffAndTheLinkComesBack) {
    const LossCase& c = GetParam();
    // A paced line keeps the job in transfer for seconds.
    ComtrellTestRig rig({c.tcp, 0, 115200});
    // The serial name is added below as connection "0007", pointing at the rig's simulator device.
    const std::string name = c.tcp ? ComtrellTestRig::kTcpName : "RQ7";
    // Started only for serial cases; the serial hang-up case reconnects to this device.
    sim::RqMachineSimulator spare;   // where the serial line comes back (another device, as an adapter would)
    if (!c.tcp) {
        ASSERT_TRUE(spare.Start());
        rig.AddConnection("0007", name, 1, rig.simulator.DevicePath(), 0);
    }
    std::string log = rig.home / "session.txt";
    rig.control.SetLogFile(log);
    ASSERT_TRUE(rig.control.Connect(name));
    // The 400 ms timeout is what makes a silent machine count as lost, matching the reason text;
    // peer-gone cases use 5000 so no timeout fires first.
    rig.control.SetTimeout(c.how == LossCase::MachineFallsSilent ? 400 : 5000);
    // 400000 bytes on the paced line keep the transfer running while the link is lost.
    ASSERT_TRUE(rig.control.SendFile(rig.WriteFile("long.bin", AllByteValues(400000)), true));
    ASSERT_TRUE(rig.simulator.WaitUntil([](const sim::RqMachine& m) {
        return m.PartialJob() && m.PartialJob()->data.size() > 2000;
    }, 10s));
    rig.simulator.Send("before the loss");
    // The text is fully delivered before the loss so the LinkLost event must come after it.
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.sink.received == "before the loss"; }));

    if (c.how == LossCase::MachineFallsSilent) {
        rig.simulator.With([](sim::RqMachine& m) { m.SetSilent(true); });
    } else if (c.tcp) {
        rig.simulator.DropConnection();
    } else {
        // "0007" is pointed at the spare device before the main simulator stops, so the automatic
        // reconnect finds a machine there.
        rig.AddConnection("0007", name, 1, spare.DevicePath(), 0);
        rig.simulator.Stop();
    }
    // Waits for the first event that is not data, which must be the loss; the log is printed if it
    // never comes.
    ASSERT_TRUE(rig.PumpUntil([&] { return !rig.sink.events.empty() && rig.sink.events.back() != "DataReceived"; }, 10s))
        << ReadFileBytes(log);
    EXPECT_EQ(rig.sink.events.back(), std::string("LinkLost(") + c.reason + ", transfer cut off)");
    EXPECT_FALSE(rig.control.IsConnected());
    // Sends fail right after the loss, before any reconnection.
    EXPECT_FALSE(rig.control.SendData(reinterpret_cast<const std::uint8_t*>("x"), 1));
    const std::string text = ReadFileBytes(log);
    EXPECT_NE(text.find("lost: " + std::string(c.reason) + "; the transfer of long.bin was cut off"), std::string::npos)
        << text;
    if (c.how == LossCase::MachineFallsSilent) {
        // The silent machine has to drop its partial job before it answers again, so the cut-off
        // job is aborted rather than resumed.
        ASSERT_TRUE(rig.simulator.WaitUntil([](const sim::RqMachine& m) { return m.AbortedJobs() == 1; }, 5s));
        rig.simulator.With([](sim::RqMachine& m) { m.SetSilent(false); });
    }

    ASSERT_TRUE(rig.PumpUntil([&] { return rig.sink.events.back() == "MachineReset"; }, 15s));
    EXPECT_TRUE(rig.control.IsConnected());
    EXPECT_EQ(rig.control.GetControllerMode(), 2);
    // Only the serial hang-up reconnects to the spare; the other cases return to the rig's
    // simulator.
    sim::RqMachineSimulator& machine = c.tcp || c.how == LossCase::MachineFallsSilent ? rig.simulator : spare;
    rig.control.SetTimeout(5000);
    ASSERT_TRUE(rig.control.SendFile(rig.WriteFile("next.bin", "G1 X1\n"), true));
    ASSERT_TRUE(machine.WaitUntil([](const sim::RqMachine& m) { return !m.Jobs().empty(); }, 10s));
    machine.With([](sim::RqMachine& m) {
        // The next job must be the machine's only completed one, which shows the cut-off job was
        // never finished.
        ASSERT_EQ(m.Jobs().size(), 1u) << "the cut-off job never completes";
        EXPECT_EQ(m.Jobs()[0].name, "next.bin");
    });
    rig.control.Disconnect();
    spare.Stop();
}

// One case each for TCP peer close, serial hang-up and serial silence; the third argument names
// each instance by its name field.
INSTANTIATE_TEST_SUITE_P(Links, ComtrellLinkLossTest,
                         ::testing::Values(LossCase{"TcpPeerCloses", true, LossCase::PeerGoes,
                                                    "the machine closed the connection"},
                                           LossCase{"SerialLineHangsUp", false, LossCase::PeerGoes, "the line hung up"},
                                           LossCase{"SerialMachineFallsSilent", false, LossCase::MachineFallsSilent,
                                                    "the machine did not answer within 400 ms"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ComtrellLinkLossTest, AQuietLineWithNothingOwedStaysUp) {
    ComtrellTestRig rig;
    ASSERT_TRUE(rig.control.Connect("Machine One"));
    // Silence is only a loss when something is owed: with no transfer or request outstanding, a
    // 200 ms timeout must not fire over 1 s.
    rig.control.SetTimeout(200);
    rig.simulator.With([](sim::RqMachine& m) { m.SetSilent(true); });
    // PumpUntil returns false when its predicate never held within the limit.
    EXPECT_FALSE(rig.PumpUntil([&] { return !rig.control.IsConnected(); }, 1s));
    EXPECT_TRUE(rig.sink.events.empty());
}

struct RestartCase {
    // Trace label for the case.
    const char* name;
    // File name written under the rig's home, also expected as the job name.
    std::string file;
    std::string job;
    // The point to restart near, and how far from it a match may lie.
    double x, y, tolerance;
    // Whether ProxRestart is expected to send a job.
    bool restarted;
    // The exact job body the machine must receive when restarted.
    std::string sent;
};

TEST(ComtrellProxRestartTest, SendsTheJobFromTheNearPoint) {
    ComtrellTestRig rig;
    ASSERT_TRUE(rig.control.Connect("Machine One"));
    // Every restarted job keeps this header unchanged.
    const std::string header = "start_plot CYCLE_START\r\n1 lang\r\n";
    const std::string job = header + "1 tool_change\r\n1.00000 1.00000 AC\r\n1 PD\r\n5.00000 1.00000 AC\r\n"
                                     "5.00000 1.00000 1.00000 0.00000 90.00000 R\r\n1 PU\r\n"
                                     "2 tool_change\r\n9.00000 9.00000 AC\r\n2 PD\r\n9.50000 9.00000 AC\r\n2 PU\r\nend_plot\r\n";
    // A restart sends the header, repeats the tool change in force, moves to the matched point,
    // puts the pen down and continues from there. For (5.0, 1.01) with tolerance 0.05 the move end
    // (5, 1) lies 0.01 away and matches, while (1, 1) lies 4 away. A match at the arc's end
    // resumes after the arc, and a match in the second tool's part drops the first tool entirely.
    const RestartCase cases[] = {
        {"point on a move", "a.trj", job, 5.0, 1.01, 0.05, true,
         header + "1 tool_change\r\n5.00000 1.00000 AC\r\n1 PD\r\n"
                  "5.00000 1.00000 1.00000 0.00000 90.00000 R\r\n1 PU\r\n2 tool_change\r\n9.00000 9.00000 AC\r\n2 PD\r\n"
                  "9.50000 9.00000 AC\r\n2 PU\r\nend_plot\r\n"},
        {"on an arc end", "b.trj", job, 5.0, 2.0, 0.01, true,
         header + "1 tool_change\r\n5.00000 2.00000 AC\r\n1 PD\r\n1 PU\r\n2 tool_change\r\n9.00000 9.00000 AC\r\n"
                  "2 PD\r\n9.50000 9.00000 AC\r\n2 PU\r\nend_plot\r\n"},
        {"after a tool change", "c.trj", job, 9.5, 9.0, 0.1, true,
         header + "2 tool_change\r\n9.50000 9.00000 AC\r\n2 PD\r\n2 PU\r\nend_plot\r\n"},
        {"none near", "d.trj", job, 50, 50, 1, false, ""},
        {"binary", "e.bin", std::string("\x01\x02\0\x03", 4), 0, 0, 100, false, ""},
    };
    // Counts the restarts that sent a job, so each wait knows how many jobs to expect.
    std::size_t sent = 0;
    for (const RestartCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rig.control.ProxRestart(rig.WriteFile(c.file, c.job), true, c.x, c.y, c.tolerance), c.restarted);
        // No point within the tolerance, or a binary file with no moves, returns false and sends
        // nothing.
        if (!c.restarted) continue;
        ++sent;
        ASSERT_TRUE(rig.simulator.WaitUntil([&](const sim::RqMachine& m) { return m.Jobs().size() == sent; }, 5s));
        rig.simulator.With([&](sim::RqMachine& m) {
            EXPECT_EQ(m.Jobs().back().name, c.file);
            EXPECT_EQ(m.Jobs().back().data, c.sent);
        });
    }
}

TEST(ComtrellSendTest, TranslatedFilesPassTheTranslatorWhenMotionpanelAsksForIt) {
    ComtrellTestRig rig;
    // The registry value marks ".nc" files as the kind that may be translated.
    platform::RegSetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", "CNCExtension", "nc");
    ASSERT_TRUE(rig.control.Connect("Machine One"));
    std::vector<JobFileType> translated;
    rig.control.SetTranslator([&](const std::string& text, JobFileType type) {
        translated.push_back(type);
        return "T:" + text;
    });
    std::string nc = rig.WriteFile("part.nc", "G00 X1\n");
    // Without the UseTranslator value the file goes out as it stands, as kind 'T', and the
    // translator is not called.
    ASSERT_TRUE(rig.control.SendTranslatedFile(nc));
    // With UseTranslator set to 1 the same file passes through the translator and goes out as kind
    // 'N' with its output.
    platform::RegSetDword(platform::HKEY_CURRENT_USER, "Control Panel\\Motionpanel\\RQ", "UseTranslator", 1);
    ASSERT_TRUE(rig.control.SendTranslatedFile(nc));
    ASSERT_TRUE(rig.simulator.WaitUntil([](const sim::RqMachine& m) { return m.Jobs().size() == 2; }, 5s));
    rig.simulator.With([&](sim::RqMachine& m) {
        EXPECT_EQ(m.Jobs()[0].kind, 'T');
        EXPECT_EQ(m.Jobs()[0].data, "G00 X1\n");
        EXPECT_EQ(m.Jobs()[1].kind, 'N');
        EXPECT_EQ(m.Jobs()[1].data, "T:G00 X1\n");
    });
    // The translator ran once, for the second send only, and was told the file was CNC.
    EXPECT_EQ(translated, std::vector<JobFileType>{JobFileCnc});
}

// A job announced as translated never goes out as it stands: with no translator, or one that refuses the job,
// the send fails with the translator's code and the machine gets nothing. A restart translates only when the
// whole job would have been.
TEST(ComtrellSendTest, ATranslatedJobIsRefusedRatherThanSentUntranslated) {
    ComtrellTestRig rig;
    platform::RegSetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", "CNCExtension", "nc");
    platform::RegSetDword(platform::HKEY_CURRENT_USER, "Control Panel\\Motionpanel\\RQ", "UseTranslator", 1);
    ASSERT_TRUE(rig.control.Connect("Machine One"));
    const std::string nc = rig.WriteFile("part.nc", "M90\nG00 X5 Y1\n");
    // Returns the code of a thrown ComtrellError, or 0 when the call does not throw, which would
    // fail the comparison.
    const auto refusedCode = [&](const std::function<bool()>& send) -> short {
        try {
            send();
        } catch (const ComtrellError& failure) {
            return failure.code;
        }
        return 0;
    };
    // No translator is set yet, so both the send and the restart must refuse with kErrTranslate.
    EXPECT_EQ(refusedCode([&] { return rig.control.SendTranslatedFile(nc); }), comtrell::kErrTranslate);
    EXPECT_EQ(refusedCode([&] { return rig.control.ProxRestart(nc, true, 5, 1, 0.1); }), comtrell::kErrTranslate);
    // A translator that throws must make the send fail with its code, and nothing may go out.
    rig.control.SetTranslator([](const std::string&, JobFileType) -> std::string {
        throw ComtrellError(comtrell::kErrTranslate, "line 2: refused");
    });
    EXPECT_EQ(refusedCode([&] { return rig.control.SendTranslatedFile(nc); }), comtrell::kErrTranslate);

    int translations = 0;
    // This translator's output has a move at (5, 1), so the restart can find the point and send
    // it.
    rig.control.SetTranslator([&](const std::string&, JobFileType) {
        ++translations;
        return std::string("start_plot CYCLE_START\r\n5.00000 1.00000 AC\r\nend_plot\r\n");
    });
    ASSERT_TRUE(rig.control.ProxRestart(nc, true, 5, 1, 0.1));
    ASSERT_TRUE(rig.simulator.WaitUntil([](const sim::RqMachine& m) { return m.Jobs().size() == 1; }, 5s));
    // With translation switched off, the raw G&M text holds no restartable move, and the
    // translator must not be called again.
    platform::RegSetDword(platform::HKEY_CURRENT_USER, "Control Panel\\Motionpanel\\RQ", "UseTranslator", 0);
    EXPECT_FALSE(rig.control.ProxRestart(nc, true, 5, 1, 0.1)) << "G&M code itself has no Tarvo move to restart at";
    EXPECT_EQ(translations, 1);
    rig.simulator.With([&](sim::RqMachine& m) {
        // Only the single translated restart reached the machine; each refused attempt sent
        // nothing.
        ASSERT_EQ(m.Jobs().size(), 1u) << "nothing refused reached the machine";
        EXPECT_EQ(m.Jobs()[0].kind, 'N');
        EXPECT_EQ(m.Jobs()[0].data, "start_plot CYCLE_START\r\n5.00000 1.00000 AC\r\nend_plot\r\n");
    });
}

}  // namespace
