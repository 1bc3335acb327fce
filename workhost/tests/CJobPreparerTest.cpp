// Job preparation: which files are converted, with which record and calls; the pre-job table's overrides;
// reuse of converted files (only for the very source they were made from); every converter code to its
// text; and the bytes and pause of the error path.

#include "CJobPreparer.h"

#include "CIniFile.h"

#include "EditorSaves.h"
#include "FileBytes.h"
#include "MachineLoad.h"
#include "ModulePaths.h"
#include "PollUntil.h"
#include "RecordingComtrell.h"
#include "TempFolder.h"
#include "TextFileReading.h"
#include "TwoStoreOrders.h"

#include <Registry.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <functional>
#include <utility>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

struct ConverterCalls {
    std::vector<std::string> calls;
    int dxfCode = 0;
    int hpglCode = 0;
    int rasterCode = 0;
    int rasterJobCode = 0;
    int rubberStampAnswer = 0;
    bool writeOutput = true;
    RasterParams lastRecord{};
    // The table height each drawing or plot conversion was given, and what one that gives 8 says it lost.
    std::vector<double> tableHeights;
    std::string lost = "Entities skipped: INSERT 4, TEXT 1";
    // The project each drawing or plot conversion read.
    std::vector<std::string> projects;
    // Runs once, inside the next drawing or plot conversion, after its output is written.
    std::function<void()> during;
    // Runs once, inside the next drawing or plot conversion, before it reads the project.
    std::function<void()> beforeReading;
    // What a raster conversion writes after the source: the rubber-stamp base width it was given.
    std::string stamped;
    // Runs once, as the rubber-stamp values are handed to the raster library (after the project was read for the
    // job, before the raster record is made).
    std::function<void()> beforeRasterRecord;
};

class JobPreparerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(dnc);
        log.SetSessionLogFile("RQ1");
        platform::RegSetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", "TarvoExtension", "trj");
        platform::RegSetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", "HPGLExtension", "plt hpgl");
        platform::RegSetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", "RasterExtension", "bmp");
        platform::RegSetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", "BinaryExtension", "bin");
        profile.WriteProfileString("DNC", "Path", dnc + "/");
        profile.WriteProfileString("", "ProjectFile", projectPath);
        WriteProject("[DXF]\n[Machine_Settings]\nYHigh=600.0\n");
    }

    void WriteProject(const std::string& text)
    {
        WriteBytes(projectPath, text);
        fileTypes.Load(projectPath);
    }

    std::string Job(const std::string& name, const std::string& bytes = "job\n")
    {
        const std::string path = dnc + "/" + name;
        WriteBytes(path, bytes);
        return path;
    }

    ConverterFunctions Stubs()
    {
        ConverterFunctions f;
        auto convert = [this](const char* name, int ConverterCalls::*code) {
            return [this, name, code](const std::string& source, const std::string& output,
                                      const ProjectSnapshot& project, double tableHeight, std::string& lost) {
                stubs.calls.push_back(std::string(name) + "(" + fs::path(source).filename().string() + "," +
                                      fs::path(output).filename().string() + "," + project.path + ")");
                stubs.tableHeights.push_back(tableHeight);
                if (stubs.writeOutput)
                    WriteBytes(output, "converted " + source);
                if (auto beforeReading = std::exchange(stubs.beforeReading, {}))
                    beforeReading();
                // As the converters read it: the bytes they are handed, or else the file.
                stubs.projects.push_back(project.read ? project.bytes : ReadBytes(project.path));
                if (auto during = std::exchange(stubs.during, {}))
                    during();
                if (stubs.*code == 8)
                    lost = stubs.lost;
                return stubs.*code;
            };
        };
        f.convertDxf = convert("ConvertDXF", &ConverterCalls::dxfCode);
        f.convertHpgl = convert("ConvertHPGL", &ConverterCalls::hpglCode);
        auto raster = [this](const char* name, int ConverterCalls::*code) {
            return [this, name, code](const std::string& source, const std::string& output, RasterParams& params) {
                stubs.calls.push_back(std::string(name) + "(" + fs::path(source).filename().string() + ")");
                stubs.lastRecord = params;
                if (stubs.writeOutput)
                    WriteBytes(output, "reworked " + source + stubs.stamped);
                return stubs.*code;
            };
        };
        f.convertRaster = raster("ConvertRaster", &ConverterCalls::rasterCode);
        f.convertRasterJob = raster("ConvertRasterJob", &ConverterCalls::rasterJobCode);
        f.setRubberStampParams = [this](const RubberStampParams& p) {
            if (auto hook = std::exchange(stubs.beforeRasterRecord, {}))
                hook();
            stubs.stamped = p.baseWidth != 0 ? " stamped " + std::to_string(p.baseWidth) : std::string();
            stubs.calls.push_back("SetRubberStampParams(" + std::to_string(p.baseWidth) + "," +
                                  std::to_string(p.splitPixel) + "," + std::to_string(p.splitPower) + ")");
            return stubs.rubberStampAnswer;
        };
        f.setRubberStampMode = [this](int m) { stubs.calls.push_back("SetRubberStampMode(" + std::to_string(m) + ")"); };
        f.skipWhiteLines = [this](int n) { stubs.calls.push_back("SkipWhiteLines(" + std::to_string(n) + ")"); };
        f.enableBox = [this](int n) { stubs.calls.push_back("EnableBox(" + std::to_string(n) + ")"); };
        f.outputPictUl = [this](int n) { stubs.calls.push_back("OutputPICT_UL(" + std::to_string(n) + ")"); };
        return f;
    }

    std::string Prepare(const std::string& path) { return preparer.PrepareJob(path, control); }
    // The folder of the jobs converted for one table height.
    std::string In(const std::string& heightFolder) const { return convert + "/" + heightFolder; }

    TempFolder home{true};
    const std::string dnc = home / "dnc";
    const std::string convert = dnc + "/Convert";
    const std::string projectPath = home / "machine.qva";
    CAppProfile profile{"Quorvanta", "WorkHost"};
    CJobFileTypes fileTypes;
    CErrorLog errorLog;
    CSessionLog log{errorLog, home.Path()};
    WorkHostState state;
    ConverterCalls stubs;
    std::vector<std::chrono::milliseconds> pauses;
    CJobPreparer preparer{{profile, fileTypes, log, state, Stubs(),
                           [this](std::chrono::milliseconds time) { pauses.push_back(time); }}};
    RecordingComtrell fake;
    CComtrell control{&fake};
    std::vector<std::string>& sent = fake.sent;
};

TEST_F(JobPreparerTest, FilesThatNeedNoConversionGoAsTheyAreWithNothingSent)
{
    WriteProject("[DXF]\n[CADImporter]\nLinkContours=0\nEmbeddContours=0\nOptimizeSlew=0\nInvertY=0\n");
    for (const std::string name : {"part.trj", "plot.plt", "part.nc", "data.bin"}) {
        const std::string path = Job(name);
        EXPECT_EQ(Prepare(path), path) << name;
    }
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(stubs.calls.empty());
}

TEST_F(JobPreparerTest, APlotIsConvertedWhenTheProjectAsksForContourWork)
{
    WriteProject("[CADImporter]\nInvertY=1\n");
    const std::string path = Job("part.plt");
    EXPECT_EQ(Prepare(path), In("Y0") + "/partplt.trj");
    EXPECT_EQ(stubs.calls, std::vector<std::string>{"ConvertHPGL(part.plt,partplt.trj," + projectPath + ")"});
    EXPECT_EQ(sent, (std::vector<std::string>{"\ncls\n", "msg Converting Hpgl File...\n", "ifexists jobtype 1 jobtype\n"}));
}

// The window thread's nested loop as the preparer sees it: each round runs what the test gives it.
class RoundsPump final : public platform::IMessagePump {
public:
    std::function<void()> eachRound;
    std::atomic<int> rounds{0};
    void PumpFor(std::chrono::milliseconds limit) override
    {
        ++rounds;
        if (eachRound)
            eachRound();
        std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(limit, 5ms));
    }
};

class AppendedText final : public ISessionLogView {
public:
    std::string text;
    void SetLogTitle(const std::string&) override {}
    void SetText(const std::string&) override {}
    void AppendText(const std::string& appended) override { text += appended; }
    void ShowWithoutActivating() override {}
    void Hide() override {}
};

