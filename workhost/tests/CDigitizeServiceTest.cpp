// Digitizing: the block buffer, and the service fed through the host stream parser over a recording control and
// a temporary Digitize folder: the file a run writes, the refusals, the names the machine may give, and what a
// run that ends without its marker leaves behind.

#include "CDigitizeBuffer.h"
#include "CDigitizeService.h"
#include "CHostStreamParser.h"
#include "HostDataAck.h"

#include "FileBytes.h"
#include "RecordingComtrell.h"
#include "TempFolder.h"

#include <Registry.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <filesystem>
#include <map>
#include <numeric>

namespace {

namespace fs = std::filesystem;

// Appended to data to end a run; it is collected into the buffer but never written to the file.
const std::string kMarker = "\x06" "E00";

// The bytes cycle a..z, so a cut or a slice can be checked against a substring. For example,
// Data(150).substr(0, 100) is what a 100-byte limit keeps.
std::string Data(std::size_t size)
{
    std::string data(size, 'a');
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>('a' + i % 26);
    return data;
}

// Wraps a body in the framing bytes the parser reads as a frame 6.
std::string Frame6(const std::string& body) { return "\xAD\x06" + body + "\xAC"; }

std::string Tail(const CDigitizeBuffer& buffer, std::size_t n)
{
    // Pre-filled with '?', so any position CopyTail did not write would show up in the result.
    std::string tail(n, '?');
    buffer.CopyTail(tail.data(), n);
    return tail;
}

TEST(DigitizeBuffer, TailTrimAndBlocks)
{
    CDigitizeBuffer buffer;
    buffer.Reset();
    // A tail longer than the data is padded with zero bytes in front.
    EXPECT_EQ(Tail(buffer, 4), std::string(4, '\0'));
    for (char c : std::string("ab"))
        buffer.Append(c);
    EXPECT_EQ(Tail(buffer, 4), std::string("\0\0ab", 4));

    // Counting from 2 brings the total to kBlockSize + 3, so 3 bytes spill into a second block.
    for (std::size_t i = 2; i < CDigitizeBuffer::kBlockSize + 3; ++i)
        buffer.Append(static_cast<char>('0' + i % 10));
    EXPECT_EQ(buffer.BlockCount(), 2u);
    EXPECT_EQ(buffer.Size(), CDigitizeBuffer::kBlockSize + 3);
    EXPECT_EQ(Tail(buffer, 6), "345678");   // across the boundary: 3 bytes in each block

    // Trim removes bytes from the end: kBlockSize + 3 - 5 = kBlockSize - 2 remain. The second
    // block is kept, now empty.
    buffer.Trim(5);   // into the first block; the emptied second block stays
    EXPECT_EQ(buffer.BlockCount(), 2u);
    EXPECT_EQ(buffer.Size(), CDigitizeBuffer::kBlockSize - 2);
    EXPECT_EQ(Tail(buffer, 2), "23");
    buffer.Append('x');
    EXPECT_EQ(Tail(buffer, 3), "23x");

    std::size_t taken = 0;
    // TakeFirst hands out blocks front first until none are left. Their fills add up to the
    // kBlockSize - 2 trimmed bytes plus the 'x'.
    while (auto block = buffer.TakeFirst())
        taken += static_cast<std::size_t>(block->fill);
    EXPECT_EQ(taken, CDigitizeBuffer::kBlockSize - 1);
    EXPECT_EQ(buffer.Size(), 0u);
    buffer.Append('y');   // a fresh block after the last was taken
    EXPECT_EQ(buffer.BlockCount(), 1u);
    buffer.Clear();
    EXPECT_EQ(buffer.BlockCount(), 0u);
    EXPECT_EQ(Tail(buffer, 1), std::string(1, '\0'));
}

class TickTimer : public IHostTimer {
public:
    // Only records which timer ids run and their periods. Tests read running to see whether the
    // service's timer is started or stopped.
    void Start(unsigned id, unsigned periodMs) override { running[id] = periodMs; }
    void Stop(unsigned id) override { running.erase(id); }
    std::map<unsigned, unsigned> running;
};

class DigitizeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lists use a comma, a leading space and a tab. The StartMessagesNameTheFile cases
        // expect nc, job and plt, so the first entry of each trimmed list is the one used.
        platform::RegSetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", "CNCExtension", "nc,ngc");
        platform::RegSetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", "TarvoExtension", " job");
        platform::RegSetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", "HPGLExtension", "plt\thpg");
        // Set before MakeService so LoadFolder reads this folder as the Digitize path.
        profile.WriteProfileString("Digitize", "Path", folder.Path());
        MakeService(CDigitizeService::kDefaultRunLimit);
    }

    void MakeService(std::size_t limit)
    {
        // The parser is dropped first, so no parser is left holding the service that the next line
        // replaces.
        parser.reset();
        // The callbacks record status texts, logged errors and conversion requests. The converter
        // reports 0 without writing anything. The run limit, the timer, a 120 s idle limit and the
        // test's clock are passed in as well.
        service = std::make_unique<CDigitizeService>(CDigitizeService::Services{
            comtrell, profile, state, [this](const std::string& text) { status = text; },
            [this](const std::string& text) { errors.push_back(text); },
            [this](const char* cnc, const char* dxf) {
                converted.push_back(std::string(cnc) + " -> " + dxf);
                return 0;
            },
            limit, &timer, std::chrono::seconds(120), [this] { return clock; }, {}});
        service->LoadFolder();
        HostStreamServices services;
        services.digitize = service.get();
        parser = std::make_unique<CHostStreamParser>(comtrell, services);
    }

    void Stream(const std::string& bytes)
    {
        // All bytes go to the parser in one call. Tests split a stream across calls to place frame
        // boundaries.
        parser->ParseHostStream(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::string Sent() const { return std::accumulate(control.sent.begin(), control.sent.end(), std::string()); }
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder home{true};
    TempFolder folder;
    RecordingComtrell control;
    CComtrell comtrell{&control};
    CAppProfile profile{"Quorvanta", "WorkHost"};
    WorkHostState state;
    std::unique_ptr<CDigitizeService> service;
    std::unique_ptr<CHostStreamParser> parser;
    std::string status;
    std::vector<std::string> errors, converted;
    TickTimer timer;
    // Starts at the epoch and moves only when a test advances it. The service reads it through the
    // lambda given in MakeService.
    std::chrono::steady_clock::time_point clock{};
};

TEST_F(DigitizeTest, ABlockOfDataAndTheMarkerMakeTwoBlocksAndAFileOfExactlyTheData)
{
    // Type 2 with the name PART1 makes PART1DIG.nc. An accepted start sends \xAF alone and marks
    // Digitize as the active service.
    Stream(Frame6("\x06S2xPART1\x06"));
    EXPECT_EQ(Sent(), "\xAF");
    EXPECT_EQ(status, "Digitizing to " + folder / "PART1DIG.nc" + "...");
    EXPECT_EQ(state.activeService, "Digitize");
    const std::string data = Data(CDigitizeBuffer::kBlockSize);
    // Exactly one block of data fills the first block. The marker then needs a second one.
    Stream(Frame6(data));
    EXPECT_EQ(service->Buffer().BlockCount(), 1u);
    Stream("\xAD\x06" + kMarker);   // the frame still open: the marker is collected, nothing written yet
    EXPECT_EQ(service->Buffer().BlockCount(), 2u);
    EXPECT_FALSE(fs::exists(folder / "PART1DIG.nc"));
    // The closing byte ends the frame. Only then are the file written, the .dxf conversion
    // requested and the run state cleared.
    Stream("\xAC");
    EXPECT_EQ(ReadBytes(folder / "PART1DIG.nc"), data);
    EXPECT_EQ(converted, std::vector<std::string>{folder / "PART1DIG.nc" + " -> " + folder / "PART1DIG.dxf"});
    EXPECT_EQ(status, "Inactive...");
    EXPECT_EQ(state.activeService, "");
    EXPECT_FALSE(service->IsCapturing());
    EXPECT_EQ(service->Buffer().BlockCount(), 0u);
    // Only the .nc file exists because the recording converter writes no .dxf.
    EXPECT_EQ(Files(), std::vector<std::string>{"PART1DIG.nc"});
    EXPECT_TRUE(errors.empty());
}

TEST_F(DigitizeTest, StartMessagesNameTheFile)
{
    struct Case {
        std::string start;
        std::string file;
        // The cases show the closing byte is optional, spaces around the name are trimmed, and an
        // empty name still gives DIG.nc. Type 7 has no extension list and gives "PDIG.". Only type
        // 2 is converted.
        bool drawn;
    } cases[] = {
        {"\x06S2xPART1\x06", "PART1DIG.nc", true},
        {"\x06S2xPART1", "PART1DIG.nc", true},
        {"\x06S2x  PART1 \x06", "PART1DIG.nc", true},
        {"\x06S0xP", "PDIG.job", false},
        {"\x06S1xP", "PDIG.plt", false},
        {"\x06S7xP", "PDIG.", false},
        {"\x06S2x", "DIG.nc", true},
    };
    for (const Case& c : cases) {
        converted.clear();
        Stream(Frame6(c.start));
        Stream(Frame6("G1 X1\n" + kMarker));
        EXPECT_EQ(ReadBytes(folder / c.file), "G1 X1\n") << c.file;
        EXPECT_EQ(converted.size(), c.drawn ? 1u : 0u) << c.file;
        // Each case removes its file, so the next case's read sees only its own run.
        fs::remove(folder / c.file);
    }
    // The start also comes as plain text.
    Stream("\x06S2xPLAIN\x06");
    Stream(Frame6("X1\n" + kMarker));
    EXPECT_EQ(ReadBytes(folder / "PLAINDIG.nc"), "X1\n");
}

TEST_F(DigitizeTest, NamesThatAreNoPlainFileNameAreRefused)
{
    // Seven names with separators, dot names or control bytes. Each is refused with FILE ERROR 3
    // and one logged error, and nothing is created.
    const std::vector<std::string> names{"../evil", "a/b", "..", ".", "a\\b", "a\x01z", "a\x7F"};
    for (const std::string& name : names) {
        control.sent.clear();
        Stream(Frame6("\x06S2x" + name + kAck));
        EXPECT_EQ(status, "FILE ERROR 3") << name;
        EXPECT_FALSE(service->IsCapturing());
        EXPECT_EQ(state.activeService, "");
    }
    EXPECT_EQ(errors.size(), 7u);
    EXPECT_TRUE(Files().empty());
    // The traversal name must not have written a file beside the Digitize folder.
    EXPECT_FALSE(fs::exists(fs::path(folder.Path()).parent_path() / "evilDIG.nc"));
}

TEST_F(DigitizeTest, RefusalsInTheirOrder)
{
    // Sleep mode is checked first, then another active service. Neither refusal sends anything to
    // the machine.
    state.sleepModeActive = true;
    Stream(Frame6("\x06S2xA"));
    EXPECT_EQ(status, "Cannot start: sleep mode is active");
    EXPECT_EQ(Sent(), "");
    state.sleepModeActive = false;

    state.activeService = "DNC";
    Stream(Frame6("\x06S2xA"));
    EXPECT_EQ(status, "Cannot start: DNC is active");
    EXPECT_EQ(Sent(), "");
    state.activeService.clear();

    // A second start during the run, as plain text or in a frame 6, is refused on the pendant and in the log;
    // the open run keeps its file and its data.
    const std::string busy = "\ncls\nmsg Busy: a digitize run is in progress\n-1 kdm_stroke\n";
    // A is accepted. B, sent as plain text while A runs, is refused, and the pendant gets the busy
    // text once.
    Stream(Frame6("\x06S2xA"));
    Stream("\x06S2xB\x06");
    EXPECT_EQ(status, "Cannot start: Digitize is active");
    EXPECT_EQ(Sent(), "\xAF" + busy);
    Stream(Frame6("X1\n"));
    // C, framed after A's data, is refused the same way. The second logged error names the refused
    // run and the open file.
    Stream(Frame6("\x06S2xC\x06"));
    EXPECT_EQ(Sent(), "\xAF" + busy + busy);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[1].find("the run \"C\" was refused: the run to " + (folder / "ADIG.nc") + " is still open"),
              std::string::npos)
        << errors[1];
    // The buffer holds just "X1\n", 3 bytes, so refused starts add nothing to the run.
    EXPECT_EQ(service->Buffer().Size(), 3u) << "the second start is no data of the first";

    state.activeService.clear();   // emptied meanwhile with the file still open
    // With activeService emptied, the open file still refuses B, with a different status. This
    // refusal sends \xAF before the busy text.
    Stream("\x06S2xB\x06");
    EXPECT_EQ(status, "Cannot start: already digitizing!");
    EXPECT_EQ(Sent(), "\xAF" + busy + busy + "\xAF" + busy);
    EXPECT_EQ(service->OutputPath(), folder / "ADIG.nc");
}

