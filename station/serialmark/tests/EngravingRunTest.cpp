// The engraving run on its own, without the station around it: a run of parts against the simulated controller,
// a run interrupted while it builds or streams a part, a job file that fails during the run, and a number that
// the Log holds already.

#include "EngravingRun.h"
#include "MachineLoad.h"
#include "ScriptedPrompt.h"
#include "SerialmarkSettings.h"
#include "SerialmarkTestSupport.h"
#include "TempRegistryHome.h"

#include <StationSimulator.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace serialmark {
namespace {

using namespace std::chrono_literals;
using platform::ScriptedPrompt;
using test::TempFolder;

// The job "Part" after SN-0041 in a data folder, the default connection a serial port to the simulated
// controller, and a run that the test drives: the status timer is a flag, the clock stands still, and
// `pumpHook` runs in every message pump.
class EngravingRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::WriteTestFont(data, "0123456789SN-", "PU0,0;\nPD500,2000;\n");
        MakeJob(1, "SN-0041");
        test::SetSerialDefaultConnection();
        ASSERT_TRUE(simulator.Start());
    }

    void MakeJob(int xReps, const std::string& lastNumber)
    {
        test::MakePartJob(JobFile(), xReps, 10.0, 1, 0.0,
                          "INSERT INTO Log VALUES ('2026-12-01 08:00:00', 'OP', '" + lastNumber + "', 0, 'OLD');");
    }

    std::string JobFile() const { return data.File("Part.tsq"); }
    RunJob Job() const { return {"Part", JobFile(), false}; }

    EngravingRun& Run()
    {
        StationSeams seams;
        seams.prompt = &prompt;
        seams.statusTimer = [this](bool start) { timerRunning = start; };
        seams.pumpOne = [this] {
            if (pumpHook) {
                pumpHook();
            }
        };
        seams.localTime = [] { return test::Date(2026, 12, 15, 10, 30); };
        seams.pause = [](int) {};
        seams.link.resolvePort = [this](const std::string&) { return simulator.DevicePath(); };
        run = std::make_unique<EngravingRun>(std::move(seams),
                                             StationSetup{data.WithSeparator(), "7", "OPERATOR", "", false, ""}, view);
        return *run;
    }

    // Polls as timer 105 does until the run ends, within a generous limit.
    void PollUntilIdle()
    {
        const auto limit = std::chrono::steady_clock::now() + platform::LoadScaled(30s);
        while (run->Running() && timerRunning && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(50ms);
            run->OnTimer();
        }
        ASSERT_FALSE(run->Running()) << view.status;
    }

    std::string Received()
    {
        return simulator.With([](sim::StationController& c) { return c.Received(); });
    }

    int PartsStarted()
    {
        const auto lines = simulator.With([](sim::StationController& c) { return c.Lines(); });
        return static_cast<int>(std::count(lines.begin(), lines.end(), "start_plot CYCLE_START"));
    }

    TempRegistryHome registry;
    TempFolder data;
    ScriptedPrompt prompt;
    sim::StationSimulator simulator{{false, 0, 19200}};
    StationView view;
    bool timerRunning = false;
    std::function<void()> pumpHook;
    std::unique_ptr<EngravingRun> run;
};

TEST_F(EngravingRunTest, ARowOfPartsIsSentOneAfterAnotherAndEachEndIsRecorded)
{
    MakeJob(2, "SN-0041");
    simulator.With([](sim::StationController& c) {
        c.SetToolTimes(60, 60, 0);
        c.SetCompletion('0', 50ms);
    });
    SetLapseSeconds('A', 0);
    auto& r = Run();
    r.Engrave(Job());
    EXPECT_TRUE(r.Running());
    EXPECT_TRUE(timerRunning);
    EXPECT_EQ(view.engraveLabel, "Cancel");
    EXPECT_EQ(view.status, " Engraving Job...");
    EXPECT_EQ(view.lastSerial, " SN-0042");
    PollUntilIdle();
    EXPECT_TRUE(prompt.Shown().empty()) << prompt.Shown().front().text;
    EXPECT_EQ(PartsStarted(), 2);
    const auto rows = test::LogRows(JobFile());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].serial, "SN-0042");
    EXPECT_EQ(rows[1].serial, "SN-0043");
    for (const auto& row : rows) {
        EXPECT_EQ(row.status, "Normal Completion") << row.serial;
        EXPECT_EQ(row.cycleTime, 60) << row.serial;
    }
    EXPECT_EQ(view.status, " Idle...");
    EXPECT_EQ(view.engraveLabel, "&Engrave");
    EXPECT_EQ(view.lapseA, "000:02:00") << "the counters shown as the ends added to them";
    EXPECT_FALSE(timerRunning);
    EXPECT_FALSE(r.Link().IsOpen());
}