// A conversion runs off the window thread: the thread that asked for it goes on delivering its messages until
// the converter is done, the session log's window hears how long it has run, and a job that the nested loop
// lets start meanwhile is refused instead of being converted beside it.
TEST_F(JobPreparerTest, AConversionRunsOffTheWindowThreadWhileItsMessagesAreDelivered)
{
    WriteProject("[CADImporter]\nInvertY=1\n");
    RoundsPump pump;
    std::atomic<bool> roundsRan{false};
    std::thread::id converterThread;
    ConverterFunctions converters = Stubs();
    converters.convertHpgl = [&](const std::string&, const std::string& output, const std::string&, double,
                                 std::string&) {
        converterThread = std::this_thread::get_id();
        platform::PollUntil([&] { return roundsRan.load(); }, platform::LoadScaled(30s), 1ms);
        WriteBytes(output, "converted");
        return roundsRan ? 0 : 5;
    };
    CJobPreparer aside{{profile, fileTypes, log, state, converters, [](std::chrono::milliseconds) {}}};
    aside.SetPump(&pump, 1ms);
    AppendedText view;
    log.SetView(&view);
    const std::string other = Job("other.plt");
    std::string nested;
    pump.eachRound = [&] {
        if (pump.rounds == 1)
            nested = aside.PrepareJob(other, control);
        if (pump.rounds >= 4)
            roundsRan = true;
    };

    const std::string path = Job("part.plt");
    EXPECT_EQ(aside.PrepareJob(path, control), In("Y0") + "/partplt.trj");
    EXPECT_NE(converterThread, std::this_thread::get_id());
    EXPECT_GE(pump.rounds, 4);
    EXPECT_EQ(nested, "ERROR: Another job is being converted.");
    EXPECT_NE(view.text.find("Converting " + path + "... 0 s"), std::string::npos) << view.text;
    const std::string logged = ReadBytes(log.Path());
    EXPECT_NE(logged.find(other), std::string::npos) << logged;
    EXPECT_NE(logged.find("Not prepared: another job is being converted."), std::string::npos) << logged;
    EXPECT_FALSE(fs::exists(In("Y0") + "/otherplt.trj"));
    log.SetView(nullptr);

    // Once it is done, the next job is prepared as ever.
    pump.eachRound = [&] { roundsRan = true; };
    EXPECT_EQ(aside.PrepareJob(other, control), In("Y0") + "/otherplt.trj");
}

// What a conversion built and freed goes back to the system once it is done, not held by the host while it idles.
TEST_F(JobPreparerTest, TheMemoryOfAFinishedConversionIsGivenBack)
{
    if (platform::kAddressSanitized)
        GTEST_SKIP() << "AddressSanitizer keeps freed memory aside instead of giving it back";
    const auto residentMiB = [] {
        std::ifstream statm("/proc/self/statm");
        long size = 0, resident = 0;
        statm >> size >> resident;
        return resident * ::sysconf(_SC_PAGESIZE) / (1024 * 1024);
    };
    WriteProject("[CADImporter]\nInvertY=1\n");
    RoundsPump pump;
    ConverterFunctions converters = Stubs();
    // As a plot of short strokes is converted: millions of small pieces, all freed at the end.
    converters.convertHpgl = [](const std::string&, const std::string& output, const std::string&, double,
                                std::string&) {
        std::vector<std::unique_ptr<char[]>> pieces(3'000'000);
        for (auto& piece : pieces) {
            piece = std::make_unique<char[]>(64);
            piece[0] = 1;
        }
        WriteBytes(output, "converted");
        return 0;
    };
    CJobPreparer aside{{profile, fileTypes, log, state, converters, [](std::chrono::milliseconds) {}}};
    aside.SetPump(&pump, 1s);
    const long before = residentMiB();
    EXPECT_EQ(aside.PrepareJob(Job("part.plt"), control), In("Y0") + "/partplt.trj");
    EXPECT_LT(residentMiB() - before, 64) << "the conversion's pieces are still held";
}

TEST_F(JobPreparerTest, ADrawingPreparedTwiceIsConvertedOnceThenOnlyItsJobTypeIsSent)
{
    const std::string path = Job("part.DXF");
    EXPECT_EQ(Prepare(path), In("Y600") + "/partdxf.trj");
    sent.clear();
    EXPECT_EQ(Prepare(path), In("Y600") + "/partdxf.trj");
    EXPECT_EQ(stubs.calls.size(), 1u);
    EXPECT_EQ(sent, std::vector<std::string>{"ifexists jobtype 16 jobtype\n"});
}

TEST_F(JobPreparerTest, AConvertedFileIsReusedOnlyForTheSourceItWasMadeFrom)
{
    const std::string first = Job("part.dxf", "first");
    fs::create_directories(dnc + "/other");
    const std::string second = dnc + "/other/part.dxf";
    WriteBytes(second, "second");
    EXPECT_EQ(Prepare(first), In("Y600") + "/partdxf.trj");
    EXPECT_EQ(Prepare(second), In("Y600") + "/partdxf.trj");
    EXPECT_EQ(stubs.calls.size(), 2u) << "the other folder's drawing took the first one's conversion";
    EXPECT_EQ(ReadBytes(In("Y600") + "/partdxf.trj"), "converted " + second);
}

// A source re-posted after its conversion is converted again whatever time it carries: a copy that kept its
// writer's older time (cp -p, rsync -a, an unzip), one whose time was set back to the very time of the first, one
// renamed over it with that time, a rewrite in place of the same length; the same file untouched is reused.
TEST_F(JobPreparerTest, ASourceRepostedWithAnyTimeIsConvertedAgainAndAnUntouchedOneReused)
{
    struct Repost {
        const char* name;
        std::function<void(const std::string& path, const std::string& bytes)> post;
        bool convertedAgain;
    };
    const auto setTime = [](const std::string& path, fs::file_time_type time) { fs::last_write_time(path, time); };
    const std::vector<Repost> reposts = {
        {"untouched", [](const std::string&, const std::string&) {}, false},
        {"older copy", [&](const std::string& path, const std::string& bytes) {
             const auto before = fs::last_write_time(path);
             WriteBytes(path, bytes);
             setTime(path, before - 24h);
         }, true},
        {"same time, same length, in place", [&](const std::string& path, const std::string& bytes) {
             const auto before = fs::last_write_time(path);
             WriteBytes(path, bytes);
             setTime(path, before);
         }, true},
        {"renamed over with the same time", [&](const std::string& path, const std::string& bytes) {
             const auto before = fs::last_write_time(path);
             WriteBytes(path + ".new", bytes);
             setTime(path + ".new", before);
             fs::rename(path + ".new", path);
         }, true},
        {"times only touched back", [&](const std::string& path, const std::string&) {
             setTime(path, fs::last_write_time(path));
         }, true},
    };
    int round = 0;
    for (const Repost& repost : reposts) {
        const std::string path = Job("part" + std::to_string(round++) + ".dxf", "V1 geometry");
        ASSERT_EQ(Prepare(path).rfind("ERROR", 0), std::string::npos);
        const std::size_t callsBefore = stubs.calls.size();
        repost.post(path, "V2 geometry");
        const std::string output = Prepare(path);
        EXPECT_EQ(stubs.calls.size() - callsBefore, repost.convertedAgain ? 1u : 0u) << repost.name;
        EXPECT_EQ(ReadBytes(output), "converted " + path) << repost.name;
        // And prepared once more without a change, the conversion is reused.
        const std::size_t callsAfter = stubs.calls.size();
        Prepare(path);
        EXPECT_EQ(stubs.calls.size(), callsAfter) << repost.name;
    }
}

