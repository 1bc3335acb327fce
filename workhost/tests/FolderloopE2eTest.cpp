// Folderloop and digitizing end to end against the simulated RQ machine on a pseudo-terminal: the real
// control, the host stream parser, the host window's JobHistory with the machine's time, Revdraw. Jobs dropped
// into an in-box run in order and move to the out-box; a reset, an E-stop and a digitize run behave as the
// operator needs.

#include "CDigitizeService.h"
#include "CFolderloopService.h"
#include "CHostStreamParser.h"
#include "FileBytes.h"
#include "FolderloopHostBinding.h"
#include "Revdraw.h"
#include "MachineLoad.h"
#include "WorkHostE2eFixture.h"

#include <Registry.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Every member used here but not declared (rig, home, profile, state, control, dlg, sink, timer,
// prompt, preparer, log, fileTypes, noPause) comes from WorkHostE2eFixture; the in-box, out-box
// and digitize folders all lie under home, so each test starts with empty folders of its own.
class FolderloopE2eTest : public WorkHostE2eFixture<::testing::Test> {
protected:
    // The order matters: the folders exist before Folderloop and Digitize are pointed at them, the
    // extensions are in the registry before fileTypes.Load reads them, and the sink is wired
    // before Connect, so every event the link raises finds a parser and a dialog to go to.
    void SetUp() override
    {
        fs::create_directories(inBox);
        fs::create_directories(outBox);
        fs::create_directories(digitizeFolder);
        // Registers the simulator's pseudo-terminal under the name "RQ1", the name that
        // dlg.Connect uses below.
        rig.AddConnection("0002", "RQ1", 1, rig.simulator.DevicePath(), 0);
        using namespace platform;
        // The tests drop ".job" files into the in-box and expect the digitized program as ".nc";
        // fileTypes.Load(std::nullopt) reads these two settings with no project file.
        RegSetString(HKEY_CURRENT_USER, "Software\\Quorvanta", "TarvoExtension", "job");
        RegSetString(HKEY_CURRENT_USER, "Software\\Quorvanta", "CNCExtension", "nc");
        // JobHistory.db is the database that Rows() queries through the dialog's JobHistory
        // connection.
        profile.WriteProfileString("", "Database", home + "/JobHistory.db");
        profile.WriteProfileString("DNC", "Path", home + "/");
        profile.WriteProfileString("Digitize", "Path", digitizeFolder);
        fileTypes.Load(std::nullopt);
        folderloop.SetInBox(inBox);
        folderloop.SetOutBox(outBox);
        digitize.LoadFolder();
        // HostSink dereferences both pointers on every event it forwards, so both are set before
        // the control is given the sink.
        sink.parser = &parser;
        sink.dlg = &dlg;
        rig.control.SetEventSink(&sink);
        dlg.OnInitDialog(nullptr);
        ASSERT_TRUE(dlg.Connect("RQ1"));
    }

    // Pumps the control's events and ticks Folderloop's timer until the condition holds.
    bool Until(const std::function<bool()>& condition, std::chrono::milliseconds limit = 20s)
    {
        const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(limit);
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            rig.pump.PumpFor(10ms);
            // The fixture's timer never fires on its own; it only records which ids are armed, so
            // Folderloop's tick is driven by hand, inside Guarded just as HostSink delivers
            // control events.
            if (timer.armed[CFolderloopService::kTimerId])
                dlg.Guarded([&] { folderloop.OnTimer(CFolderloopService::kTimerId); });
        }
        return true;
    }

    struct Row {
        std::string name, status, machineTime;
    };
    // Rows come back in insertion order; a NULL MachineTime becomes "", so a test can treat an
    // empty machineTime as "the machine's time has not come yet".
    std::vector<Row> Rows()
    {
        std::vector<Row> rows;
        auto statement = dlg.JobHistory().Connection()->PrepareOnce(
            "SELECT JobName, JobStatus, COALESCE(MachineTime, '') FROM JobHistory ORDER BY rowid");
        while (statement.Step())
            rows.push_back({statement.Text(0), statement.Text(1), statement.Text(2)});
        return rows;
    }
    // Keeps only the cycle-start announcements, one per job Folderloop has announced to the
    // machine, in the order the machine received them.
    std::vector<std::string> Announced()
    {
        std::vector<std::string> lines;
        rig.simulator.With([&](sim::RqMachine& m) {
            for (const std::string& line : m.TarvoLines())
                if (line.starts_with("ifexists FOLDERLOOP_CYCLE_START"))
                    lines.push_back(line);
        });
        return lines;
    }
    // The data of each job the machine has received, in order, copied out while the simulator is
    // held.
    std::vector<std::string> JobBytes()
    {
        std::vector<std::string> jobs;
        rig.simulator.With([&](sim::RqMachine& m) {
            for (const sim::RqJob& job : m.Jobs())
                jobs.push_back(job.data);
        });
        return jobs;
    }

    // The trailing slash lets tests compare JobHistory names with inBox + "a.job" directly.
    const std::string inBox = home + "/in/";
    const std::string outBox = home + "/out/";
    const std::string digitizeFolder = home + "/digitized/";
    // Every status text Folderloop reports is kept in order, so tests can look at the latest with
    // back().
    std::vector<std::string> statuses;
    // Members are built in declaration order: statuses comes before folderloop, and digitizeStatus
    // before digitize, so the callbacks captured here never point at members that are not built
    // yet.
    CFolderloopService folderloop{BindFolderloopService(FolderloopHost{
        control, profile, state, fileTypes, preparer, log, dlg, timer, prompt, noPause,
        [this](const std::string& text) { statuses.push_back(text); }, {}})};
    std::string digitizeStatus;
    CDigitizeService digitize{BindDigitizeService(DigitizeHost{
        control, profile, state, log, [this](const std::string& text) { digitizeStatus = text; }, ConvertRevdraw,
        timer, noPause})};
    // The parser is declared after digitize and folderloop because it keeps their addresses; its
    // home callback gives the same folder that SetUp wrote as the DNC path.
    CHostStreamParser parser{control, HostStreamServices{&digitize, nullptr, &folderloop, nullptr, nullptr, &dlg,
                                                         [this] { return home + "/"; }, {}}};
};