TEST_F(DigitizeTest, PlainTextEndsARunOnlyWhenTheTailHoldsTheMarker)
{
    Stream(Frame6("\x06S2xA"));
    // Bytes go straight into the buffer, so OnDigitizeMessage decides from the buffer's tail
    // alone.
    for (char c : std::string("X1\n"))
        service->AppendToBuffer(c);
    service->OnDigitizeMessage("some text");
    EXPECT_TRUE(service->IsCapturing());
    for (char c : "\x06" "E0")
        if (c != '\0')
            service->AppendToBuffer(c);
    service->OnDigitizeMessage("text");   // tail "\nACK E0": not the marker's start
    EXPECT_TRUE(service->IsCapturing());
    // The '0' completes the marker at the tail, so the next message ends the run and writes the
    // bytes before the marker.
    service->AppendToBuffer('0');
    service->OnDigitizeMessage("text");
    EXPECT_FALSE(service->IsCapturing());
    EXPECT_EQ(ReadBytes(folder / "ADIG.nc"), "X1\n");
}

TEST_F(DigitizeTest, RunsEndedWithoutTheMarkerKeepTheOlderFiles)
{
    // Older files exist so each ending can be shown to leave them untouched.
    WriteBytes(folder / "PART1DIG.nc", "older program\n");
    WriteBytes(folder / "PART1DIG.dxf", "older drawing\n");
    struct Ending {
        const char* name;
        std::function<void()> end;
    } endings[] = {
        {"reset button", [this] { service->OnResetDigitize(); }},
        {"machine reset", [this] { Stream("\x11"); }},
        {"sleep", [this] { service->FinishDigitize(); }},
    };
    for (const Ending& ending : endings) {
        Stream(Frame6("\x06S2xPART1"));
        Stream(Frame6(Data(1000)));
        // Each ending drops the 1000 collected bytes without writing or converting, and logs one
        // error with the byte count.
        ending.end();
        EXPECT_FALSE(service->IsCapturing()) << ending.name;
        EXPECT_EQ(status, "Inactive...") << ending.name;
        EXPECT_EQ(state.activeService, "") << ending.name;
        EXPECT_EQ(ReadBytes(folder / "PART1DIG.nc"), "older program\n") << ending.name;
        EXPECT_EQ(ReadBytes(folder / "PART1DIG.dxf"), "older drawing\n") << ending.name;
        EXPECT_TRUE(converted.empty()) << ending.name;
        ASSERT_EQ(errors.size(), 1u) << ending.name;
        EXPECT_NE(errors[0].find("PART1DIG.nc ended by"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("1000 bytes collected are not written"), std::string::npos) << errors[0];
        errors.clear();
        std::vector<std::string> files = Files();
        // A Capture entry, if present, is left out of the comparison.
        files.erase(std::remove(files.begin(), files.end(), "Capture"), files.end());
        EXPECT_EQ(files, (std::vector<std::string>{"PART1DIG.dxf", "PART1DIG.nc"})) << ending.name;
        Stream("\x06");   // the end of a reset's boot text
    }
}

TEST_F(DigitizeTest, ResetDigitizeRefusals)
{
    // Sleep mode and another active service refuse a reset without touching activeService. A reset
    // with neither only sets the status.
    state.sleepModeActive = true;
    service->OnResetDigitize();
    EXPECT_EQ(status, "Cannot reset: sleep mode is active");
    state.sleepModeActive = false;
    state.activeService = "Folderloop";
    service->OnResetDigitize();
    EXPECT_EQ(status, "Cannot reset: Folderloop is active");
    EXPECT_EQ(state.activeService, "Folderloop");
    state.activeService.clear();
    service->OnResetDigitize();
    EXPECT_EQ(status, "Inactive...");
}

TEST_F(DigitizeTest, ARunWithoutItsMarkerIsCutAtTheLimit)
{
    // A limit of 100: the 150 data bytes are cut to their first 100. The run is written and
    // converted, and the cut is logged.
    MakeService(100);
    Stream(Frame6("\x06S2xLONG"));
    const std::string data = Data(150);
    Stream(Frame6(data));
    EXPECT_EQ(ReadBytes(folder / "LONGDIG.nc"), data.substr(0, 100));
    EXPECT_EQ(converted.size(), 1u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cut at 100 bytes"), std::string::npos) << errors[0];
    EXPECT_EQ(state.activeService, "");
    EXPECT_FALSE(service->IsCapturing());
}

// A run with nowhere to go is never accepted: the machine does not stream it, the log says why and the pendant
// is told and given its keys back.
TEST_F(DigitizeTest, ARunWithNowhereToGoIsRefusedBeforeTheAcceptByte)
{
    // 300 characters makes creating the file fail with ENAMETOOLONG, which maps to FILE ERROR 3.
    const std::string longName(300, 'N');
    struct Case {
        std::string folder;
        std::string name;
        std::string status;
        std::string logged;
    } cases[] = {
        {"", "A", "Cannot start: no Digitize folder is chosen", "no Digitize folder is chosen"},
        {folder / "missing", "A", "FILE ERROR 2", "missing/ADIG.nc cannot be created: No such file or directory"},
        {folder.Path(), longName, "FILE ERROR 3", "cannot be created: File name too long"},
        {folder.Path(), "../A", "FILE ERROR 3", "not a plain file name"},
    };
    // In every case the start is refused before \xAF. The log gets one error, the pendant gets the
    // error text and host_terminate, and no timer starts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status + " " + c.logged);
        control.sent.clear();
        errors.clear();
        service->ChooseFolder(c.folder);
        Stream(Frame6("\x06S2x" + c.name));
        EXPECT_EQ(status, c.status);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.logged), std::string::npos) << errors[0];
        EXPECT_EQ(Sent().find('\xAF'), std::string::npos);
        EXPECT_NE(Sent().find("msg ERROR:See session log"), std::string::npos) << Sent();
        EXPECT_NE(Sent().find("host_terminate"), std::string::npos) << Sent();
        EXPECT_FALSE(service->IsCapturing());
        EXPECT_EQ(state.activeService, "");
        EXPECT_TRUE(timer.running.empty());
    }
    // An empty folder must not fall back to the working folder.
    EXPECT_FALSE(fs::exists("ADIG.nc")) << "nothing lands in the working folder";
    EXPECT_TRUE(Files().empty());
}