// The project recorded with a converted job is the one it was made with: the job host reads the project once and
// hands those bytes to the converter, so that a project rewritten by another program between the two (here: as
// the converter starts) neither reaches this job nor is recorded as its project; the next job sees it changed
// and is converted again.
TEST_F(JobPreparerTest, TheProjectRecordedWithAConvertedJobIsTheOneItWasMadeWith)
{
    const std::string before = "[CADImporter]\nInvertY=1\n[HPGL]\nPen1=3\n";
    const std::string after = "[CADImporter]\nInvertY=1\n[HPGL]\nPen1=9\n";
    WriteProject(before);
    const std::string path = Job("part.plt");
    stubs.beforeReading = [&] { WriteBytes(projectPath, after); };
    const std::string output = Prepare(path);
    ASSERT_EQ(output, In("Y0") + "/partplt.trj");
    ASSERT_EQ(stubs.projects.size(), 1u);
    EXPECT_EQ(stubs.projects[0], before) << "the converter read another version than the one prepared";
    std::istringstream record(ReadBytes(CJobPreparer::SourceRecordPath(output)));
    std::string line;
    for (int n = 0; n < 3; ++n)
        std::getline(record, line);
    EXPECT_EQ(line, CJobPreparer::ProjectDigest(stubs.projects[0]));

    EXPECT_EQ(Prepare(path), output);
    ASSERT_EQ(stubs.projects.size(), 2u) << "the changed project's job was not made again";
    EXPECT_EQ(stubs.projects[1], after);
    EXPECT_EQ(Prepare(path), output);
    EXPECT_EQ(stubs.projects.size(), 2u);
}

// A drawing is converted only for a project that has a [DXF] section; without one it is refused by name, never
// sent to the machine as it is. Other files the project does not convert still go as they are.
TEST_F(JobPreparerTest, ADrawingTheProjectCannotConvertIsRefusedByNameNeverSentRaw)
{
    const struct {
        const char* project;
        const char* name;
        bool converted;
        bool refused;
    } cases[] = {
        {"[Machine_Settings]\nYHigh=600\n", "part.dxf", false, true},
        {"[Machine_Settings]\nYHigh=600\n", "PART.DWG", false, true},
        {"[DXF]\n[Machine_Settings]\nYHigh=600\n", "other.dxf", true, false},
        {"[Machine_Settings]\nYHigh=600\n", "part.trj", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.project) + c.name);
        WriteProject(c.project);
        stubs.calls.clear();
        const std::string path = Job(c.name);
        const std::string result = Prepare(path);
        EXPECT_EQ(result.rfind("ERROR", 0) == 0, c.refused) << result;
        EXPECT_EQ(!stubs.calls.empty(), c.converted);
        if (!c.refused && !c.converted) {
            EXPECT_EQ(result, path);
        }
        // The log's lines end in CR LF.
        const std::string logged = ReadBytes(log.Path());
        EXPECT_EQ(logged.find(path + "\r\nThe drawing is not sent") != std::string::npos, c.refused) << logged;
    }
}

// What a converted job was made with includes the project: a pen's tool changed in the project reaches the next
// run, even when the edit kept the file's size and time stamp (another program's copy, a save in the same
// second); the project unchanged, the job is reused.
TEST_F(JobPreparerTest, AConvertedPlotIsMadeAgainWhenItsProjectChanged)
{
    const std::string before = "[CADImporter]\nLinkContours=1\n[Pen1]\nTool=7\n";
    WriteProject(before);
    const std::string path = Job("part.plt");
    const std::string output = In("Y0") + "/partplt.trj";
    EXPECT_EQ(Prepare(path), output);
    EXPECT_EQ(Prepare(path), output);
    ASSERT_EQ(stubs.projects, std::vector<std::string>{before});

    const auto stamp = fs::last_write_time(projectPath);
    const std::string after = "[CADImporter]\nLinkContours=1\n[Pen1]\nTool=9\n";
    WriteProject(after);
    fs::last_write_time(projectPath, stamp);
    EXPECT_EQ(Prepare(path), output);
    EXPECT_EQ(stubs.projects, (std::vector<std::string>{before, after})) << "the job was cut with Tool=7 again";
    EXPECT_EQ(Prepare(path), output);
    EXPECT_EQ(stubs.projects.size(), 2u);
}

// Two machines of different table heights on one DNC folder and one project, each with its WorkHost: one's
// height going into the project while the other converts never deletes the other's job; each keeps its
// converted jobs for its own height, and a change of one's height makes its next jobs in that height's folder,
// leaving the other's alone.
TEST_F(JobPreparerTest, TwoMachinesOnOneConvertFolderKeepEachOthersConvertedJobs)
{
    WriteProject("[CADImporter]\nInvertY=1\n[Machine_Settings]\nYHigh=600.0\n");
    state.connectionName = "RQ1";
    fake.prejobTable = "TABLE_HI_Y 610\n\x04";
    WorkHostState otherState;
    otherState.connectionName = "RQ:2";
    RecordingComtrell otherFake;
    otherFake.prejobTable = "TABLE_HI_Y 1200\n\x04";
    CComtrell otherControl{&otherFake};
    CJobPreparer other{{profile, fileTypes, log, otherState, Stubs(), [](std::chrono::milliseconds) {}}};

    const std::string big = Job("big.plt");
    const std::string small = Job("small.plt");
    std::string otherResult;
    // RQ2 starts its small plot while RQ1's big one converts.
    stubs.during = [&] { otherResult = other.PrepareJob(small, otherControl); };
    const std::string result = Prepare(big);
    EXPECT_EQ(result, convert + "/RQ1/Y610/bigplt.trj");
    EXPECT_EQ(otherResult, convert + "/RQ_2/Y1200/smallplt.trj");
    EXPECT_EQ(ReadBytes(result), "converted " + big) << "RQ2's height deleted the job RQ1 was making";
    EXPECT_EQ(ReadBytes(otherResult), "converted " + small);
    EXPECT_EQ(stubs.tableHeights, (std::vector<double>{610.0, 1200.0}));

    // Each machine's next run takes its own height's job again, though the other wrote its height in between.
    EXPECT_EQ(Prepare(big), result);
    EXPECT_EQ(other.PrepareJob(small, otherControl), otherResult);
    EXPECT_EQ(Prepare(big), result);
    EXPECT_EQ(stubs.tableHeights.size(), 2u);

    // RQ1's table is set up anew: its jobs are made for the new height, in that height's folder; the other's
    // stay good, and so do its own for the old height, should the table come back to it.
    fake.prejobTable = "TABLE_HI_Y 620\n\x04";
    EXPECT_EQ(Prepare(big), convert + "/RQ1/Y620/bigplt.trj");
    EXPECT_EQ(stubs.tableHeights, (std::vector<double>{610.0, 1200.0, 620.0}));
    EXPECT_EQ(ReadBytes(otherResult), "converted " + small);
    EXPECT_EQ(other.PrepareJob(small, otherControl), otherResult);
    fake.prejobTable = "TABLE_HI_Y 610\n\x04";
    EXPECT_EQ(Prepare(big), result);
    EXPECT_EQ(stubs.tableHeights.size(), 3u);

    // Exit, and the import options, empty only the machine's own folder.
    other.DeleteConvertedFiles();
    EXPECT_TRUE(fs::exists(result));
    EXPECT_FALSE(fs::exists(otherResult));
}

// Two WorkHosts of one machine name and one table height stamping a raster with other rubber-stamp values: each
// machine's job, as it is taken after the other's step, is stamped with its own values; neither takes the other's
// stamped job for its own, and the one whose job lies in place reuses it.
TEST_F(JobPreparerTest, EachMachinesJobKeepsItsOwnRubberStampValues)
{
    state.connectionName = "RQ1";
    WorkHostState otherState;
    otherState.connectionName = "RQ1";
    RecordingComtrell otherFake;
    CComtrell otherControl{&otherFake};
    CJobPreparer other{{profile, fileTypes, log, otherState, Stubs(), [](std::chrono::milliseconds) {}}};
    fake.prejobTable = "RS_BASE_WIDTH 3\n\x04";
    otherFake.prejobTable = "RS_BASE_WIDTH 5\n\x04";
    const std::string logo = Job("logo.bmp");
    int conversions = 0;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const std::string own = Prepare(logo);
        ASSERT_EQ(own.rfind(convert + "/RQ1/Y600/", 0), 0u) << own;
        EXPECT_EQ(ReadBytes(own), "reworked " + logo + " stamped 3");
        const std::string others = other.PrepareJob(logo, otherControl);
        ASSERT_EQ(others.rfind(convert + "/RQ1/Y600/", 0), 0u) << others;
        EXPECT_EQ(ReadBytes(others), "reworked " + logo + " stamped 5");
        EXPECT_EQ(ReadBytes(own), "reworked " + logo + " stamped 3") << "taken after the other's step";
        conversions = static_cast<int>(std::count(stubs.calls.begin(), stubs.calls.end(), "SetRubberStampParams(3,0,0)"));
    }
    EXPECT_EQ(conversions, 1) << "the job in place is reused";
}