// b.job is created and left half written on an open descriptor before a.job is dropped: a.job must
// run and finish while b.job waits in the in-box, and b.job runs only once its writer has finished
// and closed it.
TEST_F(FolderloopE2eTest, DroppedJobsRunInOrderAndMoveToTheOutBox)
{
    ASSERT_TRUE(folderloop.Start(CFolderloopService::Origin::Operator));
    EXPECT_EQ(statuses.back(), "Active...");
    // Each job will report a machine time of 61.5 seconds, which JobHistory shows as "00:01:01" in
    // the check below.
    rig.simulator.With([](sim::RqMachine& m) { m.SetJobTime("61.5"); });

    const std::string first = "G1 X1\nG1 Y1\n";
    // 5000 bytes plus the newline, 5001 in all, so the first 100-byte write leaves most of the
    // file still to come.
    const std::string second = std::string(5000, 'x') + "\n";
    const int writer = ::open((inBox + "b.job").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(writer, 0);
    // Only 100 bytes are written and the descriptor stays open, so the file is still growing as
    // Folderloop sees it.
    ASSERT_EQ(::write(writer, second.data(), 100), 100);   // still being written
    WriteBytes(inBox + "a.job", first);

    // The row appears before its machine time; waiting for both means a.job has fully finished.
    ASSERT_TRUE(Until([&] { return Rows().size() == 1 && !Rows()[0].machineTime.empty(); }));
    EXPECT_TRUE(fs::exists(inBox + "b.job"));
    // Writes the remaining 4901 bytes; the close that follows lets b.job become ready to run.
    ASSERT_EQ(::write(writer, second.data() + 100, second.size() - 100), static_cast<ssize_t>(second.size() - 100));
    ::close(writer);
    ASSERT_TRUE(Until([&] { return Rows().size() == 2 && !Rows()[1].machineTime.empty(); }));

    EXPECT_EQ(Announced(), (std::vector<std::string>{"ifexists FOLDERLOOP_CYCLE_START FOLDERLOOP_CYCLE_START a.job",
                                                     "ifexists FOLDERLOOP_CYCLE_START FOLDERLOOP_CYCLE_START b.job"}));
    EXPECT_EQ(JobBytes(), (std::vector<std::string>{first, second}));
    const std::vector<Row> rows = Rows();
    // The row keeps the job's in-box path, even though the file now lies in the out-box.
    EXPECT_EQ(rows[0].name, inBox + "a.job");
    EXPECT_EQ(rows[1].name, inBox + "b.job");
    EXPECT_EQ(rows[0].machineTime, "00:01:01");
    EXPECT_EQ(ReadBytes(outBox + "a.job"), first);
    EXPECT_EQ(ReadBytes(outBox + "b.job"), second);
    // The status goes back to "Active..." after the last job, and may lag behind the row, so the
    // test waits for it.
    EXPECT_TRUE(Until([&] { return statuses.back() == "Active..."; }));
    EXPECT_TRUE(fs::is_empty(inBox));
    EXPECT_EQ(prompt.Shown().size(), 0u);
}

// A program that posts a job in blocks, opening, appending and closing each time, leaves a closed file between
// its blocks: the job runs once, whole, after the file has stood still.
TEST_F(FolderloopE2eTest, AJobWrittenInBlocksRunsOnceWhole)
{
    ASSERT_TRUE(folderloop.Start(CFolderloopService::Origin::Operator));
    std::string whole;
    for (int block = 0; block < 10; ++block) {
        const std::string bytes = std::string(839, static_cast<char>('a' + block)) + "\n";
        whole += bytes;
        std::ofstream(inBox + "posted.job", std::ios::binary | std::ios::app) << bytes;
        const auto next = std::chrono::steady_clock::now() + 300ms;
        // The condition only waits for the clock, so the loop keeps pumping and ticking Folderloop
        // between blocks.
        Until([&] { return std::chrono::steady_clock::now() >= next; });
    }
    // One row with no active service means the job has run and Folderloop has let go of the
    // machine.
    ASSERT_TRUE(Until([&] { return Rows().size() == 1 && state.activeService.empty(); }));
    // This condition never holds, so the call always runs the full 1.5 s and returns false; any
    // second run of the file in that time would show in JobBytes or Rows.
    Until([&] { return false; }, 1500ms);   // nothing more runs
    EXPECT_EQ(JobBytes(), std::vector<std::string>{whole});
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0].name, inBox + "posted.job");
    EXPECT_EQ(ReadBytes(outBox + "posted.job"), whole);
}