// A run whose marker never comes ends once no data came for the idle limit: what came is written, the log says
// so, and the machine is free again for the next start.
TEST_F(DigitizeTest, ARunWithoutDataForTheIdleLimitEndsAndFreesTheMachine)
{
    Stream(Frame6("\x06S2xSLOW"));
    ASSERT_EQ(timer.running.count(CDigitizeService::kTimerId), 1u);
    const auto tick = [&](int seconds) {
        clock += std::chrono::seconds(seconds);
        service->OnTimer(CDigitizeService::kTimerId);
    };
    // Idle time counts from the first tick that sees new data. Data arrives, then tick(5) at
    // t=105. tick(100) and tick(19) bring t to 224, which is 119 s; tick(1) reaches 120 s and ends
    // the run.
    tick(100);
    Stream(Frame6("G1 X1\n"));
    tick(5);      // data came since the last tick: the idle time starts again here
    tick(100);
    // The clock is moved and put back around the other id's tick, so that tick alone could have
    // ended the run.
    clock += std::chrono::seconds(50);
    service->OnTimer(CDigitizeService::kTimerId + 1);   // another timer's tick ends nothing
    clock -= std::chrono::seconds(50);
    EXPECT_TRUE(service->IsCapturing());
    EXPECT_EQ(state.activeService, "Digitize");
    EXPECT_TRUE(errors.empty());

    control.sent.clear();
    tick(19);   // 119 s since the data
    EXPECT_TRUE(service->IsCapturing());
    tick(1);
    EXPECT_FALSE(service->IsCapturing());
    EXPECT_EQ(state.activeService, "");
    EXPECT_EQ(status, "Inactive...");
    EXPECT_EQ(ReadBytes(folder / "SLOWDIG.nc"), "G1 X1\n");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("SLOWDIG.nc ended: no data for 120 s"), std::string::npos) << errors[0];
    EXPECT_NE(Sent().find("msg ERROR:See session log"), std::string::npos) << Sent();
    // The timer runs on while the machine may still send for the run, and stops after another quiet pause.
    EXPECT_EQ(timer.running.count(CDigitizeService::kTimerId), 1u);
    tick(120);
    EXPECT_TRUE(timer.running.empty());
    EXPECT_EQ(errors.size(), 1u) << "nothing came after the pause: nothing was dropped";

    control.sent.clear();
    Stream(Frame6("\x06S2xNEXT"));
    // The next start is accepted at once with \xAF.
    EXPECT_EQ(Sent(), "\xAF");
    EXPECT_EQ(state.activeService, "Digitize");
}

