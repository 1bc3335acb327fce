/*
 * Tests for the host stream parser: each test feeds byte chunks to a CHostStreamParser and
 * compares the ordered list of calls that the recording services and the fake Comtrell write into
 * one shared list. Frames open with kStart and a command byte, carry an argument and close with
 * kEnd. Plain text goes to several receivers in a fixed order. The tests also cover reset bytes,
 * boot-text capture, lost links, capture file names, overlong frames and reads nested inside a
 * handler.
 */
#include "CHostStreamParser.h"
#include "FakeComtrell.h"
#include "HostDataAck.h"
#include "RecordingServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// A frame opens with this byte, even when one is already open, and kEnd closes it; kEnd outside a
// frame is dropped.
const std::string kStart = "\xAD";
const std::string kEnd = "\xAC";

// Builds a well-formed frame; cases that need a frame split over chunks, left open or corrupted
// write kStart and the command byte by hand instead.
std::string Frame(char command, const std::string& argument) {
    return HostFrame::Make(static_cast<std::uint8_t>(command), argument);
}

// What the plain-text receivers get for one run of text, in their order.
Calls Plain(const std::string& text) {
    // Expected calls use the recorder's own rendering, so control bytes compare as it writes them,
    // e.g. "\r\n\x04" becomes "<0D><0A><04>".
    std::string t = recording::Shown(text);
    return {"digitize:" + t, "dnc:" + t, "folderloop:" + t, "jobQueue:" + t};
}

// What the frame-5 receivers get, in their order.
Calls Pendant(const std::string& text) {
    std::string t = recording::Shown(text);
    // Frame 5 skips Digitize and adds Job History after the three receivers that plain text also
    // reaches.
    return {"dnc:" + t, "folderloop:" + t, "jobQueue:" + t, "jobHistory:" + t};
}