// Jobs converted before the table height had a folder of its own (flat in the Convert folder, or in the machine's
// folder) are never taken for a job of a height: the first job converts afresh and they are left as they lie. A
// conversion a WorkHost left half made when it ended is cleared with the cache; one a live WorkHost is making is not.
TEST_F(JobPreparerTest, OlderLayoutsAreLeftAloneAndOnlyAbandonedConversionsAreCleared)
{
    state.connectionName = "RQ1";
    const std::string dxf = Job("part.dxf");
    for (const std::string& old : {convert + "/partdxf.trj", convert + "/RQ1/partdxf.trj"}) {
        fs::create_directories(fs::path(old).parent_path());
        WriteBytes(old, "an older layout's job");
        WriteBytes(CJobPreparer::SourceRecordPath(old), "an older layout's record");
    }
    EXPECT_EQ(Prepare(dxf), convert + "/RQ1/Y600/partdxf.trj");
    EXPECT_EQ(stubs.calls.size(), 1u);
    EXPECT_EQ(ReadBytes(convert + "/partdxf.trj"), "an older layout's job");

    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    ASSERT_GT(gone, 0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    // Conversions in a height's folder; combined JobQueue files, written in the machine's own folder.
    const std::string abandoned[] = {fmt::format("{}/RQ1/Y600/.~{}-1", convert, gone),
                                     fmt::format("{}/RQ1/.~{}-2", convert, gone)};
    const std::string live[] = {fmt::format("{}/RQ1/Y797.6/.~{}-99999", convert, getpid()),
                                fmt::format("{}/RQ1/.~{}-99998", convert, getpid())};
    for (const auto& folders : {abandoned, live}) {
        for (int i = 0; i < 2; ++i) {
            fs::create_directories(folders[i]);
            WriteBytes(folders[i] + "/partdxf.trj", "half");
        }
    }
    preparer.DeleteConvertedFiles();
    for (const std::string& folder : abandoned)
        EXPECT_FALSE(fs::exists(folder)) << folder;
    EXPECT_FALSE(fs::exists(convert + "/RQ1/Y600"));
    for (const std::string& folder : live)
        EXPECT_EQ(ReadBytes(folder + "/partdxf.trj"), "half") << folder;
    EXPECT_FALSE(fs::exists(convert + "/RQ1/partdxf.trj")) << "the machine's own folder is its cache, as before";
    EXPECT_EQ(ReadBytes(convert + "/partdxf.trj"), "an older layout's job");
}

TEST_F(JobPreparerTest, ADrawingAndAPlotOfOneNameLandInDifferentFiles)
{
    WriteProject("[DXF]\n[CADImporter]\nLinkContours=1\n");
    EXPECT_EQ(Prepare(Job("part.dxf")), In("Y0") + "/partdxf.trj");
    EXPECT_EQ(Prepare(Job("part.plt")), In("Y0") + "/partplt.trj");
}

TEST_F(JobPreparerTest, ANewerSourceOrFlushConvertedConvertsAgain)
{
    const std::string path = Job("part.dxf");
    Prepare(path);
    fake.prejobTable = "FLUSH_CONVERTED 1\n\x04";
    Prepare(path);
    EXPECT_EQ(stubs.calls.size(), 2u);

    fake.prejobTable = "\x04";
    fs::last_write_time(path, fs::last_write_time(In("Y600") + "/partdxf.trj") + 5s);
    Prepare(path);
    EXPECT_EQ(stubs.calls.size(), 3u);
}

TEST_F(JobPreparerTest, AMissingSourceWithACachedOutputIsAnErrorThatEndsTheHostSession)
{
    const std::string path = Job("part.dxf");
    Prepare(path);
    fs::remove(path);
    sent.clear();
    EXPECT_EQ(Prepare(path), "ERROR: Invalid source file.");
    EXPECT_EQ(sent, (std::vector<std::string>{"\ncls\n", "msg ERROR:See session log\r",
                                              "ifexists host_terminate host_terminate\r", "kon\n", "-1 kdm_stroke\n"}));
    EXPECT_EQ(pauses, std::vector<std::chrono::milliseconds>{1500ms});
    EXPECT_NE(ReadBytes(errorLog.GetPath()).find(path + "\r\nFile not found."), std::string::npos);
}

TEST_F(JobPreparerTest, NoDotOrAFailedPrejobTableIsAnError)
{
    EXPECT_EQ(Prepare(dnc + "/noextension"), "ERROR: Invalid argument.");
    fake.failPrejobTable = true;
    EXPECT_EQ(Prepare(Job("part.dxf")), "ERROR: Failed to get prejob table from controller.");
    EXPECT_TRUE(stubs.calls.empty());
    EXPECT_EQ(pauses.size(), 2u);
}

// A project file that is there but cannot be read is never written: the job is refused with a message naming the
// file, which is left as it was. A missing one takes the defaults, as before.
TEST_F(JobPreparerTest, AProjectFileThatCannotBeReadRefusesTheJobAndIsLeftAsItIs)
{
    fake.prejobTable = "TABLE_HI_Y 610.5\n\x04";
    const struct {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> restore;
    } cases[] = {
        {"a folder of that name", [&] { fs::remove(projectPath); fs::create_directory(projectPath); },
         [&] { fs::remove(projectPath); }},
        {"no right to read it", [&] { ::chmod(projectPath.c_str(), 0200); }, [&] { ::chmod(projectPath.c_str(), 0644); }},
    };
    for (const auto& c : cases) {
        if (::geteuid() == 0 && std::string(c.name) == "no right to read it")
            continue;   // the superuser reads it all the same
        WriteProject("[DXF]\n[Machine_Settings]\nYHigh=600.0\n");
        const auto before = fs::last_write_time(projectPath);
        c.arrange();
        sent.clear();
        EXPECT_EQ(Prepare(Job("part.dxf")), "ERROR: The project file could not be read.") << c.name;
        EXPECT_TRUE(stubs.calls.empty()) << c.name;
        const std::string text = ReadBytes(log.Path());
        EXPECT_NE(text.find("The project file " + projectPath + " could not be read"), std::string::npos) << text;
        c.restore();
        if (fs::is_regular_file(projectPath)) {
            EXPECT_EQ(ReadBytes(projectPath), "[DXF]\n[Machine_Settings]\nYHigh=600.0\n") << c.name;
            EXPECT_EQ(fs::last_write_time(projectPath), before) << c.name;
        }
    }
}

// A project that is named but missing is not made up: the job is refused with the file named, and no file of
// that name is created (a stub would hold only the table height, every other setting lost to defaults).
TEST_F(JobPreparerTest, ANamedProjectThatIsMissingRefusesTheJobAndIsNotCreated)
{
    fake.prejobTable = "TABLE_HI_Y 610.5\n\x04";
    fs::remove(projectPath);
    EXPECT_EQ(Prepare(Job("part.trj")), "ERROR: The project file does not exist.");
    EXPECT_EQ(Prepare(Job("part.dxf")), "ERROR: The project file does not exist.");
    EXPECT_TRUE(stubs.calls.empty());
    EXPECT_FALSE(fs::exists(projectPath));
    EXPECT_NE(ReadBytes(log.Path()).find("The project file " + projectPath + " does not exist"), std::string::npos);
    EXPECT_EQ(sent.back(), "-1 kdm_stroke\n");
    // No project named: every key has its default, the job goes on and nothing is written.
    profile.WriteProfileString("", "ProjectFile", "");
    EXPECT_EQ(Prepare(Job("part.trj")), dnc + "/part.trj");
    EXPECT_FALSE(fs::exists(projectPath));
}

// The converters mirror the job about the table height the machine reports, whether or not the project file
// takes it: a file that cannot be written (here the disk is full) is named in the session log with the system's
// reason, and a converted job is reused only for the height it was made for.
TEST_F(JobPreparerTest, TheMachinesTableHeightReachesTheConverterWhenTheProjectCannotBeWritten)
{
    // Large enough that its save runs into a file size limit that the session log and the jobs stay below.
    const std::string comments(40000, ';');
    WriteProject("[DXF]\n[Machine_Settings]\nYHigh=600\n" + comments + "\n");
    const std::string before = ReadBytes(projectPath);
    fake.prejobTable = "TABLE_HI_Y 800\n\x04";
    const std::string path = Job("part.dxf");

    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit limit = oldLimit;
    limit.rlim_cur = 20000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const std::string first = Prepare(path);
    const std::string second = Prepare(path);
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(first, In("Y800") + "/partdxf.trj");
    EXPECT_EQ(second, In("Y800") + "/partdxf.trj");
    EXPECT_EQ(stubs.tableHeights, std::vector<double>{800.0}) << "the second job reuses the first one's conversion";
    EXPECT_EQ(ReadBytes(projectPath), before);
    const std::string text = ReadBytes(log.Path());
    const std::string failure = "The machine's table height 800 could not be written into the project file: Error on "
                                "file " + projectPath + ": File too large";
    EXPECT_NE(text.find(failure), std::string::npos) << text;
    EXPECT_NE(text.find(failure, text.find(failure) + 1), std::string::npos) << "each failed write is logged";

    // Written now: the file takes the height, and the converted job (made for it) stays good.
    Prepare(path);
    CIniFile project;
    project.Load(projectPath);
    EXPECT_DOUBLE_EQ(project.GetDouble("Machine_Settings", "YHigh", 0), 800.0);
    // The machine reports another height: the job is converted again, for it; none reported: the project's.
    fake.prejobTable = "TABLE_HI_Y 750.25\n\x04";
    Prepare(path);
    fake.prejobTable = "\x04";
    Prepare(path);
    EXPECT_EQ(stubs.tableHeights, (std::vector<double>{800.0, 800.0, 750.25, 0.0}));
}

// The machine's table height saved into the project again and again while a text editor saves it again and again
// (emptied, then written): every save leaves the editor's settings with the height, or is refused and logged with
// the file named; never a project holding the height alone (unless the editor, held up on a loaded machine, left
// the file empty for longer than a reader waits: then it was empty indeed, and the job host logged so).
TEST_F(JobPreparerTest, TheTableHeightSavedDuringAnEditorsSavesKeepsTheEditorsSettings)
{
    const std::vector<std::string> versions = {
        "[CADImporter]\r\nInvertY = 1\r\n[HPGL]\r\nPen2 = 4\r\n[Machine_Settings]\r\nYHigh = 600\r\n",
        "# the editor's\r\n[CADImporter]\r\nInvertY = 1\r\n[HPGL]\r\nPen2 = 4\r\n[Machine_Settings]\r\nYHigh = 600\r\n"};
    WriteProject(versions[0]);
    const std::string path = Job("part.plt");
    EditorSaves editor(projectPath, versions);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int prepared = 0, lost = 0;
    std::string firstLost;
    for (int n = 0; n < 80 && std::chrono::steady_clock::now() < deadline; ++n) {
        const auto begun = std::chrono::steady_clock::now();
        fake.prejobTable = "TABLE_HI_Y " + std::to_string(610 + n) + "\n\x04";
        if (Prepare(path).rfind("ERROR", 0) == 0)
            continue;
        ++prepared;
        const std::string now = ReadBytes(projectPath);
        if (!now.empty() && now.find("Pen2 = 4") == std::string::npos &&
            editor.LongestEmptyBetween(begun, std::chrono::steady_clock::now()) <
                TextFileReading::kSettleTime - 20ms &&
            lost++ == 0)
            firstLost = now;
    }
    editor.Stop();
    EXPECT_FALSE(editor.Failed());
    EXPECT_GT(prepared, 0);
    EXPECT_EQ(lost, 0) << "of " << prepared << " jobs against " << editor.Saves() << " saves; the first:\n" << firstLost;
    const std::string text = ReadBytes(log.Path());
    for (std::size_t at = text.find("could not be written"); at != std::string::npos;
         at = text.find("could not be written", at + 1))
        EXPECT_NE(text.find("Error on file " + projectPath, at), std::string::npos) << text.substr(at, 300);
}

// A project named without a folder lies in the suite's data folder, for reading and writing alike, and the
// converters are handed that very file.
TEST_F(JobPreparerTest, ABareProjectNameIsTheFileInTheSuitesDataFolder)
{
    ASSERT_EQ(fs::path(projectPath).parent_path().string(), SuiteDataFolder());
    profile.WriteProfileString("", "ProjectFile", "Machine.QVA");
    fake.prejobTable = "TABLE_HI_Y 800\n\x04";
    EXPECT_EQ(Prepare(Job("part.dxf")), In("Y800") + "/partdxf.trj");
    EXPECT_EQ(stubs.calls, std::vector<std::string>{"ConvertDXF(part.dxf,partdxf.trj," + projectPath + ")"});
    CIniFile project;
    project.Load(projectPath);
    EXPECT_DOUBLE_EQ(project.GetDouble("Machine_Settings", "YHigh", 0), 800.0);
    EXPECT_FALSE(fs::exists("Machine.QVA"));
}

TEST_F(JobPreparerTest, TheTableHeightRewritesYHighOnlyBeyondItsTolerances)
{
    struct Case {
        const char* table;
        const char* yHigh;
    };
    const Case cases[] = {
        {"TABLE_HI_Y 0.005\n\x04", "600.0"},
        {"TABLE_HI_Y 600.0004\n\x04", "600.0"},
        {"TABLE_HI_Y 610.5\n\x04", "610.5"},
    };
    for (const Case& c : cases) {
        WriteProject("[DXF]\n[Machine_Settings]\nYHigh=600.0\n");
        fake.prejobTable = c.table;
        Prepare(Job("part.trj"));
        CIniFile project;
        project.Load(projectPath);
        EXPECT_DOUBLE_EQ(project.GetDouble("Machine_Settings", "YHigh", 0), std::stod(c.yHigh)) << c.table;
    }
}

// A value that is no number, not finite or out of its range changes neither the project file nor the rubber
// stamp, and the session log names it.
TEST_F(JobPreparerTest, MachineValuesOutsideTheirRangeAreRefusedAndLogged)
{
    const struct {
        const char* table;
        const char* refused;
    } cases[] = {
        {"TABLE_HI_Y 1e300\n\x04", "TABLE_HI_Y \"1e300\" was refused: it lies outside 0 to 100000"},
        {"TABLE_HI_Y inf\n\x04", "TABLE_HI_Y \"inf\" was refused: it is not a number"},
        {"TABLE_HI_Y nan\n\x04", "TABLE_HI_Y \"nan\" was refused"},
        {"TABLE_HI_Y -610.5\n\x04", "TABLE_HI_Y \"-610.5\" was refused"},
        {"TABLE_HI_Y 610.5 mm\n\x04", "TABLE_HI_Y \"610.5 mm\" was refused"},
        {"RS_BASE_WIDTH 1e300\n\x04", "RS_BASE_WIDTH \"1e300\" was refused: it lies outside 0 to 10000"},
        {"RS_BASE_WIDTH inf\n\x04", "RS_BASE_WIDTH \"inf\" was refused: it is not a number"},
        {"RS_SPLIT_POWER 101\n\x04", "RS_SPLIT_POWER \"101\" was refused"},
        {"RS_SPLIT_PIXEL -1\n\x04", "RS_SPLIT_PIXEL \"-1\" was refused"},
        {"RS_ACTION 3\n\x04", "RS_ACTION \"3\" was refused"},
        {"RS_BASE_WIDTH 2.5\n\x04", "RS_BASE_WIDTH \"2.5\" was refused: it is not a whole number"},
        {"FLUSH_CONVERTED nan\n\x04", "FLUSH_CONVERTED \"nan\" was refused"},
    };
    const std::string project = "[DXF]\n[RubberStamp]\nIsON=1\nDefProfileON=1\nDefBaseWidth=3\nDefSplitPixel=1\n"
                                "DefSplitPower=5\n[Machine_Settings]\nYHigh=600.0\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        WriteProject(project);
        fake.prejobTable = "\x04";
        Prepare(Job("part.trj"));   // the default profile is the last one
        log.ClearLogFile();
        stubs.calls.clear();
        fake.prejobTable = c.table;
        EXPECT_EQ(Prepare(Job("part.trj")), In("Y600") + "/part.trj");
        EXPECT_EQ(ReadBytes(projectPath), project);
        EXPECT_EQ(state.lastRubberStamp, (RubberStampSettings{3, 1, 5, 0}));
        EXPECT_NE(ReadBytes(log.Path()).find(std::string("The machine's ") + c.refused), std::string::npos)
            << ReadBytes(log.Path());
    }
}