// A file put in place of the one that runs, under the same name, is no part of that job: the file that ran goes to
// the out-box, the new one stays in the in-box and runs next.
TEST_F(FolderloopE2eTest, AFileReplacedWhileItsJobRunsStaysAndRunsNext)
{
    // Two seconds of run time leave a window in which the file can be replaced while its job is
    // still running.
    ASSERT_TRUE(folderloop.Start(CFolderloopService::Origin::Operator));
    rig.simulator.With([](sim::RqMachine& m) { m.SetJobRunTime(2s); });
    const std::string first = "G1 X1\n";
    const std::string second = "G1 X2\nG1 Y2\n";
    WriteBytes(inBox + "part.job", first);
    ASSERT_TRUE(Until([&] { return rig.simulator.With([](const sim::RqMachine& m) { return m.IsExecuting(); }); }));
    // Writing under a hidden name and renaming over part.job swaps in a new file in one step, so
    // the in-box never shows a half-written part.job.
    WriteBytes(inBox + ".part.job.new", second);
    fs::rename(inBox + ".part.job.new", inBox + "part.job");
    // After the first row, the out-box holds the bytes that ran and the in-box keeps the new file
    // under the same name.
    ASSERT_TRUE(Until([&] { return Rows().size() == 1; }));
    EXPECT_EQ(ReadBytes(outBox + "part.job"), first);
    EXPECT_EQ(ReadBytes(inBox + "part.job"), second);
    // The second run moves its file to the out-box as well, replacing the first part.job there,
    // which the check at the end shows.
    ASSERT_TRUE(Until([&] { return Rows().size() == 2 && state.activeService.empty(); }));
    EXPECT_EQ(JobBytes(), (std::vector<std::string>{first, second}));
    EXPECT_EQ(ReadBytes(outBox + "part.job"), second);
    EXPECT_FALSE(fs::exists(inBox + "part.job"));
}

// long.job holds the machine for 60 s so that the reset lands mid-job, and next.job is waiting in
// the in-box when it does.
TEST_F(FolderloopE2eTest, AResetDuringAJobRecordsItAndFolderloopRunsOn)
{
    ASSERT_TRUE(folderloop.Start(CFolderloopService::Origin::Operator));
    rig.simulator.With([](sim::RqMachine& m) { m.SetJobRunTime(60s); });
    WriteBytes(inBox + "long.job", "G1 X100\n");
    ASSERT_TRUE(Until([&] {
        bool executing = false;
        rig.simulator.With([&](sim::RqMachine& m) { executing = m.IsExecuting(); });
        return executing;
    }));
    WriteBytes(inBox + "next.job", "G1 X1\n");   // waits: the machine holds a job
    // The shorter run time applies to next.job, so the run that follows the reset ends quickly.
    rig.simulator.With([](sim::RqMachine& m) { m.SetJobRunTime(100ms); });
    rig.simulator.With([](sim::RqMachine& m) { m.SendReset("RQ boot\r\n"); });
    ASSERT_TRUE(Until([&] { return Rows().size() >= 1; }));
    // A reset closes the running job's row with the reset status, moves its file to the out-box,
    // and leaves Folderloop running.
    EXPECT_EQ(Rows()[0].status, "MachineTool RESET");
    EXPECT_EQ(Rows()[0].name, inBox + "long.job");
    EXPECT_TRUE(fs::exists(outBox + "long.job"));
    EXPECT_TRUE(folderloop.IsRunning());
    // Running again: the next file goes to the machine without a question.
    ASSERT_TRUE(Until([&] { return Rows().size() == 2; }));
    EXPECT_EQ(Rows()[1].name, inBox + "next.job");
    EXPECT_EQ(prompt.Shown().size(), 0u);
}