// The machine may not know that its pause ended the run: what it still sends for that run is dropped, and the
// log says how much once it stops, whatever stops it.
TEST_F(DigitizeTest, WhatTheMachineSendsAfterAPauseEndedItsRunIsDroppedAndTold)
{
    const auto tick = [&](int seconds) {
        clock += std::chrono::seconds(seconds);
        service->OnTimer(CDigitizeService::kTimerId);
    };
    struct Case {
        const char* stop;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"its end marker", [&] { Stream(Frame6(kMarker)); }},
        {"the next run", [&] { Stream(Frame6("\x06S2xNEXT")); }},
        {"another pause", [&] {
             tick(5);
             tick(120);
         }},
        {"a lost link", [&] { parser->OnLinkLost(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stop);
        Stream(Frame6("\x06S2xSLOW"));
        Stream(Frame6("G1 X1\n"));
        // The same pause as in the previous test: data, then tick(5), then 120 s without data,
        // ends the run.
        tick(5);
        tick(120);
        ASSERT_FALSE(service->IsCapturing());
        ASSERT_EQ(ReadBytes(folder / "SLOWDIG.nc"), "G1 X1\n");
        errors.clear();

        // 9 bytes plus 3 bytes make the 12 bytes, and the two newlines make the 2 lines, in the
        // message below.
        Stream(Frame6("G1 X2\nG1 "));
        Stream(Frame6("X3\n"));
        EXPECT_TRUE(errors.empty()) << "told once it stops";
        // Each kind of stop produces the dropped-data report exactly once, and none of the late
        // bytes reach the file.
        c.act();
        const std::string told = "SLOWDIG.nc had been ended by a pause of more than 120 s: the 12 bytes (2 lines) the "
                                 "machine sent for it afterwards were dropped";
        EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                                [&](const std::string& error) { return error.find(told) != std::string::npos; }),
                  1)
            << (errors.empty() ? std::string() : errors.front());
        EXPECT_EQ(ReadBytes(folder / "SLOWDIG.nc"), "G1 X1\n");

        // Nothing more is counted or told.
        service->FinishDigitize();
        errors.clear();
        Stream(Frame6("G1 X4\n" + kMarker));
        tick(125);
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_EQ(state.activeService, "");
    }
}