TEST_F(JobPreparerTest, RubberStampingReworksANativeJobWithTheTablesWholeNumberOverrides)
{
    WriteProject("[RubberStamp]\nIsON=1\nDefProfileON=1\nDefBaseWidth=3\nDefSplitPixel=4\nDefSplitPower=5\n"
                 "[RasterParams]\nRS_Mode=2\nSkipBlankLines=1\nMaxBlankLines=7\n[Machine_Settings]\nInvert=1\nCrop=9\n");
    fake.prejobTable = "RS_BASE_WIDTH 2.5\nRS_SPLIT_PIXEL 8\nRS_ACTION 1\n\x04";
    const std::string path = Job("part.trj");
    EXPECT_EQ(Prepare(path), In("Y0") + "/part.trj");
    EXPECT_EQ(stubs.calls, (std::vector<std::string>{"SetRubberStampParams(3,8,5)", "SetRubberStampMode(1)",
                                                     "SkipWhiteLines(7)", "ConvertRasterJob(part.trj)"}));
    const RasterParams& r = stubs.lastRecord;
    EXPECT_EQ(r.rasterInput, 0);
    EXPECT_EQ(r.cropX, 0);
    EXPECT_EQ(r.invert, 1);
    EXPECT_EQ(r.levels, 7);
    EXPECT_EQ(r.maximum, 255);
    EXPECT_EQ(r.midpoint, 127);
    EXPECT_EQ(sent.back(), "ifexists jobtype 5 jobtype\n");
}