// a.job is running and b.job is waiting when the pendant reports the E-stop: Folderloop stops, the
// running job is recorded as cancelled and moved out, and the waiting one is never announced.
TEST_F(FolderloopE2eTest, AnEStopStopsFolderloop)
{
    ASSERT_TRUE(folderloop.Start(CFolderloopService::Origin::Operator));
    rig.simulator.With([](sim::RqMachine& m) { m.SetJobRunTime(60s); });
    WriteBytes(inBox + "a.job", "G1 X1\n");
    WriteBytes(inBox + "b.job", "G1 X2\n");
    ASSERT_TRUE(Until([&] { return state.activeService == "Folderloop"; }));
    // The status checked below reports the E-stop with code 4, the digit that follows "E" in this
    // pendant text.
    rig.simulator.With([](sim::RqMachine& m) { m.SendPendant("\x06" "E4\x06"); });
    ASSERT_TRUE(Until([&] { return !folderloop.IsRunning(); }));
    EXPECT_EQ(statuses.back(), "Stopped: the machine reported an E-Stop (code 4)");
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0].status, "EStop: Cancelled");
    EXPECT_TRUE(fs::exists(outBox + "a.job"));
    EXPECT_TRUE(fs::exists(inBox + "b.job"));
    EXPECT_EQ(Announced().size(), 1u);
    EXPECT_EQ(state.activeService, "");
}

// The program is about 400 straight moves followed by one G2 arc, so the drawing made from it must
// hold an ARC entity as well as lines; the files are named from "PART1" with DIG added, and the
// program takes the "nc" extension set in SetUp.
TEST_F(FolderloopE2eTest, ADigitizeRunWritesTheProgramAndItsDrawing)
{
    std::string program = "%\n";
    for (int i = 0; i < 400; ++i)
        program += "X" + std::to_string(i) + " Y" + std::to_string(i % 17) + " Z-1\n";
    program += "G1 X0 Y0\nG2 X10 Y0 I5 J0\n";
    rig.simulator.With([&](sim::RqMachine& m) {
        m.SendDigitizeStart('2', "PART1");
        m.SendDigitizeData(program, 100);
        m.SendDigitizeEnd();
    });
    // The run is over (and the machine free) before its drawing appears; the test waits for all it checks.
    ASSERT_TRUE(Until([&] {
        return fs::exists(digitizeFolder + "PART1DIG.dxf") && digitizeStatus == "Inactive..." &&
               state.activeService.empty();
    }));
    EXPECT_EQ(ReadBytes(digitizeFolder + "PART1DIG.nc"), program);
    const std::string drawing = ReadBytes(digitizeFolder + "PART1DIG.dxf");
    // Checks the header mark in the drawing text, and below an ARC entity with the CRLF line ends
    // the file uses.
    EXPECT_NE(drawing.find("AC1009"), std::string::npos);
    EXPECT_NE(drawing.find("  0\r\nARC\r\n"), std::string::npos);
    EXPECT_EQ(digitizeStatus, "Inactive...");
    EXPECT_EQ(state.activeService, "");
    rig.simulator.With([](sim::RqMachine& m) {
        EXPECT_NE(m.ReceivedText().find('\xAF'), std::string::npos) << "the run was accepted";
    });
}

// A PART1DIG.nc from an earlier run exists before a new run starts; the reset cuts the run short
// after 3000 bytes and before its end, so the older file must stay as it was, and no drawing or
// other file may appear.
TEST_F(FolderloopE2eTest, AResetDuringADigitizeRunKeepsTheOlderFiles)
{
    WriteBytes(digitizeFolder + "PART1DIG.nc", "older\n");
    rig.simulator.With([&](sim::RqMachine& m) {
        m.SendDigitizeStart('2', "PART1");
        m.SendDigitizeData(std::string(3000, 'y'), 256);
    });
    // The wait continues until all 3000 bytes have reached the capture buffer, so the reset falls
    // inside the run, not before it.
    ASSERT_TRUE(Until([&] { return digitize.IsCapturing() && digitize.Buffer().Size() == 3000; }));
    EXPECT_EQ(state.activeService, "Digitize");
    rig.simulator.With([](sim::RqMachine& m) { m.SendReset("RQ boot\r\n"); });
    ASSERT_TRUE(Until([&] { return !digitize.IsCapturing(); }));
    EXPECT_EQ(state.activeService, "");
    EXPECT_EQ(ReadBytes(digitizeFolder + "PART1DIG.nc"), "older\n");
    EXPECT_FALSE(fs::exists(digitizeFolder + "PART1DIG.dxf"));
    // Listing the whole folder catches any partial or temporary file the cut-short run might leave
    // behind.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(digitizeFolder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"PART1DIG.nc"});
}

}  // namespace