// A run the lost link cuts keeps what came before the loss, the log names the loss as its cause, the pendant is told
// once the link is back, and what the machine sends for the run on the new link is counted and told, however long
// the link was away.
TEST_F(DigitizeTest, ARunCutByALostLinkKeepsWhatCameBeforeTheLossAndTellsWhatCameAfter)
{
    const auto tick = [&](int seconds) {
        clock += std::chrono::seconds(seconds);
        service->OnTimer(CDigitizeService::kTimerId);
    };
    Stream(Frame6("\x06S2xCUT"));
    Stream(Frame6("G1 X1\nG1 Y1\n"));
    // 12 bytes of whole lines plus the 4 bytes "G1 Z" from the frame left open make the 16 bytes
    // written when the link is lost.
    Stream("\xAD\x06G1 Z");   // a frame the loss leaves open
    control.sent.clear();
    parser->OnLinkLost(true);

    EXPECT_FALSE(service->IsCapturing());
    EXPECT_EQ(state.activeService, "");
    EXPECT_EQ(ReadBytes(folder / "CUTDIG.nc"), "G1 X1\nG1 Y1\nG1 Z");
    EXPECT_EQ(converted, std::vector<std::string>{folder / "CUTDIG.nc" + " -> " + folder / "CUTDIG.dxf"});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("CUTDIG.nc was cut by the lost link to the machine before its end marker: the 16 bytes "
                             "that came before the loss are written"),
              std::string::npos)
        << errors[0];
    EXPECT_EQ(errors[0].find("reset"), std::string::npos) << errors[0];
    // Nothing is sent while the link is down. The pendant is told on OnLinkBack.
    EXPECT_TRUE(control.sent.empty()) << "nobody to tell while the link is away";

    // 500 s is far past the 120 s idle limit, yet the bytes that come after the return are still
    // counted, not treated as a new run.
    tick(500);   // the link stays away longer than a pause that ends a run
    parser->OnLinkBack();
    EXPECT_NE(Sent().find("msg ERROR:See session log"), std::string::npos) << Sent();
    EXPECT_NE(Sent().find("-1 kdm_stroke"), std::string::npos) << Sent();

    errors.clear();
    Stream(Frame6("G1 X2\n"));
    tick(5);
    // 6 + 6 bytes of lines make the 12 bytes (2 lines) reported; the marker is not counted. The
    // report comes when the marker arrives.
    Stream(Frame6("G1 X3\n" + kMarker));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("CUTDIG.nc had been cut by the lost link: the 12 bytes (2 lines) the machine sent for it "
                             "afterwards were dropped"),
              std::string::npos)
        << errors[0];
    EXPECT_EQ(ReadBytes(folder / "CUTDIG.nc"), "G1 X1\nG1 Y1\nG1 Z");

    // The next run is the machine's again, and a second return of the link tells the pendant nothing more.
    control.sent.clear();
    // A second return of the link sends nothing more, and the next start is accepted.
    parser->OnLinkBack();
    EXPECT_TRUE(control.sent.empty()) << Sent();
    Stream(Frame6("\x06S2xNEXT"));
    EXPECT_EQ(Sent(), "\xAF");
    EXPECT_EQ(state.activeService, "Digitize");
}