TEST_F(JobPreparerTest, ANativeReworkWithNothingToDoSendsTheJobItselfAndKeepsNoCopy)
{
    WriteProject("[RasterParams]\nSkipBlankLines=1\n");
    stubs.rasterJobCode = 9;
    const std::string path = Job("part.trj");
    EXPECT_EQ(Prepare(path), path);
    EXPECT_FALSE(fs::exists(In("Y0") + "/part.trj"));
}

TEST_F(JobPreparerTest, ARasterImageGetsItsRecordBoxAndPictSettings)
{
    WriteProject("[RasterParams]\nDoBox=1\nPICT_UL=1\n[Machine_Settings]\nCrop=9\nInvert=0\n[Machine_Settings]\nCrop=4\n");
    EXPECT_EQ(Prepare(Job("logo.bmp")), In("Y0") + "/logobmp.trj");
    EXPECT_EQ(stubs.calls, (std::vector<std::string>{"SetRubberStampParams(0,0,0)", "SetRubberStampMode(0)", "EnableBox(1)",
                                                     "OutputPICT_UL(1)", "ConvertRaster(logo.bmp)"}));
    EXPECT_EQ(stubs.lastRecord.rasterInput, 1);
    EXPECT_EQ(stubs.lastRecord.cropX, 4) << "the last copy of a section counts, as for every reader of the file";
    EXPECT_EQ(stubs.lastRecord.cropY, 4);
}

// The raster record's Crop and Invert come from the one reading of the project that the job was prepared with and
// recorded under: a project saved anew while the job is converted changes neither, and the next run (its project
// now another) converts again with the new values.
TEST_F(JobPreparerTest, TheRasterRecordTakesTheProjectAsItWasReadForTheJob)
{
    struct Case {
        const char* job;
        const char* keys;
        int crop;   // what the record's crop fields must hold for the project as read
    };
    const Case cases[] = {{"logo.bmp", "", 9}, {"part.trj", "[RasterParams]\nSkipBlankLines=1\n", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.job);
        fs::remove_all(convert);
        const std::string read = std::string(c.keys) + "[Machine_Settings]\nYHigh=600\nCrop=9\nInvert=0\n";
        const std::string saved = std::string(c.keys) + "[Machine_Settings]\nYHigh=600\nCrop=3\nInvert=1\n";
        WriteProject(read);
        stubs.beforeRasterRecord = [&] { WriteBytes(projectPath, saved); };
        const std::string output = Prepare(Job(c.job));
        ASSERT_EQ(output.rfind(In("Y600"), 0), 0u) << output;
        EXPECT_EQ(stubs.lastRecord.cropX, c.crop);
        EXPECT_EQ(stubs.lastRecord.cropY, c.crop);
        EXPECT_EQ(stubs.lastRecord.invert, 0) << "Invert as the project was read, not as it was saved meanwhile";
        const std::string record = ReadBytes(CJobPreparer::SourceRecordPath(output));
        EXPECT_NE(record.find(CJobPreparer::ProjectDigest(read)), std::string::npos) << record;

        Prepare(Job(c.job));
        EXPECT_EQ(stubs.lastRecord.cropX, c.crop == 0 ? 0 : 3);
        EXPECT_EQ(stubs.lastRecord.invert, 1);
    }
}

TEST_F(JobPreparerTest, RasterCodeNineSucceedsOnlyWhenThisCallWroteTheOutput)
{
    stubs.rasterCode = 9;
    EXPECT_EQ(Prepare(Job("logo.bmp")), In("Y600") + "/logobmp.trj");
    stubs.writeOutput = false;
    fake.prejobTable = "FLUSH_CONVERTED 1\n\x04";
    EXPECT_EQ(Prepare(Job("logo.bmp")), "ERROR: Unknown error occured.");
}

TEST_F(JobPreparerTest, ARefusedRubberStampProfileIsAnError)
{
    stubs.rubberStampAnswer = 1;
    EXPECT_EQ(Prepare(Job("logo.bmp")), "ERROR: Invalid rubber stamp profile.");
    EXPECT_EQ(stubs.calls, (std::vector<std::string>{"SetRubberStampParams(0,0,0)", "SetRubberStampMode(0)"}));
}

TEST_F(JobPreparerTest, EveryConverterCodeHasItsText)
{
    struct Case {
        int code;
        const char* raster;
        const char* rasterJob;
        const char* dxf;
        const char* hpgl;
    };
    const Case cases[] = {
        {1, "ERROR: TRJ file already existes.", "ERROR: File already existes.", "ERROR: Unknown error.", "ERROR: Unknown error."},
        {2, "ERROR: Failed to parse raster.", "ERROR: Failed to parse the job.", "ERROR: Failed to parse the dxf file.",
         "ERROR: Failed to parse the hpgl file."},
        {3, "ERROR: Failed to write to TRJ.", "ERROR: Failed to write to the converted file.", "ERROR: Failed to write the TRJ.",
         "ERROR: Failed to write the TRJ."},
        {4, "ERROR: Invalid raster file.", "ERROR: Invalid data found in the job file.", "ERROR: Unknown error.",
         "ERROR: Unknown error."},
        {5, "ERROR: Internal error occured.", "ERROR: Internal error occured.", "ERROR: Internal error.", "ERROR: Internal error."},
        {6, "ERROR: Invalid arguments passed to raster converter.", "ERROR: Invalid arguments passed to the converter.",
         "ERROR: Invalid arguments passed to the converter.", "ERROR: Invalid arguments passed to the converter."},
        {7, "ERROR: Unsupported TRJ format.", "ERROR: Unsupported PICT format.", "ERROR: Unsupported format.",
         "ERROR: Unsupported format."},
        {9, "", "ERROR: Nothing to Convert", "ERROR: Unknown error.", "ERROR: Unknown error."},
        {42, "ERROR: Unknown error occured.", "ERROR: Unknown error occured.", "ERROR: Unknown error.", "ERROR: Unknown error."},
    };
    for (const Case& c : cases) {
        if (c.code != 9) {
            EXPECT_EQ(CJobPreparer::RasterCodeText(c.code), c.raster) << c.code;
        }
        EXPECT_EQ(CJobPreparer::RasterJobCodeText(c.code), c.rasterJob) << c.code;
        EXPECT_EQ(CJobPreparer::DrawingCodeText(c.code, false), c.dxf) << c.code;
        EXPECT_EQ(CJobPreparer::DrawingCodeText(c.code, true), c.hpgl) << c.code;
    }
}