// Cancel pressed (Engrave reads Cancel) while the first text of the part is laid out, or while the part streams:
// the run ends at once, the controller gets the cancel text and nothing more of the part, and the number
// keeps its row, so it is never composed again.
TEST_F(EngravingRunTest, ARunInterruptedWhileItBuildsOrStreamsAPartEndsAtOnce)
{
    struct Case {
        const char* status;   // the step the cancel comes in
        int pump;             // at that step's pump of this number
        bool partBegun;       // whether the controller saw the part begin
    };
    for (const Case& c : {Case{" Translating HPGL...", 1, false}, Case{" Engraving Job...", 4, true}}) {
        SCOPED_TRACE(c.status);
        MakeJob(2, "SN-0041");
        const std::size_t receivedBefore = Received().size();
        const int startedBefore = PartsStarted();
        const int abortedBefore = simulator.With([](sim::StationController& s) { return s.AbortedJobs(); });
        auto& r = Run();
        bool cancelled = false;
        int pumps = 0;
        pumpHook = [&] {
            if (!cancelled && view.status == c.status && ++pumps == c.pump) {
                cancelled = true;
                prompt.Script(platform::IDYES);
                r.Engrave(Job());
            }
        };
        r.Engrave(Job());
        pumpHook = nullptr;
        ASSERT_TRUE(cancelled);
        EXPECT_FALSE(r.Running());
        EXPECT_FALSE(timerRunning);
        EXPECT_EQ(view.status, " Job Cancelled...");
        EXPECT_FALSE(r.Link().IsOpen());
        ASSERT_TRUE(simulator.WaitUntil(
            [&](const sim::StationController& s) { return s.AbortedJobs() == abortedBefore + 1; }, 10s))
            << "the controller got the cancel text";
        const std::string received = Received().substr(receivedBefore);
        EXPECT_TRUE(received.ends_with("\nend_plot\n")) << received;
        EXPECT_EQ(received.find("start_plot") != std::string::npos, c.partBegun) << received;
        const auto rows = test::LogRows(JobFile());
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].serial, "SN-0042");
        EXPECT_EQ(rows[0].status, "No EndOfJob Detectd");
        r.OnTimer();   // a tick that was already queued
        EXPECT_EQ(test::LogRows(JobFile()).size(), 1u);
        EXPECT_EQ(PartsStarted() - startedBefore, c.partBegun ? 1 : 0);
    }
}

// The job file fails with SQLite's error when the part's number is wanted, or when the part's end is recorded:
// the run ends with the file's name and SQLite's message, and nothing more is sent.
TEST_F(EngravingRunTest, AJobFileFailingDuringTheRunEndsItWithTheFilesName)
{
    struct Case {
        const char* what;
        std::function<void(const std::string& jobFile)> damage;
        bool beforeTheStart;   // damaged before the run starts (else once the part was sent)
        const char* message;
        int partsStarted;
    };
    const Case cases[] = {
        {"the Log cannot be read", test::DamageTheLog, true, "malformed", 0},
        {"the part's end cannot be written",
         [](const std::string& jobFile) {
             platform::SqliteConnection(jobFile).Execute(
                 "CREATE TRIGGER refuse BEFORE UPDATE ON Log BEGIN SELECT RAISE(ABORT, 'disk I/O gone'); END;");
         },
         false, "disk I/O gone", 1},
    };
    simulator.With([](sim::StationController& controller) {
        controller.SetToolTimes(5, 5, 0);
        controller.SetCompletion('0', 50ms);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeJob(2, "SN-0041");
        const int startedBefore = PartsStarted();
        const std::size_t shownBefore = prompt.Shown().size();
        if (c.beforeTheStart) {
            c.damage(JobFile());
        }
        auto& r = Run();
        r.Engrave(Job());
        if (!c.beforeTheStart) {
            ASSERT_TRUE(r.Running());
            c.damage(JobFile());
            PollUntilIdle();
        }
        EXPECT_FALSE(r.Running());
        EXPECT_FALSE(timerRunning);
        EXPECT_FALSE(r.Link().IsOpen());
        EXPECT_EQ(view.status, " Job file error!");
        ASSERT_EQ(prompt.Shown().size(), shownBefore + 1);
        const std::string message = prompt.Shown().back().text;
        EXPECT_NE(message.find(JobFile()), std::string::npos) << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_EQ(PartsStarted() - startedBefore, c.partsStarted) << "no further part after the failure";
    }
}

// A number the Log holds already (here the job's start row was set back to a number engraved) is sent
// only when the operator says so; refused, the run ends with nothing sent and no row written.
TEST_F(EngravingRunTest, ANumberTheLogHoldsIsSentOnlyWhenTheOperatorSaysSo)
{
    MakeJob(1, "SN-0040");
    platform::SqliteConnection(JobFile())
        .Execute("INSERT INTO Log VALUES ('2026-12-01 09:00:00', 'OP', 'SN-0041', 0, 'Normal Completion');"
                 "INSERT INTO Log VALUES ('2026-12-01 10:00:00', 'OP', 'SN-0041', 0, 'LOG FILE INIT');");
    simulator.With([](sim::StationController& c) { c.SetToolTimes(5, 5, 0); });
    prompt.Script(platform::IDNO);
    auto& r = Run();
    r.Engrave(Job());
    ASSERT_EQ(prompt.Shown().size(), 1u);
    EXPECT_TRUE(prompt.Shown()[0].text.starts_with("WARNING: TSQ has encountered a duplicate serial number!"));
    EXPECT_NE(prompt.Shown()[0].text.find("SN-0041"), std::string::npos) << prompt.Shown()[0].text;
    EXPECT_FALSE(r.Running());
    EXPECT_FALSE(timerRunning);
    EXPECT_FALSE(r.Link().IsOpen());
    EXPECT_EQ(Received().find("start_plot"), std::string::npos) << "refused: nothing is sent";
    const auto before = test::LogRows(JobFile());
    ASSERT_EQ(before.size(), 2u) << "no row written";
    EXPECT_EQ(before[1].status, "LOG FILE INIT") << "the start row not stamped";

    prompt.Script(platform::IDYES);
    r.Engrave(Job());
    EXPECT_EQ(r.FirstSerial(), "SN-0041");
    PollUntilIdle();
    EXPECT_EQ(PartsStarted(), 1);
    const auto rows = test::LogRows(JobFile());
    ASSERT_EQ(rows.size(), 2u) << "the start row stamped for the number engraved again";
    for (const auto& row : rows) {
        EXPECT_EQ(row.serial, "SN-0041");
        EXPECT_EQ(row.status, "Normal Completion");
    }
}

}  // namespace
}  // namespace serialmark