// Concatenates the parts in order, so an expected list reads in the same order as the stream that
// produced it.
Calls Join(std::initializer_list<Calls> parts) {
    Calls all;
    for (const Calls& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

class HostStreamParserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name carries the process id and the test name, so parallel runs and separate
        // tests never share capture files; remove_all first clears anything a killed run left
        // behind.
        folder = std::filesystem::temp_directory_path() /
                 ("hoststream-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        services.dncFolder = folder.string() + "/";
        // Comtrell calls (AbortTransfer, SetInputCapture) go to the same list as the service
        // calls, so their order relative to each other is checked too.
        fake.calls = &services.calls.list;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The fixture's parser keeps its frame and capture state between calls, so successive Parse
    // calls continue one stream; the returned list is everything recorded so far, which is why
    // tests clear it first.
    Calls Parse(const std::vector<std::string>& chunks) {
        for (const std::string& chunk : chunks) {
            parser.ParseHostStream(reinterpret_cast<const std::uint8_t*>(chunk.data()), chunk.size());
        }
        return services.calls.list;
    }
    std::string CaptureFile(const std::string& name) const { return folder.string() + "/Capture/" + name; }
    std::string BootLogCalls() const { return "SetInputCapture(" + CaptureFile("QVABootLog.txt") + ")"; }

    std::filesystem::path folder;
    FakeComtrell fake;
    CComtrell comtrell{&fake};
    recording::AllServices services;
    // Members are built in declaration order, so comtrell and services already exist when the
    // parser is built from them.
    CHostStreamParser parser{comtrell, services.Services()};
};

struct ChunkCase {
    const char* name;
    std::vector<std::string> chunks;
    Calls expected;
};

TEST_F(HostStreamParserTest, ChunksReachTheReceiversInOrder) {
    const std::string endCode = kAck + "E0" + kAck;
    const std::vector<ChunkCase> cases = {
        {"text, frame 5, text", {"ab" + Frame(5, "#12") + "cd"}, Join({Plain("ab"), Pendant("#12"), Plain("cd")})},
        {"0xAD 0x03 opens no frame", {"x" + kStart + "\x03" + "text"}, Join({Plain("x"), Plain("text")})},
        {"commands 1, 4, 7 open no frame", {kStart + "\x01" + "a" + kStart + "\x04" + "b" + kStart + "\x07" + "c"},
         Join({Plain("a"), Plain("b"), Plain("c")})},
        {"0xAD ends a chunk: the frame opens with the next", {"ab" + kStart, std::string("\x05") + "#7" + kEnd},
         Join({Plain("ab"), Pendant("#7")})},
        {"an end code split at its 0xAD still ends the job", {"run" + kStart, "\x05" + endCode + kEnd},
         Join({Plain("run"), Pendant(endCode)})},
        {"frame 5 closed in the next chunk", {kStart + "\x05#1", "2" + kEnd + "z"}, Join({Pendant("#12"), Plain("z")})},
        {"text split over chunks arrives in pieces", {"ab", "cd"}, Join({Plain("ab"), Plain("cd")})},
        {"0xAC outside a frame and unknown frames are ignored", {"a" + kEnd + "b" + Frame('Q', "zz") + "c"},
         Join({Plain("ab"), Plain("c")})},
        {"0xAD inside a frame starts a new one", {kStart + "\x05old" + Frame(5, "new")}, Pendant("new")},
        {"BEL is dropped, NUL is ordinary", {std::string("a\x07", 2) + std::string("\0b", 2)},
         Plain(std::string("a\0b", 3))},
        {"frame 6 goes to Digitize only", {Frame(6, "X1Y2")}, Calls{"digitize:X1Y2"}},
        {"frame P goes to the machine-time sink, then the Job History view is told", {Frame('P', "JOB_TIME 12\r\n\x04")},
         Calls{"machineTime:JOB_TIME 12<0D><0A><04>", "jobHistory:(machine time recorded)"}},
        {"ACK outside a reset capture is ordinary", {kAck + "E1" + kAck}, Plain(kAck + "E1" + kAck)},
    };
    // Each case gets a fresh parser and an empty call list, so no open frame or capture carries
    // over from the case before.
    for (const ChunkCase& c : cases) {
        SCOPED_TRACE(c.name);
        services.calls.list.clear();
        CHostStreamParser fresh(comtrell, services.Services());
        for (const std::string& chunk : c.chunks) {
            fresh.ParseHostStream(reinterpret_cast<const std::uint8_t*>(chunk.data()), chunk.size());
        }
        EXPECT_EQ(services.calls.list, c.expected);
        // After every case no frame is left open, including the cases whose frame ends in a later
        // chunk.
        EXPECT_EQ(fresh.FrameCommand(), 0);
    }
}

// While Digitize is capturing, frame 6's argument goes straight into its buffer and the receiver
// itself gets an empty message.
TEST_F(HostStreamParserTest, DigitizeCaptureTakesFrameSixBytesStraight) {
    services.digitize.capturing = true;
    EXPECT_EQ(Parse({Frame(6, "X1"), Frame(5, "#3")}), Join({Calls{"digitize:"}, Pendant("#3")}));
    EXPECT_EQ(services.digitize.buffer, "X1");
}

TEST_F(HostStreamParserTest, ResetRunsItsStepsInOrderAndCapturesTheBootText) {
    services.folderloop.running = true;
    const std::string endCodeR = kAck + "ER" + kAck;
    // The reset byte splits the text: "before" is delivered first, the reset steps follow, and the
    // ACK ends the boot capture and is dropped, so "boot text" and "after" arrive joined.
    Calls calls = Parse({"before\x11" "boot text" + kAck + "after"});
    Calls expected = Join({Plain("before"), Calls{"folderloop.Stop"}, Plain(endCodeR),
                           Calls{"dnc.EndSession", "digitize.Finish", "AbortTransfer", "SetInputCapture()",
                                 BootLogCalls(), "folderloop.Start", "SetInputCapture()"},
                           Plain("boot textafter")});
    EXPECT_EQ(calls, expected);
    // The Capture folder is created when the boot log capture opens, not beforehand.
    EXPECT_TRUE(std::filesystem::is_directory(folder / "Capture"));
    EXPECT_FALSE(parser.ResetCaptureActive());
    // The reset the stream shows is the one the session log names.
    EXPECT_EQ(services.logLines, std::vector<std::string>{"Machine Tool Reset Detected"});
}

TEST_F(HostStreamParserTest, ResetInsideAnOpenFrameAbandonsItSoTheEndCodeReachesTheServices) {
    const std::string endCodeR = kAck + "ER" + kAck;
    // The reset arrives while frame 5 is open, so the half frame is dropped. No ACK follows, so
    // the boot capture is still active at the end, and folderloop is not restarted because it was
    // not running.
    Calls calls = Parse({kStart + "\x05" + "half", "\x12" "boot" + kEnd});
    Calls expected = Join({Calls{"folderloop.Stop"}, Plain(endCodeR),
                           Calls{"dnc.EndSession", "digitize.Finish", "AbortTransfer", "SetInputCapture()",
                                 BootLogCalls()},
                           Plain("boot")});
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(parser.ResetCaptureActive());
}

TEST_F(HostStreamParserTest, ALostLinkEndsEachServicesJobAndDropsTheFrameAndTheBootCaptureItLeftOpen) {
    // This leaves both a boot capture and a frame 5 open when the link drops.
    Parse({"\x11" "boot", kStart + "\x05" + "half"});
    ASSERT_TRUE(parser.ResetCaptureActive());
    services.calls.list.clear();
    parser.OnLinkLost(true);
    // No digitize run is open: the digitize service is left alone, and with it whoever holds the machine.
    EXPECT_EQ(services.calls.list, (Calls{"SetInputCapture()", "dnc.LinkLost", "folderloop.LinkLost",
                                         "jobQueue.LinkLost"}));
    EXPECT_FALSE(parser.ResetCaptureActive());
    EXPECT_EQ(parser.FrameCommand(), 0);
    services.calls.list.clear();
    // The dropped frame must not swallow the new link's text as its argument.
    EXPECT_EQ(Parse({"again"}), Plain("again")) << "what comes on the new link is no part of the old frame";

    services.digitize.capturing = true;
    services.calls.list.clear();
    parser.OnLinkLost(true);
    // digitize.Finish is called, last, only when a digitize capture was running.
    EXPECT_EQ(services.calls.list, (Calls{"dnc.LinkLost", "folderloop.LinkLost", "jobQueue.LinkLost",
                                         "digitize.Finish"}));
}

TEST_F(HostStreamParserTest, ASecondResetDuringTheBootCaptureIsIgnored) {
    // The second reset byte comes while the first reset's boot capture is still open, so it must
    // not start a second capture.
    Parse({"\x11", "\x11" "x"});
    int bootCaptures = 0;
    for (const std::string& call : services.calls.list) bootCaptures += call == BootLogCalls();
    EXPECT_EQ(bootCaptures, 1);
    EXPECT_FALSE(services.folderloop.running);   // it was not running, so it is not started
}

TEST_F(HostStreamParserTest, CaptureFrameTakesOnlyAPlainFileName) {
    EXPECT_EQ(Parse({Frame('C', "job1.txt")}), Calls{"SetInputCapture(" + CaptureFile("job1.txt") + ")"});
    EXPECT_TRUE(std::filesystem::is_directory(folder / "Capture"));

    // Each bad name produces no Comtrell call and exactly one log line.
    for (const std::string& bad : {std::string("../x"), std::string("a/b"), std::string("/tmp/x"), std::string(""),
                                   std::string("a\x01" "b"), std::string(".."), std::string("."),
                                   std::string("a\\b")}) {
        SCOPED_TRACE(recording::Shown(bad));
        services.calls.list.clear();
        services.logLines.clear();
        EXPECT_EQ(Parse({Frame('C', bad)}), Calls{});
        EXPECT_EQ(services.logLines.size(), 1u);
    }
}

TEST_F(HostStreamParserTest, AFrameLongerThanTheProtocolAllowsIsRefusedWithoutGrowing) {
    const std::string tooLong(CHostStreamParser::kMaxFrameText + 1, 'x');
    std::vector<std::string> chunks{kStart + "\x05"};
    // The frame is never closed, and its argument is checked after every chunk so it cannot grow
    // past kMaxFrameText partway through.
    for (int i = 0; i < 40; ++i) chunks.push_back(tooLong.substr(0, 1000));
    for (const std::string& chunk : chunks) {
        parser.ParseHostStream(reinterpret_cast<const std::uint8_t*>(chunk.data()), chunk.size());
        EXPECT_LE(parser.FrameArgument().size(), CHostStreamParser::kMaxFrameText);
    }
    // Told when it runs over, whether or not its end ever comes.
    ASSERT_EQ(services.logLines.size(), 1u);
    // The late kEnd closes the refused frame without delivering anything and without a second log
    // line.
    EXPECT_EQ(Parse({kEnd}), Calls{});
    ASSERT_EQ(services.logLines.size(), 1u);
    EXPECT_NE(services.logLines[0].find("refused"), std::string::npos) << services.logLines[0];

    // Exactly kMaxFrameText characters is the boundary that must still pass.
    const std::string longest(CHostStreamParser::kMaxFrameText, 'y');
    EXPECT_EQ(Parse({Frame(5, longest)}), Pendant(longest)) << "a frame of the longest allowed text passes";
}

// Without a DNC folder nothing is captured anywhere, the log says so once, and the boot text is still read as one.
TEST_F(HostStreamParserTest, WithoutADncFolderNothingIsCapturedAndTheLogSaysSoOnce) {
    const auto started = std::filesystem::current_path();
    // The working directory becomes the test folder, so a capture file opened with an empty folder
    // prefix would land there and fail the is_empty check; it is restored before the assertions
    // run.
    std::filesystem::current_path(folder);
    services.dncFolder.clear();
    CHostStreamParser unset(comtrell, services.Services());
    for (const std::string& chunk : {std::string("\x11") + "boot" + kAck + "after", Frame('C', "job1.txt"),
                                     std::string("\x12") + kAck}) {
        unset.ParseHostStream(reinterpret_cast<const std::uint8_t*>(chunk.data()), chunk.size());
    }
    std::filesystem::current_path(started);
    for (const std::string& call : services.calls.list) {
        // The only SetInputCapture allowed is the empty one, which closes a capture.
        EXPECT_TRUE(call.rfind("SetInputCapture(", 0) != 0 || call == "SetInputCapture()") << call;
    }
    EXPECT_NE(std::find(services.calls.list.begin(), services.calls.list.end(), "dnc:bootafter"),
              services.calls.list.end())
        << "the boot text's ACK is dropped as ever";
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "nothing under the folder WorkHost was started in";
    // Once for the two resets, each of which is named.
    EXPECT_EQ(services.logLines,
              (std::vector<std::string>{"Machine Tool Reset Detected",
                                        "Capture skipped: no DNC folder is set, so the machine's data is not captured",
                                        "Machine Tool Reset Detected"}));
}

TEST_F(HostStreamParserTest, AbsentServicesAreSkipped) {
    // Only dncFolder is set. No service call can be recorded, so the list holds only Comtrell
    // calls; the last SetInputCapture() comes from the ACK that ends the boot capture.
    HostStreamServices none;
    none.dncFolder = [this] { return folder.string() + "/"; };
    CHostStreamParser bare(comtrell, none);
    std::string stream = "text" + Frame(5, "#1") + Frame(6, "d") + Frame('P', "JOB_TIME 1\r\n\x04") + "\x11" + kAck;
    bare.ParseHostStream(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size());
    EXPECT_EQ(services.calls.list, (Calls{"AbortTransfer", "SetInputCapture()", BootLogCalls(), "SetInputCapture()"}));
}

TEST_F(HostStreamParserTest, DataReceivedReadsInChunksOfAtMost1024UntilNothingWaits) {
    fake.chunksToRead = {"ab", Frame(5, "#9"), "cd"};
    // With bit 0 of the first argument clear nothing is read; with it set, reads repeat until the
    // fake has no chunk left, asking for 1024 bytes each time.
    parser.OnDataReceived(0, 10);
    EXPECT_TRUE(services.calls.list.empty());   // bit 0 clear: nothing is read
    parser.OnDataReceived(1, 0);
    EXPECT_EQ(services.calls.list, Join({Plain("ab"), Pendant("#9"), Plain("cd")}));
    EXPECT_EQ(fake.largestReadAsked, 1024);
    EXPECT_TRUE(fake.chunksToRead.empty());
}

}  // namespace

namespace {

// A service that waits inside its handler (a job converting aside) hears the machine meanwhile: the nested read
// goes on where the outer one stopped, so a frame split between what each read is whole and every message comes
// once, in the machine's order; the other receivers of the first message get it when the handler returns.
TEST_F(HostStreamParserTest, AHandlerThatReadsAgainMeanwhileSeesTheStreamInOrder) {
    // Frame "#3" is split between the two reads, and the second read happens inside the dnc
    // handler for "#1", so it must join as "#34". The other receivers of "#1" come last, once that
    // handler returns.
    fake.chunksToRead = {Frame(5, "#1") + Frame(5, "#2") + kStart + "\x05" + "#3", "4" + kEnd + "tail"};
    services.dnc.onMessage = [&](const std::string& text) {
        if (text == "#1") parser.OnDataReceived(1, 0);
    };
    parser.OnDataReceived(1, 0);
    const Calls expected = Join({{"dnc:#1"}, Pendant("#2"), Pendant("#34"), Plain("tail"),
                                 {"folderloop:#1", "jobQueue:#1", "jobHistory:#1"}});
    EXPECT_EQ(services.calls.list, expected);
    EXPECT_EQ(parser.FrameCommand(), 0);
}

}  // namespace
