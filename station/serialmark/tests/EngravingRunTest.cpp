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
#include <filesystem>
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
        seams.link.clock = linkClock;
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
    test::SkippingClock skippingClock;
    platform::IClock* linkClock = nullptr;   // the next run's link clock; none: the real clock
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
        const char* rowStatus;   // a part cut off while it was sent is not finished
    };
    for (const Case& c : {Case{" Translating HPGL...", 1, false, "No EndOfJob Detectd"},
                          Case{" Engraving Job...", 4, true, "Not Finished"}}) {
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
        EXPECT_EQ(rows[0].status, c.rowStatus);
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

// Every row of the Log as it stands, in the order the rows were added: time, operator, number, cycle time, status.
std::vector<std::string> WholeLog(const std::string& jobFile)
{
    platform::SqliteConnection db(jobFile);
    auto query = db.Prepare("SELECT EventTime, UserID, SerialNumber, CycleTime, Status FROM Log ORDER BY rowid");
    std::vector<std::string> rows;
    while (query.Step()) {
        rows.push_back(query.Text(0) + " | " + query.Text(1) + " | " + query.Text(2) + " | " +
                       std::to_string(query.Int(3)) + " | " + query.Text(4));
    }
    return rows;
}

// A number the Log holds already is sent only when the operator says so. Refused, the run ends with nothing sent
// and no row written, and the operator is told how to go on. Accepted, the part has a row of its own (or the
// start row it came from) that its end stamps: the older row of that number keeps its time, operator and end.
TEST_F(EngravingRunTest, ANumberTheLogHoldsIsSentOnlyWhenTheOperatorSaysSoAndTheOlderRowIsKept)
{
    const std::string older = "2026-11-03 08:15:00 | OP | SN-0041 | 30 | Normal Completion";
    struct Case {
        const char* what;
        std::string rows;                  // added after the job's old row SN-0040
        std::vector<std::string> after;    // the whole Log once the part engraved again has ended
    };
    const Case cases[] = {
        {"the start row set back to a number engraved",
         "INSERT INTO Log VALUES ('2026-11-03 08:15:00', 'OP', 'SN-0041', 30, 'Normal Completion');"
         "INSERT INTO Log VALUES ('2026-12-01 10:00:00', 'SUP', 'SN-0041', NULL, 'LOG FILE INIT');",
         {"2026-12-01 08:00:00 | OP | SN-0040 | 0 | OLD", older,
          "2026-12-15 00:00:00 | OPERATOR | SN-0041 | 5 | Normal Completion"}},
        {"the last row counted on to a number engraved",
         "INSERT INTO Log VALUES ('2026-11-03 08:15:00', 'OP', 'SN-0041', 30, 'Normal Completion');"
         "INSERT INTO Log VALUES ('2026-12-01 10:00:00', 'SUP', 'SN-0040', 12, 'Normal Completion');",
         {"2026-12-01 08:00:00 | OP | SN-0040 | 0 | OLD", older,
          "2026-12-01 10:00:00 | SUP | SN-0040 | 12 | Normal Completion",
          "2026-12-15 10:30:00 | OPERATOR | SN-0041 | 5 | Normal Completion"}},
    };
    simulator.With([](sim::StationController& c) {
        c.SetToolTimes(5, 5, 0);
        c.SetCompletion('0', 50ms);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeJob(1, "SN-0040");
        platform::SqliteConnection(JobFile()).Execute(c.rows);
        const std::vector<std::string> before = WholeLog(JobFile());
        const std::size_t shown = prompt.Shown().size();
        const int startedBefore = PartsStarted();
        prompt.Script(platform::IDNO);
        auto& r = Run();
        r.Engrave(Job());
        ASSERT_EQ(prompt.Shown().size(), shown + 2);
        EXPECT_TRUE(prompt.Shown()[shown].text.starts_with("WARNING: TSQ has encountered a duplicate serial number!"));
        EXPECT_NE(prompt.Shown()[shown].text.find("SN-0041"), std::string::npos) << prompt.Shown()[shown].text;
        const std::string wayOn = prompt.Shown()[shown + 1].text;
        EXPECT_TRUE(wayOn.starts_with("SN-0041 was not engraved, and nothing was sent.")) << wayOn;
        EXPECT_NE(wayOn.find("a supervisor presses Override"), std::string::npos) << wayOn;
        EXPECT_FALSE(r.Running());
        EXPECT_FALSE(timerRunning);
        EXPECT_FALSE(r.Link().IsOpen());
        EXPECT_EQ(PartsStarted(), startedBefore) << "refused: nothing is sent";
        EXPECT_EQ(WholeLog(JobFile()), before) << "no row written or stamped";

        // The station's local log holds the older part of that number too.
        const std::string localPath = data.File(std::string("Local") + std::to_string(startedBefore) + ".mdb");
        LocalLogDatabase::Create(localPath);
        LocalLogDatabase local(localPath);
        local.Connection().Execute("INSERT INTO LocalLog VALUES ('Part', '2026-11-03 08:15:00', 'OP', '7', "
                                   "'SN-0041', 30, 'N', 100, 0)");
        r.SetLocalLog(&local);
        prompt.Script(platform::IDYES);
        r.Engrave(Job());
        EXPECT_EQ(r.FirstSerial(), "SN-0041");
        PollUntilIdle();
        r.SetLocalLog(nullptr);
        EXPECT_EQ(PartsStarted(), startedBefore + 1);
        EXPECT_EQ(WholeLog(JobFile()), c.after);
        auto rows = local.Connection().Prepare("SELECT EventTime, CycleTime, Status FROM LocalLog ORDER BY rowid");
        std::vector<std::string> localRows;
        while (rows.Step()) {
            localRows.push_back(rows.Text(0) + " | " + std::to_string(rows.Int(1)) + " | " + rows.Text(2));
        }
        EXPECT_EQ(localRows, (std::vector<std::string>{"2026-11-03 08:15:00 | 30 | N", "2026-12-15 10:30:00 | 5 | N"}));
    }
}

// A job file that cannot be opened stops the run before it starts: one message names the file and gives SQLite's
// text once, the program's log gets it too, and the status line says that the run did not start.
TEST_F(EngravingRunTest, AJobFileThatCannotBeOpenedIsNamedOnceAndTheRunDoesNotStart)
{
    struct Case {
        const char* what;
        std::function<std::unique_ptr<platform::SqliteConnection>(const std::string& jobFile)> damage;
        std::string sqliteText;
    };
    const Case cases[] = {
        {"its first page overwritten",
         [](const std::string& jobFile) {
             std::fstream file(jobFile, std::ios::in | std::ios::out | std::ios::binary);
             file.write(std::string(100, '\x5a').data(), 100);
             return nullptr;
         },
         "file is not a database"},
        {"cut short",
         [](const std::string& jobFile) {
             std::filesystem::resize_file(jobFile, 1024);
             return nullptr;
         },
         "database disk image is malformed"},
        {"locked by another station's writer",
         [](const std::string& jobFile) {
             auto writer = std::make_unique<platform::SqliteConnection>(jobFile);
             writer->Execute("BEGIN EXCLUSIVE; DELETE FROM TextItems");
             return writer;
         },
         "database is locked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeJob(1, "SN-0041");
        const std::size_t shown = prompt.Shown().size();
        auto holder = c.damage(JobFile());
        auto& r = Run();
        ::testing::internal::CaptureStderr();
        r.Engrave(Job());
        const std::string logged = ::testing::internal::GetCapturedStderr();
        holder.reset();
        ASSERT_EQ(prompt.Shown().size(), shown + 1);
        const std::string message = prompt.Shown().back().text;
        EXPECT_TRUE(message.starts_with("The job file " + JobFile() + " could not be opened:")) << message;
        EXPECT_NE(message.find(c.sqliteText), std::string::npos) << message;
        EXPECT_EQ(message.find(c.sqliteText), message.rfind(c.sqliteText)) << "said twice: " << message;
        EXPECT_NE(logged.find(message.substr(0, 40)), std::string::npos) << logged;
        EXPECT_EQ(view.status, " Run not started: the job file could not be opened.");
        EXPECT_FALSE(r.Running());
        EXPECT_FALSE(timerRunning);
        EXPECT_EQ(Received().find("start_plot"), std::string::npos);
    }
}

// A part is engraved whole or not at all: a character that the font lacks, in a text item or in a number the rule
// (or the override) can make, stops the run before anything of the part is sent or logged, and the message names
// the character. The font of these jobs draws "0123456789SN-" only.
TEST_F(EngravingRunTest, ACharacterTheFontLacksStopsThePartBeforeAnythingIsSentOrLogged)
{
    struct Case {
        const char* what;
        std::string rule;
        std::string text;
        std::string overrideNumber;
        std::string lastNumber;
        std::string named;   // how the message names the character
    };
    const Case cases[] = {
        {"a literal of the rule", "SN#%4d", "N-1", "", "SN#0007", "'#' (ASCII 35)"},
        {"a UTF-8 letter of the rule", "SN\xC3\xA4%4d", "N-1", "", "SN-0007", "'\xC3\xA4' (ASCII -61)"},
        {"a lower-case rule", "sn-%4d", "N-1", "", "sn-0007", "'s' (ASCII 115)"},
        {"letters a counter can reach", "SN-%2C", "N-1", "", "SN-AA", "'A' (ASCII 65)"},
        {"the month letter of the run's date", "SN%1X-%3d", "N-1", "", "SNM-007", "'M' (ASCII 77)"},
        {"a text item", "SN-%4d", "N#1", "", "SN-0007", "'#' (ASCII 35)"},
        {"an override number", "SN-%4d", "N-1", "SN_0100", "SN-0007", "'_' (ASCII 95)"},
        {"a character the previous number carries into the next", "%1d%1d", "N-1", "", "#1", "'#' (ASCII 35)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(JobFile());
        test::MakeDatabase(JobFile(), std::string(test::kCurrentLayout) +
                                          "INSERT INTO JobParameters VALUES (2.5, 0, 2, 10.0, 1, 0.0, 12.7);"
                                          "INSERT INTO SerialNumber VALUES (1, '" + c.rule +
                                          "', 0, 1.0, 1.0, 0.5, 'Left', 'Bottom', 'Left', 'FONT', 0);"
                                          "INSERT INTO TextItems VALUES (0, '" + c.text +
                                          "', 0, 5.0, 0.0, 0.5, 'Left', 'Bottom', 'Left', 'FONT', 0);"
                                          "INSERT INTO GraphicItems VALUES (0, 'logo.plt', 0, 0.0, 0.0, 1.0, 'Left', 0);"
                                          "INSERT INTO Log VALUES ('2026-12-01 08:00:00', 'OP', '" + c.lastNumber +
                                          "', 0, 'OLD');");
        const std::size_t shown = prompt.Shown().size();
        const std::size_t receivedBefore = Received().size();
        linkClock = &skippingClock;
        auto& r = Run();
        linkClock = nullptr;
        r.SetOverrideSerial(c.overrideNumber);
        ::testing::internal::CaptureStderr();
        r.Engrave(Job());
        const std::string logged = ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(prompt.Shown().size(), shown + 1) << prompt.ShownTexts().back();
        const std::string message = prompt.Shown().back().text;
        EXPECT_NE(message.find("the character " + c.named), std::string::npos) << message;
        EXPECT_NE(message.find("Nothing of this part was engraved or logged."), std::string::npos) << message;
        EXPECT_NE(logged.find(message.substr(0, 30)), std::string::npos) << logged;
        EXPECT_FALSE(r.Running());
        EXPECT_FALSE(timerRunning);
        EXPECT_FALSE(r.Link().IsOpen());
        EXPECT_EQ(view.status, " Run stopped: the font cannot engrave the job.");
        EXPECT_EQ(view.lastSerial, "");
        EXPECT_TRUE(test::LogRows(JobFile()).empty()) << test::LogRows(JobFile()).front().serial;
        EXPECT_EQ(Received().find("start_plot", receivedBefore), std::string::npos);
    }
}

// An override number the Log holds, refused at the duplicate warning: the override is used up, and the box says
// that the next Engrave counts on from the Log, as it does.
TEST_F(EngravingRunTest, AnOverrideRefusedAtTheDuplicateWarningIsSaidToBeUsedUp)
{
    MakeJob(1, "SN-0041");
    simulator.With([](sim::StationController& c) {
        c.SetToolTimes(5, 5, 0);
        c.SetCompletion('0', 50ms);
    });
    linkClock = &skippingClock;
    auto& r = Run();
    linkClock = nullptr;
    r.SetOverrideSerial("SN-0041");
    prompt.Script(platform::IDNO);
    r.Engrave(Job());
    r.SetOverrideSerial("");
    ASSERT_GE(prompt.Shown().size(), 2u);
    const std::string box = prompt.Shown().back().text;
    EXPECT_TRUE(box.starts_with("SN-0041 was not engraved, and nothing was sent.")) << box;
    EXPECT_NE(box.find("The override is used up: the next Engrave counts on from the last number"), std::string::npos)
        << box;
    EXPECT_EQ(box.find("proposes SN-0041 again"), std::string::npos) << box;
    r.Engrave(Job());
    EXPECT_EQ(r.FirstSerial(), "SN-0042");
    PollUntilIdle();
}

}  // namespace
}  // namespace serialmark