TEST_F(JobPreparerTest, AnomaliesAreSuccessWithTheirMessage)
{
    WriteProject("[CADImporter]\nOptimizeSlew=2\n");
    stubs.hpglCode = 8;
    EXPECT_EQ(Prepare(Job("part.plt")), In("Y0") + "/partplt.trj");
    EXPECT_EQ(sent, (std::vector<std::string>{"\ncls\n", "msg Converting Hpgl File...\n", "ifexists jobtype 1 jobtype\n",
                                              "msg !Anomalies detected.See session log for details.\r"}));
}

// A conversion that lost part of the job (result 8) leaves what it lost for the job's run: the pendant and the
// session log hear it again each time the converted job is used again, until a conversion loses nothing.
TEST_F(JobPreparerTest, WhatAConversionLostIsKeptWithTheConvertedJobAndToldAgainAtEachRepeat)
{
    const std::string path = Job("part.dxf");
    stubs.dxfCode = 8;
    EXPECT_EQ(Prepare(path), In("Y600") + "/partdxf.trj");
    EXPECT_EQ(state.conversionLoss.job, path);
    EXPECT_EQ(state.conversionLoss.lost, stubs.lost);

    // Another job in between loses nothing.
    EXPECT_EQ(Prepare(Job("other.trj")), dnc + "/other.trj");
    EXPECT_EQ(state.conversionLoss.lost, "");

    sent.clear();
    EXPECT_EQ(Prepare(path), In("Y600") + "/partdxf.trj");
    EXPECT_EQ(stubs.calls.size(), 1u);
    EXPECT_EQ(sent, (std::vector<std::string>{"ifexists jobtype 16 jobtype\n",
                                              "msg !Anomalies detected.See session log for details.\r"}));
    EXPECT_EQ(state.conversionLoss.job, path);
    EXPECT_EQ(state.conversionLoss.lost, stubs.lost);
    EXPECT_NE(ReadBytes(log.Path()).find(path + "\r\nThe converted job is sent again; its conversion lost:\r\n" +
                                         stubs.lost),
              std::string::npos)
        << ReadBytes(log.Path());

    // Converted again without a loss: nothing is told any more.
    stubs.dxfCode = 0;
    fake.prejobTable = "FLUSH_CONVERTED 1\n\x04";
    Prepare(path);
    fake.prejobTable = "\x04";
    sent.clear();
    Prepare(path);
    EXPECT_EQ(sent, std::vector<std::string>{"ifexists jobtype 16 jobtype\n"});
    EXPECT_EQ(state.conversionLoss.lost, "");
}

// A conversion that outlived a lost link ended with the session it was made for: nothing of it reaches the machine
// (the link may be back by then, in a new session), though the converted job is kept for the next start.
TEST_F(JobPreparerTest, AConversionThatOutlivedALostLinkSendsNothingAfterIt)
{
    WriteProject("[CADImporter]\nOptimizeSlew=2\n");
    ConverterFunctions converters = Stubs();
    converters.convertHpgl = [this](const std::string&, const std::string& output, const std::string&, double,
                                    std::string& lost) {
        ++state.linksLost;
        WriteBytes(output, "converted");
        lost = "An invalid command found at LineNumber:1: XX";
        return 8;
    };
    CJobPreparer preparer2{{profile, fileTypes, log, state, converters, [](std::chrono::milliseconds) {}}};
    EXPECT_EQ(preparer2.PrepareJob(Job("part.plt"), control), In("Y0") + "/partplt.trj");
    EXPECT_EQ(sent, (std::vector<std::string>{"\ncls\n", "msg Converting Hpgl File...\n"}));
    EXPECT_TRUE(fs::exists(CJobPreparer::LostRecordPath(In("Y0") + "/partplt.trj")));
}

TEST_F(JobPreparerTest, DeleteConvertedFilesEmptiesTheConvertFolder)
{
    Prepare(Job("part.dxf"));
    ASSERT_FALSE(fs::is_empty(convert));
    preparer.DeleteConvertedFiles();
    EXPECT_TRUE(fs::exists(convert));
    EXPECT_TRUE(fs::is_empty(convert));
}


TEST_F(JobPreparerTest, AJobHandedOverInsideTheConvertFolderSurvivesTheCachesFlush)
{
    // A combined JobQueue file waits in the Convert folder; a new rubber stamp empties the cache of converted
    // files, but must not delete the very job being prepared.
    Prepare(Job("part.dxf"));
    ASSERT_TRUE(fs::exists(In("Y600") + "/partdxf.trj"));
    const std::string combined = convert + "/Line2.CNC";
    WriteBytes(combined, "G0 X1\r\n");
    fake.prejobTable = "RS_BASE_WIDTH 3\n\x04";
    EXPECT_EQ(Prepare(combined), combined);
    EXPECT_EQ(ReadBytes(combined), "G0 X1\r\n");
    EXPECT_FALSE(fs::exists(In("Y600") + "/partdxf.trj"));
    EXPECT_FALSE(fs::exists(In("Y600"))) << "an emptied height's folder goes with its jobs";
}

// Two stores (two WorkHosts, each with its own settings tree and project file, or sharing one project file) whose
// machines have one connection name send their jobs through one DNC folder. Each machine's job, as it is taken for
// sending after any step of the other, holds the Y values mirrored about its own table height and its own pen; a
// job made for a height is reused for that height, project and source, whichever store made it.
class TwoStoresTest : public ::testing::Test {
protected:
    // Y values of the plot, before they are mirrored about the table.
    static constexpr double kPlotY[] = {12.5, 100.0, 250.25, 0.0};

    struct Store {
        Store(const std::string& tree, const std::string& logFolder, double machineHeight, int projectPen)
            : profile{tree, "WorkHost"}, log{errorLog, logFolder}, height(machineHeight), pen(projectPen)
        {
            state.connectionName = "RQ1";
            fake.prejobTable = fmt::format("TABLE_HI_Y {}\n\x04", height);
        }
        CAppProfile profile;
        CJobFileTypes fileTypes;
        CErrorLog errorLog;
        CSessionLog log;
        WorkHostState state;
        RecordingComtrell fake;
        CComtrell control{&fake};
        double height;
        int pen;
        std::atomic<int> conversions{0};
        std::unique_ptr<CJobPreparer> preparer;
    };

    void SetUp() override
    {
        fs::create_directories(dnc);
        platform::RegSetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", "HPGLExtension", "plt");
        std::string plot;
        for (const double y : kPlotY)
            plot += fmt::format("{}\n", y);
        WriteBytes(source, plot);
    }

    // A plot converter that names the project's pen 1 and mirrors each Y about the table height it is given (the
    // project's when none), and writes slowly, a line at a time, as a long conversion does.
    static ConverterFunctions Mirroring(std::atomic<int>& conversions)
    {
        ConverterFunctions f;
        f.convertHpgl = [&conversions](const std::string& input, const std::string& output,
                                       const ProjectSnapshot& project, double tableHeight, std::string&) {
            ++conversions;
            CIniFile ini;
            if (project.read)
                ini.LoadBytes(project.path, project.bytes);
            else
                ini.Load(project.path);
            const double height = tableHeight > 0.01 ? tableHeight : ini.GetDouble("Machine_Settings", "YHigh", 0);
            std::istringstream lines(ReadBytes(input));
            std::ofstream out(output, std::ios::binary | std::ios::trunc);
            out << fmt::format("Pen{}\n", ini.GetInt("HPGL", "Pen1", 0)) << std::flush;
            for (std::string line; std::getline(lines, line);) {
                out << fmt::format("Y{}\n", height - std::stod(line)) << std::flush;
                std::this_thread::yield();
            }
            return 0;
        };
        return f;
    }