// A run whose file cannot be written at its end (a full disk, a file size limit) keeps any older file, says so
// in the log (an older file only when there is one), and sends the pendant to the log, as every run the host
// could not keep.
TEST_F(DigitizeTest, ARunWhoseFileCannotBeWrittenIsToldOnThePendant)
{
    for (const bool olderFile : {true, false}) {
        SCOPED_TRACE(olderFile ? "an older file" : "no older file");
        // Each pass starts from a known state: FULLDIG.nc is present only when olderFile is set.
        fs::remove(folder / "FULLDIG.nc");
        if (olderFile)
            WriteBytes(folder / "FULLDIG.nc", "older");
        errors.clear();
        Stream(Frame6("\x06S2xFULL"));
        control.sent.clear();
        rlimit was{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
        rlimit small = was;
        // A 1024-byte file size limit makes the 4096-byte write fail. SIGXFSZ is ignored so the
        // write returns an error instead of ending the test process.
        small.rlim_cur = 1024;
        const auto signalWas = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        Stream(Frame6(Data(4096) + kMarker));
        ::setrlimit(RLIMIT_FSIZE, &was);
        std::signal(SIGXFSZ, signalWas);

        // A failed write leaves the older file as it was, and leaves no partial file when there
        // was none.
        if (olderFile)
            EXPECT_EQ(ReadBytes(folder / "FULLDIG.nc"), "older");
        else
            EXPECT_FALSE(fs::exists(folder / "FULLDIG.nc"));
        EXPECT_NE(Sent().find("msg ERROR:See session log"), std::string::npos) << Sent();
        EXPECT_NE(Sent().find("-1 kdm_stroke"), std::string::npos) << Sent();
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.back().find("FULLDIG.nc could not be written"), std::string::npos) << errors.back();
        EXPECT_EQ(errors.back().find("older file") != std::string::npos, olderFile) << errors.back();
        EXPECT_EQ(state.activeService, "");
        EXPECT_TRUE(converted.empty());
    }
}

TEST_F(DigitizeTest, FileErrors)
{
    // ChooseFolder stores the path in the profile even when the folder is missing; the start then
    // fails with FILE ERROR 2.
    service->ChooseFolder(folder / "missing");
    EXPECT_EQ(profile.GetProfileString("Digitize", "Path"), folder / "missing");
    Stream(Frame6("\x06S2xA"));
    EXPECT_EQ(status, "FILE ERROR 2");
    EXPECT_FALSE(service->IsCapturing());
    EXPECT_EQ(state.activeService, "");

    WriteBytes(folder / "plain", "x");
    // A plain file chosen as the folder gives FILE ERROR 3.
    service->ChooseFolder(folder / "plain");
    Stream(Frame6("\x06S2xA"));
    EXPECT_EQ(status, "FILE ERROR 3");

    // Skipped as root, since root is not stopped by the read-only permission.
    if (::geteuid() != 0) {
        fs::create_directory(folder / "locked");
        fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        service->ChooseFolder(folder / "locked");
        Stream(Frame6("\x06S2xA"));
        EXPECT_EQ(status, "FILE ERROR 5");
        fs::permissions(folder / "locked", fs::perms::owner_all);
    }

    // errno values paired with the FILE ERROR cause each should give. EIO and EEXIST both give 1.
    const std::pair<int, int> causes[] = {{ENOENT, 2}, {ENOTDIR, 3},  {ENAMETOOLONG, 3}, {EMFILE, 4},
                                          {ENFILE, 4}, {EACCES, 5},   {EPERM, 5},        {EROFS, 5},
                                          {ENOSPC, 13}, {EDQUOT, 13}, {EIO, 1},          {EEXIST, 1}};
    for (const auto& [error, cause] : causes)
        EXPECT_EQ(CDigitizeService::FileErrorCause(error), cause) << error;
}

TEST_F(DigitizeTest, AFolderChosenDuringARunLeavesTheRunsPath)
{
    Stream(Frame6("\x06S2xA"));
    fs::create_directory(folder / "other");
    // The new folder is stored during run A, but A still writes to its own path. Only the next
    // run, B, uses the new folder.
    service->ChooseFolder(folder / "other");
    Stream(Frame6("X1\n" + kMarker));
    EXPECT_EQ(ReadBytes(folder / "ADIG.nc"), "X1\n");
    Stream(Frame6("\x06S2xB"));
    Stream(Frame6("X2\n" + kMarker));
    EXPECT_EQ(ReadBytes(folder / "other/BDIG.nc"), "X2\n");
}

}  // namespace