    std::unique_ptr<Store> MakeStore(const std::string& name, double height, int pen, const std::string& project)
    {
        auto store = std::make_unique<Store>("Quorvanta\\WorkHost\\Workspaces\\" + name, home / name, height, pen);
        fs::create_directories(home / name);
        store->profile.WriteProfileString("DNC", "Path", dnc + "/");
        store->profile.WriteProfileString("", "ProjectFile", project);
        if (!fs::exists(project))
            WriteBytes(project, fmt::format("[CADImporter]\nInvertY=1\n[HPGL]\nPen1={}\n[Machine_Settings]\nYHigh=600\n", pen));
        store->fileTypes.Load(project);
        store->preparer = std::make_unique<CJobPreparer>(CJobPreparer::Services{
            store->profile, store->fileTypes, store->log, store->state, Mirroring(store->conversions),
            [](std::chrono::milliseconds) {}});
        return store;
    }

    // The job the store's machine must get, worked out from the plot apart from any converter.
    static std::string Expected(const Store& store)
    {
        std::string job = fmt::format("Pen{}\n", store.pen);
        for (const double y : kPlotY)
            job += fmt::format("Y{}\n", store.height - y);
        return job;
    }

    struct Case {
        double first, second;
        bool oneProject;
        // Pen 1 of the second store's project (the first's is 1).
        int secondPen = 1;
    };
    static std::string Name(const Case& c)
    {
        return fmt::format("heights {} and {}, {} project, pens 1 and {}", c.first, c.second,
                           c.oneProject ? "one" : "two", c.secondPen);
    }
    // The two stores of a case, on an empty Convert folder and new project files.
    std::pair<std::unique_ptr<Store>, std::unique_ptr<Store>> FreshStores(const Case& c)
    {
        fs::remove_all(dnc + "/Convert");
        const std::string projectA = home / "a.qva";
        const std::string projectB = c.oneProject ? projectA : home / "b.qva";
        fs::remove(projectA);
        fs::remove(projectB);
        return {MakeStore("A", c.first, 1, projectA), MakeStore("B", c.second, c.secondPen, projectB)};
    }

    // Where the job went: "" when it was refused.
    static std::string PrepareOn(Store& store, const std::string& job)
    {
        const std::string prepared = store.preparer->PrepareJob(job, store.control);
        return prepared.rfind("ERROR", 0) == 0 ? std::string() : prepared;
    }

    TempFolder home{true};
    const std::string dnc = home / "dnc";
    const std::string source = dnc + "/part.plt";
};

TEST_F(TwoStoresTest, EachMachineIsSentTheJobOfItsOwnHeightInEveryOrder)
{
    const Case cases[] = {{500.0, 797.6, false},       {500.0, 797.6, true},       {500.0, 500.0, false},
                          {500.0, 500.0, true},        {797.6, 797.6000001, false}, {500.0, 500.0, false, 2},
                          {500.0, 797.6, false, 2}};
    // Each store prepares the job, then takes it as the sender does, twice: every interleaving of the two.
    const std::vector<std::string> orders = workhost_test::TwoStoreOrders();
    ASSERT_EQ(orders.size(), 70u);
    for (const Case& c : cases) {
        for (const std::string& order : orders) {
            SCOPED_TRACE(Name(c) + ", order " + order);
            auto [a, b] = FreshStores(c);
            std::string prepared[2];
            int step[2] = {0, 0};
            for (const char who : order) {
                const int i = who == 'A' ? 0 : 1;
                Store& store = i == 0 ? *a : *b;
                if (step[i]++ % 2 == 0) {
                    prepared[i] = PrepareOn(store, source);
                    ASSERT_FALSE(prepared[i].empty()) << ReadBytes(store.log.Path());
                } else {
                    EXPECT_EQ(ReadBytes(prepared[i]), Expected(store)) << who << " took " << prepared[i];
                }
            }
            // One conversion for each height: the second run, and the other store of the same height and project,
            // reuse it. Of one height and two projects, the job in place is reused by the store that made it.
            if (c.secondPen == 1)
                EXPECT_EQ(a->conversions + b->conversions, c.first == c.second ? 1 : 2);
            else
                EXPECT_LE(a->conversions + b->conversions, 3);
        }
    }
}

TEST_F(TwoStoresTest, EachMachineIsSentTheJobOfItsOwnHeightWhileTheOtherConvertsAtTheSameTime)
{
    for (const Case& c : {Case{500.0, 797.6, false}, Case{500.0, 797.6, true}, Case{500.0, 500.0, false},
                          Case{500.0, 500.0, true}, Case{500.0, 500.0, false, 2}}) {
        SCOPED_TRACE(Name(c));
        auto [a, b] = FreshStores(c);
        // A second source of another name now and then, so that each store also converts while the other does.
        const std::string other = dnc + "/other.plt";
        WriteBytes(other, ReadBytes(source));
        std::atomic<int> wrong{0};
        std::atomic<int> refused{0};
        std::string firstWrong;
        std::mutex firstWrongLock;
        constexpr int kRuns = 60;
        auto flushes = [](int n) { return n % 3 == 0; };
        auto sourceOf = [&](int n) { return n % 4 == 3 ? other : source; };
        auto run = [&](Store& store) {
            for (int n = 0; n < kRuns; ++n) {
                // Each flush makes the next job a fresh conversion, written while the other store may take its own.
                store.fake.prejobTable =
                    fmt::format("TABLE_HI_Y {}\n{}\x04", store.height, flushes(n) ? "FLUSH_CONVERTED 1\n" : "");
                const std::string prepared = PrepareOn(store, sourceOf(n));
                if (prepared.empty()) {
                    ++refused;
                    continue;
                }
                const std::string job = ReadBytes(prepared);
                if (job != Expected(store)) {
                    std::lock_guard lock(firstWrongLock);
                    if (wrong++ == 0)
                        firstWrong = fmt::format("{} for {}: {}", prepared, store.height, job);
                }
            }
        };
        std::thread first([&] { run(*a); });
        std::thread second([&] { run(*b); });
        first.join();
        second.join();
        EXPECT_EQ(wrong.load(), 0) << firstWrong;
        EXPECT_EQ(refused.load(), 0) << ReadBytes(a->log.Path()) << ReadBytes(b->log.Path());
        if (!c.oneProject && c.first != c.second && c.secondPen == 1) {
            // Neither store's conversions disturb the other's: each flush, and each source's first run, convert;
            // every other run reuses.
            int expected = 0;
            std::set<std::string> seen;
            for (int n = 0; n < kRuns; ++n)
                expected += seen.insert(sourceOf(n)).second || flushes(n) ? 1 : 0;
            EXPECT_EQ(a->conversions.load(), expected);
            EXPECT_EQ(b->conversions.load(), expected);
        }
        // Nothing half made is left behind, nor a job sent from where it was made once it is let go.
        a.reset();
        b.reset();
        for (const auto& entry : fs::recursive_directory_iterator(dnc + "/Convert"))
            EXPECT_EQ(entry.path().filename().string().rfind(".~", 0), std::string::npos) << entry.path();
    }
}

// The cache emptied by one store (its exit, new import options) while the other's job waits to be sent: the waiting
// job stays, whole, with its record, until its own store lets it go; a job sent from where it was made (the
// other held the job in place) goes with its store's next step.
TEST_F(TwoStoresTest, AJobWaitingToBeSentOutlivesTheOtherStoresEmptying)
{
    auto [a, b] = FreshStores(Case{500.0, 500.0, false, 2});
    const std::string own = PrepareOn(*a, source);
    ASSERT_EQ(own, dnc + "/Convert/RQ1/Y500/partplt.trj");
    const std::string aside = PrepareOn(*b, source);
    ASSERT_FALSE(aside.empty());
    ASSERT_NE(aside, own) << "the other's job of another pen is not put over the one waiting";
    EXPECT_EQ(ReadBytes(aside), Expected(*b));

    b->preparer->DeleteConvertedFiles();
    EXPECT_EQ(ReadBytes(own), Expected(*a));
    EXPECT_TRUE(fs::exists(CJobPreparer::SourceRecordPath(own)));
    EXPECT_FALSE(fs::exists(aside));
    EXPECT_FALSE(fs::exists(fs::path(aside).parent_path()));
    // Still good for its store's next run.
    EXPECT_EQ(PrepareOn(*a, source), own);
    EXPECT_EQ(a->conversions.load(), 1);

    a->preparer->DeleteConvertedFiles();
    EXPECT_FALSE(fs::exists(own));
    EXPECT_FALSE(fs::exists(dnc + "/Convert/RQ1/Y500"));
}

}  // namespace
