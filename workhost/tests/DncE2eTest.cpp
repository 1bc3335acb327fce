// The DNC service end to end: WorkHost's core (the real control, the host stream parser, the host window,
// JobHistory, the linked converters) against the simulated RQ machine and its pendant on a pseudo-terminal.
// The operator at the machine browses the DNC folder, looks at a file, runs a plot (converted, validated,
// announced, received byte-exact, run and recorded), replays it, has a job refused, restarts a job near a
// point, runs a folder of three sheets, and runs JobQueue's combined file that the host hands over.

#include "CDigitizeService.h"
#include "CHostStreamParser.h"
#include "CHostWindowServices.h"
#include "CWorkHostDlg.h"
#include "ComtrellTestRig.h"
#include "ComtrellWire.h"
#include "DncHostBinding.h"
#include "FileBytes.h"
#include "FolderloopHostBinding.h"
#include "HostDataAck.h"
#include "HostWindowDoubles.h"
#include "JobTranslator.h"
#include "PollUntil.h"
#include "ProxRestartScanner.h"
#include "ScriptedPrompt.h"

#include <Registry.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>
#include <atomic>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;


class DncE2eTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(dnc + "/sub");
        WriteBytes(dnc + "/part.plt", "IN;SP1;PU0,0;PD1000,0,1000,1000;PU;\r\n");
        WriteBytes(dnc + "/job.trj", "start_plot 1\n1 lang\n0 0 AC\n1 PD\n10 0 AC\n10 10 AC\n1 PU\n");
        WriteBytes(dnc + "/notes.txt", "not a job\n");
        rig.AddConnection("0002", "RQ1", 1, rig.simulator.DevicePath(), 0);
        using namespace platform;
        RegSetString(HKEY_CURRENT_USER, "Software\\Quorvanta", "HPGLExtension", "plt");
        RegSetString(HKEY_CURRENT_USER, "Software\\Quorvanta", "TarvoExtension", "trj");
        RegSetString(HKEY_CURRENT_USER, "Software\\Quorvanta", "CNCExtension", "nc cnc");
        WriteBytes(project, "[Machine_Settings]\r\nYHigh=600.0\r\n[CADImporter]\r\nInvertY=1\r\n");
        profile.WriteProfileString("", "ProjectFile", project);
        profile.WriteProfileString("", "Database", home + "/JobHistory.db");
        profile.WriteProfileString("DNC", "Path", dnc);
        fileTypes.Load(project);
        log.AddLogPathListener(converters.setHpglLog);
        dnc_ = std::make_unique<CDncService>(BindDncService(DncHost{
            control, profile, state, fileTypes, preparer, log, dlg, preview, [](std::chrono::milliseconds) {},
            [this](const std::string& text) { status = text; }, [](bool) {}}));
        dnc_->SetDncFolder(profile.GetProfileString("DNC", "Path"));
        services.SetDnc(dnc_.get());
        streamServices.machineTime = &dlg;
        streamServices.dnc = dnc_.get();
        profile.WriteProfileString("Digitize", "Path", digitized);
        fs::create_directories(digitized);
        digitize_ = std::make_unique<CDigitizeService>(BindDigitizeService(
            DigitizeHost{control, profile, state, log, [](const std::string&) {}, {}, timer, [](std::chrono::milliseconds) {}}));
        digitize_->LoadFolder();
        streamServices.digitize = digitize_.get();
        parser = std::make_unique<CHostStreamParser>(control, streamServices);
        sink.parser = parser.get();
        sink.dlg = &dlg;
        rig.control.SetEventSink(&sink);
        dlg.OnInitDialog(nullptr);
        ASSERT_TRUE(dlg.Connect("RQ1"));
        rig.simulator.With([](sim::RqMachine& m) { m.SetJobRunTime(100ms); });
    }

    void Pendant(const std::string& text)
    {
        rig.simulator.With([&](sim::RqMachine& m) { m.SendPendant(text); });
    }
    void Key(int key) { Pendant("#" + std::to_string(key)); }
    // Delivers the host's events until the pendant shows what `check` wants.
    bool Until(const std::function<bool(const sim::RqPendant&)>& check, std::chrono::milliseconds limit = 30s)
    {
        return rig.PumpUntil(
            [&] { return rig.simulator.With([&](const sim::RqMachine& m) { return check(m.Pendant()); }); }, limit);
    }
    static std::function<bool(const sim::RqPendant&)> PageWith(const std::string& selected)
    {
        return [selected](const sim::RqPendant& p) { return p.WaitingForKey() && p.SelectedEntry() == selected; };
    }
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        auto statement = dlg.JobHistory().Connection()->PrepareOnce(
            "SELECT JobName, JobStatus, MachineTime FROM JobHistory ORDER BY rowid");
        while (statement.Step())
            rows.push_back(statement.Text(0) + "|" + statement.Text(1) + "|" + statement.Text(2));
        return rows;
    }
    template <typename T>
    T Machine(const std::function<T(const sim::RqMachine&)>& read)
    {
        return rig.simulator.With([&](const sim::RqMachine& m) { return read(m); });
    }

    ComtrellTestRig rig;
    const std::string home = rig.home.Path();
    const std::string dnc = home + "/dnc";
    const std::string project = home + "/machine.qva";
    const std::string digitized = home + "/digitized/";
    CAppProfile profile{"Quorvanta", "WorkHost"};
    WorkHostState state;
    CJobFileTypes fileTypes;
    CErrorLog errorLog;
    CSessionLog log{errorLog, home};
    // Runs on the conversion's own thread before a plot converts: what the pendant or the link does meanwhile.
    std::function<void()> whileConverting;
    const ConverterFunctions converters = [this] {
        ConverterFunctions linked = LinkedConverterFunctions();
        linked.convertHpgl = [this, convert = linked.convertHpgl](const std::string& in, const std::string& out,
                                                                  const std::string& project, double tableHeight,
                                                                  std::string& lost) {
            if (whileConverting)
                whileConverting();
            return convert(in, out, project, tableHeight, lost);
        };
        return linked;
    }();
    NullShell shell;
    Icons icons;
    CTrayIcon tray{145, shell, icons};
    CJobPreparer preparer{{profile, fileTypes, log, state, converters, [](std::chrono::milliseconds) {}}};
    CHostWindowServices services;
    NoTimer timer;
    platform::ScriptedPrompt prompt{platform::IDYES};
    CComtrell control{&rig.control};
    CWorkHostDlg dlg{{control, profile, fileTypes, log, tray, icons, state, preparer, services, timer, prompt,
                      [](std::chrono::milliseconds) {}, [] {}, home, [] { return std::time(nullptr); }}};
    CPreviewLauncher preview{home, [](const std::string&) {}};
    std::unique_ptr<CDncService> dnc_;
    std::unique_ptr<CDigitizeService> digitize_;
    HostStreamServices streamServices;
    std::unique_ptr<CHostStreamParser> parser;
    HostSink sink;
    std::string status;
};

TEST_F(DncE2eTest, ThePendantBrowsesRunsReplaysAndRestartsJobs)
{
    // Browse on a 2 x 2 grid: the subfolder, the native job and the plot; the text file is no job.
    Pendant(kAck + "S10202");
    ASSERT_TRUE(Until(PageWith("[SUB]     ")));
    rig.simulator.With([](const sim::RqMachine& m) {
        EXPECT_EQ(m.Pendant().Messages(), (std::vector<std::string>{"[SUB]     ", "job       ", "part      ", ""}));
        EXPECT_EQ(m.Pendant().Accepts(), 1);
        EXPECT_FALSE(m.Pendant().KeysOn());
        EXPECT_EQ(m.HostSessions(), 1);
    });
    EXPECT_EQ(status, "Active");
    EXPECT_EQ(state.activeService, "DNC");

    Key(26);
    ASSERT_TRUE(Until(PageWith("job       ")));
    Key(26);
    ASSERT_TRUE(Until(PageWith("part      ")));
    Key(12);
    ASSERT_TRUE(Until([](const sim::RqPendant& p) {
        return p.WaitingForKey() && p.SelectedSlot() == -1 && !p.Messages().empty() &&
               p.Messages()[0] == "part.plt (<1K)";
    }));
    Key(200);   // any other key: the page again
    ASSERT_TRUE(Until(PageWith("part      ")));

    // Run the plot: converted, validated, announced, sent, run and recorded; then the same page.
    rig.simulator.With([](sim::RqMachine& m) { m.SetJobTime("3725.9"); });
    Key(43);
    // The machine's own folder of the Convert folder (another machine's WorkHost on this DNC folder has its own),
    // and in it the folder of the machine's table height.
    const std::string converted = dnc + "/Convert/RQ1/Y12.5/partplt.trj";
    ASSERT_TRUE(Until([](const sim::RqPendant& p) { return p.Variable("DNC_CYCLE_START") == "part.plt(1)"; }));
    ASSERT_TRUE(rig.PumpUntil([&] { return Rows().size() == 1 && Rows()[0].find("01:02:05") != std::string::npos; },
                              30s));
    EXPECT_EQ(Rows()[0], dnc + "/part.plt|Normal Completion|01:02:05");
    ASSERT_TRUE(Until(PageWith("part      ")));
    rig.simulator.With([&](const sim::RqMachine& m) {
        EXPECT_EQ(m.Pendant().Variable("RW_PATH"), converted);
        ASSERT_EQ(m.Jobs().size(), 1u);
        EXPECT_EQ(m.Jobs()[0].data, ReadBytes(converted));
        EXPECT_EQ(m.Requests().back(), "Vpartplt.trj");
        EXPECT_TRUE(m.Pendant().Errors().empty()) << m.Pendant().Errors().front();
    });
    EXPECT_EQ(profile.GetProfileInt("DNC", "JobReps", -1), 1);
    EXPECT_EQ(state.activeService, "DNC");

    // Key 13 ends the session; a replay converts the chosen plot again and runs it as repetition 2.
    Key(13);
    ASSERT_TRUE(rig.PumpUntil([&] { return state.activeService.empty(); }));
    fs::remove(converted);
    Pendant(kAck + "S2");
    ASSERT_TRUE(rig.PumpUntil([&] { return Rows().size() == 2; }, 30s));
    EXPECT_TRUE(fs::exists(converted));
    EXPECT_EQ(Machine<std::string>([](const sim::RqMachine& m) { return m.Pendant().Variable("DNC_CYCLE_START"); }),
              "part.plt(2)");
    ASSERT_TRUE(rig.PumpUntil([&] { return state.activeService.empty(); })) << "a replay is a single job";

    // A refused validation: the reason until a key, then the job ends as cancelled and the session with it.
    // The machine's reason is in its Windows-1252: the pendant gets it back as it was, the log in UTF-8.
    rig.simulator.With([](sim::RqMachine& m) { m.SetValidation(5, "Bad arc \xB1" "0.5"); });
    Pendant(kAck + "S0");
    ASSERT_TRUE(Until(PageWith("[CONVERT] "))) << "the converted files' folder lists first now";
    Key(26);
    ASSERT_TRUE(Until(PageWith("[SUB]     ")));
    Key(26);
    ASSERT_TRUE(Until(PageWith("job       ")));
    const int terminations = Machine<int>([](const sim::RqMachine& m) { return m.Pendant().Terminations(); });
    std::thread operatorAtTheMachine([&] {
        rig.simulator.WaitUntil([](const sim::RqMachine& m) {
            const auto& shown = m.Pendant().Messages();
            return m.Pendant().WaitingForKey() && shown.size() == 2 && shown[0] == "Bad arc \xB1" "0.5" &&
                   shown[1] == "Press Any Key...";
        }, 30s);
        rig.simulator.With([](sim::RqMachine& m) { m.SendPendant("#1"); });
    });
    Key(43);
    const bool ended = rig.PumpUntil([&] { return Rows().size() == 3 && state.activeService.empty(); }, 30s);
    operatorAtTheMachine.join();
    ASSERT_TRUE(ended);
    EXPECT_EQ(Rows()[2].rfind(dnc + "/job.trj|Pause: Cancelled|", 0), 0u) << Rows()[2];
    EXPECT_TRUE(Until([&](const sim::RqPendant& p) { return p.Terminations() > terminations; })) << "session ended";
    EXPECT_NE(ReadBytes(log.Path()).find("at its validation (result 5): Bad arc \u00b1" "0.5"), std::string::npos)
        << ReadBytes(log.Path());
    EXPECT_EQ(Machine<std::size_t>([](const sim::RqMachine& m) { return m.Jobs().size(); }), 2u);

    // Restart the last job near (10, 0): the control sends the rest of the job from there.
    rig.simulator.With([](sim::RqMachine& m) { m.SetValidation(0, {}); });
    Pendant(kAck + "S410,0,0.5");
    ASSERT_TRUE(rig.PumpUntil([&] { return Rows().size() == 4; }, 30s));
    rig.simulator.With([&](const sim::RqMachine& m) {
        ASSERT_EQ(m.Jobs().size(), 3u);
        EXPECT_EQ(m.Jobs()[2].data, *ProxRestartScanner::BuildRestart(ReadBytes(dnc + "/job.trj"), 10, 0, 0.5));
        EXPECT_EQ(m.Pendant().Variable("DNC_CYCLE_START"), "job.trj(1)");
        EXPECT_TRUE(m.Pendant().Errors().empty());
    });
    ASSERT_TRUE(rig.PumpUntil([&] { return state.activeService.empty(); })) << "a restart is a single job";

    // A folder of three sheets: each sent after the one before ended, then the run ends.
    fs::create_directories(dnc + "/sheets");
    for (const char* name : {"a.trj", "b.trj", "c.trj"})
        WriteBytes(dnc + "/sheets/" + name, std::string("start_plot 1\nmsg sheet ") + name + "\n");
    Pendant(kAck + "S0");
    ASSERT_TRUE(Until(PageWith("job       "))) << "the browse reopens at the job that failed";
    Key(143);
    ASSERT_TRUE(Until(PageWith("[CONVERT] ")));
    Key(26);
    ASSERT_TRUE(Until(PageWith("[SHEETS]  ")));
    Key(43);
    ASSERT_TRUE(Until([](const sim::RqPendant& p) { return p.SheetRunsEnded() == 1; }, 60s));
    ASSERT_TRUE(rig.PumpUntil([&] { return Rows().size() == 7 && state.activeService.empty(); }, 30s));
    rig.simulator.With([&](const sim::RqMachine& m) {
        EXPECT_EQ(m.Pendant().Sheets(), 3);
        ASSERT_EQ(m.Jobs().size(), 6u);
        for (std::size_t sheet = 0; sheet < 3; ++sheet)
            EXPECT_EQ(m.Jobs()[3 + sheet].data, ReadBytes(dnc + "/sheets/" + std::string(1, 'a' + sheet) + ".trj"));
        EXPECT_TRUE(m.Pendant().Errors().empty());
    });
    EXPECT_FALSE(fs::exists(dnc + "/sheets/CONTROL.KCF"));

    // JobQueue's combined file, handed over by the host while JobQueue holds the machine: DNC runs it.
    WriteBytes(dnc + "/Convert/queue.CNC", "G0 X1 Y1\r\n");
    state.activeService = "JobQ";
    dlg.SendStartRequest("Convert/queue.CNC");
    ASSERT_TRUE(rig.PumpUntil([&] { return Rows().size() == 8 && state.activeService.empty(); }, 30s));
    rig.simulator.With([&](const sim::RqMachine& m) {
        EXPECT_EQ(m.Pendant().Variable("DNC_CYCLE_START"), "queue.CNC(1)");
        EXPECT_EQ(m.Jobs().size(), 7u);
    });
    EXPECT_EQ(profile.GetProfileString("", "OrgLastFileSent"), dnc + "/Convert/queue.CNC");
}

// Numbers from the machine that fit no use are refused: the table height leaves the project file and the
// converted plot as they were, the job time leaves the row without a machine time, and the log says so.
TEST_F(DncE2eTest, MachineNumbersOutOfTheirRangeChangeNothing)
{
    const std::string projectBefore = ReadBytes(project);
    const std::string reference = home + "/reference.trj";
    std::string lost;
    ASSERT_EQ(converters.convertHpgl(dnc + "/part.plt", reference, project, 0.0, lost), 0);
    rig.simulator.With([](sim::RqMachine& m) {
        m.SetPrejobTable("TABLE_HI_Y 1e300\r\nRS_BASE_WIDTH inf\r\nFLUSH_CONVERTED 0\r\n\x04");
        m.SetJobTime("1e300");
    });
    Pendant(kAck + "S3part.plt" + kAck);
    ASSERT_TRUE(rig.PumpUntil([&] { return Rows().size() == 1 && state.activeService.empty(); }, 30s));
    EXPECT_EQ(Rows()[0], dnc + "/part.plt|Normal Completion|");
    EXPECT_EQ(ReadBytes(project), projectBefore);
    rig.simulator.With([&](const sim::RqMachine& m) {
        ASSERT_EQ(m.Jobs().size(), 1u);
        EXPECT_EQ(m.Jobs()[0].data, ReadBytes(reference));
    });
    ASSERT_TRUE(rig.PumpUntil([&] { return ReadBytes(log.Path()).find("JOB_TIME") != std::string::npos; }, 30s));
    const std::string logged = ReadBytes(log.Path());
    for (const char* refused : {"The machine's TABLE_HI_Y \"1e300\" was refused", "The machine's RS_BASE_WIDTH \"inf\" was refused",
                                "The machine's JOB_TIME \"1e300\" was refused"})
        EXPECT_NE(logged.find(refused), std::string::npos) << refused << "\n" << logged;
    EXPECT_EQ(Rows()[0], dnc + "/part.plt|Normal Completion|");
}

// A start the host refuses is a session of its own: the browse after it runs a folder of sheets to its end,
// each sheet recorded, and a job of the browse leaves the session open.
TEST_F(DncE2eTest, ARefusedStartLeavesNothingForTheNextSession)
{
    fs::create_directories(dnc + "/sheets");
    for (const char* name : {"a.trj", "b.trj"})
        WriteBytes(dnc + "/sheets/" + name, std::string("start_plot 1\nmsg sheet ") + name + "\n");
    Pendant(kAck + "S3nothere.trj" + kAck);
    ASSERT_TRUE(Until([](const sim::RqPendant& p) { return p.Terminations() == 1; }));
    ASSERT_TRUE(rig.PumpUntil([&] { return state.activeService.empty(); }));

    Pendant(kAck + "S0");
    ASSERT_TRUE(Until(PageWith("[SHEETS]  ")));
    Key(43);
    ASSERT_TRUE(Until([](const sim::RqPendant& p) { return p.SheetRunsEnded() == 1; }, 60s));
    ASSERT_TRUE(rig.PumpUntil([&] { return Rows().size() == 2 && state.activeService.empty(); }, 30s));
    EXPECT_EQ(Machine<int>([](const sim::RqMachine& m) { return m.Pendant().Sheets(); }), 2);
    EXPECT_EQ(Rows()[1].rfind(dnc + "/sheets/b.trj|Normal Completion|", 0), 0u) << Rows()[1];
    EXPECT_FALSE(fs::exists(dnc + "/sheets/CONTROL.KCF"));

    Pendant(kAck + "S0");
    ASSERT_TRUE(Until(PageWith("[SHEETS]  "))) << "the listing from its first entry";
    Key(154);
    ASSERT_TRUE(Until(PageWith("part      ")));
    Key(15);
    ASSERT_TRUE(Until(PageWith("job       ")));
    Key(43);
    ASSERT_TRUE(rig.PumpUntil([&] { return Rows().size() == 3; }, 30s));
    ASSERT_TRUE(Until(PageWith("job       "))) << "the page again after the job";
    EXPECT_EQ(state.activeService, "DNC");
}

// Key 43 on the parent entry or on the Convert folder runs nothing: the pendant shows its error text and the
// page again, and the machine is sent no job.
TEST_F(DncE2eTest, Key43OnTheParentEntryOrTheConvertFolderRunsNothing)
{
    fs::create_directories(dnc + "/Convert");
    WriteBytes(dnc + "/Convert/partplt.trj", "start_plot 1\n");
    Pendant(kAck + "S0");
    ASSERT_TRUE(Until(PageWith("[CONVERT] ")));
    const auto errorTexts = [&] {
        return Machine<long>([](const sim::RqMachine& m) {
            const auto& lines = m.TarvoLines();
            return static_cast<long>(std::count(lines.begin(), lines.end(), "msg ERROR:See session log"));
        });
    };
    const auto refusedThenPage = [&](const std::string& selected) {
        const long before = errorTexts();
        Key(43);
        EXPECT_TRUE(rig.PumpUntil([&] { return errorTexts() == before + 1; }));
        EXPECT_TRUE(Until(PageWith(selected)));
    };
    refusedThenPage("[CONVERT] ");
    Key(26);
    ASSERT_TRUE(Until(PageWith("[SUB]     ")));
    Key(12);
    ASSERT_TRUE(Until(PageWith("[..]      ")));
    refusedThenPage("[..]      ");
    EXPECT_EQ(state.activeService, "DNC");
    rig.simulator.With([](const sim::RqMachine& m) {
        EXPECT_TRUE(m.Jobs().empty());
        EXPECT_EQ(m.Pendant().Sheets(), 0);
        EXPECT_TRUE(m.Pendant().Errors().empty()) << m.Pendant().Errors().front();
    });
    EXPECT_TRUE(Rows().empty());
    for (const char* folder : {"", "/Convert", "/sub"})
        EXPECT_FALSE(fs::exists(dnc + folder + "/CONTROL.KCF")) << folder;
}

// A plot in which nothing is drawn is refused before it is sent: no job reaches the machine and no row says it ran.
TEST_F(DncE2eTest, APlotOfRandomBytesIsRefusedNotSent)
{
    std::string noise;
    std::uint32_t seed = 3000;
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        noise.push_back(static_cast<char>(seed >> 24));
    }
    WriteBytes(dnc + "/noise.plt", noise);
    Pendant(kAck + "S3noise.plt" + kAck);
    ASSERT_TRUE(Until([](const sim::RqPendant& p) { return p.Terminations() >= 1; }));
    ASSERT_TRUE(rig.PumpUntil([&] { return state.activeService.empty(); }));
    rig.simulator.With([](const sim::RqMachine& m) {
        EXPECT_TRUE(m.Jobs().empty());
        EXPECT_EQ(m.Pendant().JobType(), 0) << "no job type was announced";
    });
    EXPECT_TRUE(Rows().empty());
    EXPECT_NE(ReadBytes(log.Path()).find("The file holds nothing to draw."), std::string::npos);
}

// Without a DNC folder a machine reset captures nothing, anywhere, and the log says so once; with one, the boot
// capture goes to its Capture folder.
TEST_F(DncE2eTest, BootCapturesOnlyUnderADncFolder)
{
    std::vector<std::string> logged;
    std::string folder;
    streamServices.dncFolder = [&] { return folder; };
    streamServices.log = [&](const std::string& text) { logged.push_back(text); };
    parser = std::make_unique<CHostStreamParser>(control, streamServices);
    sink.parser = parser.get();
    const auto started = fs::current_path();
    const std::string elsewhere = home + "/started-here";
    fs::create_directories(elsewhere);
    fs::current_path(elsewhere);
    for (int reset = 0; reset < 2; ++reset) {
        rig.simulator.With([](sim::RqMachine& m) { m.SendReset("RQ controller boot\r\n"); });
        Pendant(kAck + "S0");   // its page comes after the reset has been handled
        ASSERT_TRUE(Until(PageWith("[SUB]     ")));
        Key(13);
        ASSERT_TRUE(rig.PumpUntil([&] { return state.activeService.empty(); }));
    }
    fs::current_path(started);
    EXPECT_TRUE(fs::is_empty(elsewhere));
    // Once for the two resets, each of which is named.
    EXPECT_EQ(logged, (std::vector<std::string>{
                          "Machine Tool Reset Detected",
                          "Capture skipped: no DNC folder is set, so the machine's data is not captured",
                          "Machine Tool Reset Detected"}));

    folder = dnc;
    rig.simulator.With([](sim::RqMachine& m) { m.SendReset("RQ controller boot\r\n"); });
    ASSERT_TRUE(rig.PumpUntil([&] { return fs::exists(dnc + "/Capture/QVABootLog.txt"); }, 30s));
}

// The machine's reset during a job ends it like any failed job: the row says so, and the next browse reopens
// the folder with that job selected.
TEST_F(DncE2eTest, AMachineResetDuringAJobEndsTheSessionAndTheNextBrowseReopensAtTheJob)
{
    rig.simulator.With([](sim::RqMachine& m) { m.SetJobRunTime(60s); });
    Pendant(kAck + "S0");
    ASSERT_TRUE(Until(PageWith("[SUB]     ")));
    Key(26);
    ASSERT_TRUE(Until(PageWith("job       ")));
    Key(43);
    ASSERT_TRUE(rig.PumpUntil([&] { return Machine<bool>([](const sim::RqMachine& m) { return m.IsExecuting(); }); },
                              30s));
    rig.simulator.With([](sim::RqMachine& m) { m.SendReset("RQ controller boot\r\n"); });
    ASSERT_TRUE(rig.PumpUntil([&] { return Rows().size() == 1 && state.activeService.empty(); }, 30s));
    EXPECT_EQ(Rows()[0].rfind(dnc + "/job.trj|MachineTool RESET|", 0), 0u) << Rows()[0];
    EXPECT_FALSE(dnc_->SessionActive());

    Pendant(kAck + "S0");
    ASSERT_TRUE(Until(PageWith("job       ")));
    EXPECT_EQ(Machine<std::string>([](const sim::RqMachine& m) { return m.Pendant().Messages().front(); }),
              "job       ") << "the job stands first on the page";
}


// With Motionpanel's "Use translator" set, a G&M code program and a plot that the project sends as it stands go
// through Translate's translators as WorkHost hands them to its control: the machine receives the translated
// texts as a translated job. A program the translator refuses reaches the machine not at all.
TEST_F(DncE2eTest, UseTranslatorSendsTheTranslatedTexts)
{
    rig.control.SetTranslator(
        JobTranslator::ForControl(rig.control, [&](const std::string& text) { log.LogEntry(text, false, true); }));
    platform::RegSetDword(platform::HKEY_CURRENT_USER, "Control Panel\\Motionpanel\\RQ", "UseTranslator", 1);
    WriteBytes(project, "[Machine_Settings]\r\nYHigh=600.0\r\n[HPGL]\r\nXYResolution=40.0\r\n");
    WriteBytes(dnc + "/part.nc", "M90\r\nG90\r\nG00 X10.0 Y5.0\r\nG01 X20.0 F300\r\nM02\r\n");
    WriteBytes(dnc + "/plot.plt", "IN;SP1;PU0,0;PD1000,0,1000,1000;PU;SP0;\r\n");
    // As a CAD program writes it: what WorkHost's own conversion passes over, the translator passes over too.
    WriteBytes(dnc + "/cad.plt", "IN;SP1;LT;CS0;DT*;SI0.2,0.3;DI1,0;\r\nPU0,0;LBPART;7*PD1000,0,1000,1000;PU;SP0;\r\n");
    WriteBytes(dnc + "/bad.nc", "M90\r\nG00 X1 Y1\r\nG1 X5\r\nM02\r\n");
    const struct {
        const char* file;
        std::string texts;
    } jobs[] = {
        {"part.nc",
         "start_plot CYCLE_START\rslew_mode\r10.000 5.000 AC\rmachine_mode\r300.000 FM\r20.000 5.000 AC\rend_plot\r"},
        {"plot.plt", "start_plot CYCLE_START\rtarvo_2d\r1 tool_change\r1 PU\r0.000 0.000 AC\r1 PD\r25.000 0.000 AC\r"
                     "25.000 25.000 AC\r1 PU\rend_plot\r"},
        {"cad.plt", "start_plot CYCLE_START\rtarvo_2d\r1 tool_change\r1 PU\r0.000 0.000 AC\r1 PD\r25.000 0.000 AC\r"
                    "25.000 25.000 AC\r1 PU\rend_plot\r"},
    };
    for (std::size_t i = 0; i < std::size(jobs); ++i) {
        SCOPED_TRACE(jobs[i].file);
        Pendant(kAck + "S3" + jobs[i].file + kAck);
        ASSERT_TRUE(rig.PumpUntil([&] { return Rows().size() == i + 1 && state.activeService.empty(); }, 30s));
        EXPECT_EQ(Rows()[i].rfind(dnc + "/" + jobs[i].file + "|Normal Completion|", 0), 0u) << Rows()[i];
        rig.simulator.With([&](const sim::RqMachine& m) {
            ASSERT_EQ(m.Jobs().size(), i + 1);
            EXPECT_EQ(m.Jobs()[i].kind, 'N');
            EXPECT_EQ(m.Jobs()[i].name, jobs[i].file);
            EXPECT_EQ(m.Jobs()[i].data, jobs[i].texts);
        });
    }

    Pendant(kAck + "S3bad.nc" + kAck);
    ASSERT_TRUE(rig.PumpUntil([&] { return ReadBytes(log.Path()).find("bad.nc") != std::string::npos; }, 30s));
    ASSERT_TRUE(rig.PumpUntil([&] { return state.activeService.empty(); }));
    EXPECT_NE(ReadBytes(log.Path()).find("line 3: G1: G and M codes have two digits"), std::string::npos)
        << ReadBytes(log.Path());
    EXPECT_NE(ReadBytes(log.Path()).find("held 5 command(s) outside the HPGL table"), std::string::npos);
    // A readable file the translator refused is no file access error on the pendant.
    ASSERT_TRUE(rig.PumpUntil([&] {
        return Machine<bool>([](const sim::RqMachine& m) {
            const auto& lines = m.TarvoLines();
            return std::find(lines.begin(), lines.end(), "msg ERROR:See session log") != lines.end();
        });
    }, 30s));
    rig.simulator.With([](const sim::RqMachine& m) {
        const auto& lines = m.TarvoLines();
        EXPECT_EQ(std::find(lines.begin(), lines.end(), "msg File Access Error"), lines.end());
    });
    EXPECT_EQ(Machine<std::size_t>([](const sim::RqMachine& m) { return m.Jobs().size(); }), 3u);
    EXPECT_EQ(Rows().size(), 3u);
}

// The pendant goes on talking while a plot converts aside: a second start is answered at once, refused, and the
// plot the operator started first is sent, run and recorded.
TEST_F(DncE2eTest, ASecondStartWhileAPlotConvertsIsRefusedAndThePlotRunsAndIsRecorded)
{
    preparer.SetPump(&rig.pump, 1s);
    std::atomic<bool> refusedMeanwhile{false};
    whileConverting = [&] {
        Pendant(kAck + "S3job.trj" + kAck);
        refusedMeanwhile = platform::PollUntil(
            [&] {
                return rig.simulator.With([](const sim::RqMachine& m) {
                    return m.Pendant().Messages() == std::vector<std::string>{"Busy: a job is in progress"};
                });
            },
            30s, 5ms);
    };
    Pendant(kAck + "S3part.plt" + kAck);
    ASSERT_TRUE(rig.PumpUntil([&] { return Rows().size() == 1; }, 30s));
    EXPECT_TRUE(refusedMeanwhile);
    EXPECT_EQ(Rows()[0].substr(0, Rows()[0].rfind('|')), dnc + "/part.plt|Normal Completion");
    rig.simulator.With([](const sim::RqMachine& m) {
        ASSERT_EQ(m.Jobs().size(), 1u);
        EXPECT_EQ(m.Jobs()[0].name, "partplt.trj");
    });
    const std::string sessionLog = ReadBytes(log.Path());
    EXPECT_NE(sessionLog.find("refused: the job part.plt is still being prepared, sent or run"), std::string::npos)
        << sessionLog;
    EXPECT_EQ(state.activeService, "");
}

// A link lost while a plot converts is heard at once, not when the conversion ends; the plot is then not
// validated or sent, and the session log says so.
TEST_F(DncE2eTest, ALinkLostWhileAPlotConvertsIsHeardAtOnceAndThePlotIsNotSent)
{
    preparer.SetPump(&rig.pump, 1s);
    std::atomic<bool> heardMeanwhile{false};
    whileConverting = [&] {
        rig.simulator.Stop();
        heardMeanwhile = platform::PollUntil(
            [&] { return ReadBytes(log.Path()).find("Connection to RQ1 lost") != std::string::npos; },
            30s, 5ms);
    };
    Pendant(kAck + "S3part.plt" + kAck);
    ASSERT_TRUE(rig.PumpUntil([&] {
        return ReadBytes(log.Path()).find("part.plt was not sent") != std::string::npos;
    }, 30s)) << ReadBytes(log.Path());
    EXPECT_TRUE(heardMeanwhile);
    EXPECT_FALSE(dnc_->SessionActive());
    EXPECT_EQ(state.activeService, "");
    EXPECT_TRUE(Rows().empty());
}

// Names cross the link in the machine's Windows-1252 and live here in UTF-8: the pendant's page shows a file's
// letters, running it from the page or by its name from the pendant runs that file, the machine is told its name
// in its own bytes, and a digitize run names its file in UTF-8. A letter that code page lacks reaches the pendant
// as '?': the file still runs from its page, and the name the pendant would send for it names no file.
TEST_F(DncE2eTest, NamesCrossTheLinkInTheMachinesCodePage)
{
    struct Case {
        std::string name;      // the file's base name here, UTF-8
        std::string machine;   // the same name as the machine's bytes
        bool named;            // the pendant can name the file
    };
    const Case cases[] = {
        {"plain", "plain", true},
        {"Pr\u00fcfung", "Pr\xFC" "fung", true},          // a Latin-1 letter
        {"\u20acuro", "\x80" "uro", true},                  // the euro sign, 0x80 in that code page
        {"\u0141\u00f3d\u017a", "?\xF3" "d?", false},       // L with stroke and z with acute are not in it
    };
    rig.simulator.With([](sim::RqMachine& m) { m.SetJobRunTime(10ms); });
    std::size_t rows = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.machine);
        const std::string folder = home + "/names" + std::to_string(&c - cases);
        const std::string path = folder + "/" + c.name + ".trj";
        const std::string machinePath = folder + "/" + c.machine + ".trj";
        fs::create_directories(folder);
        WriteBytes(path, "start_plot 1\n1 lang\n0 0 AC\n1 PD\n10 0 AC\n1 PU\n");
        dnc_->SetDncFolder(folder);

        // The page shows the name in the pendant's letters (files in lower case), padded to the entry's width of
        // 10 of them.
        std::string display = c.machine + std::string(10 - c.machine.size(), ' ');
        std::transform(display.begin(), display.end(), display.begin(),
                       [](char letter) { return letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter; });
        Pendant(kAck + "S0");
        ASSERT_TRUE(Until(PageWith(display)))
            << Machine<std::string>([](const sim::RqMachine& m) { return m.Pendant().ScreenText(); });
        Key(43);
        ASSERT_TRUE(rig.PumpUntil([&] { return Rows().size() == rows + 1; }, 30s));
        EXPECT_EQ(Rows()[rows].rfind(path + "|Normal Completion|", 0), 0u) << Rows()[rows];
        ++rows;
        rig.simulator.With([&](const sim::RqMachine& m) {
            EXPECT_EQ(m.Pendant().Variable("RW_PATH"), machinePath);
            EXPECT_EQ(m.Pendant().Variable("DNC_CYCLE_START"), c.machine + ".trj(1)");
            // The job-begin frame and the validation request name it in the same bytes.
            ASSERT_FALSE(m.Jobs().empty());
            EXPECT_EQ(m.Jobs().back().name, c.machine + ".trj");
            EXPECT_NE(std::find(m.Requests().begin(), m.Requests().end(),
                                std::string(1, comtrell::kAskValidate) + c.machine + ".trj"),
                      m.Requests().end());
            EXPECT_TRUE(m.Pendant().Errors().empty()) << m.Pendant().Errors().front();
        });
        ASSERT_TRUE(Until(PageWith(display)));
        Key(13);
        ASSERT_TRUE(rig.PumpUntil([&] { return state.activeService.empty(); }));

        // The pendant names the file as it showed it.
        Pendant(kAck + "S3" + c.machine + ".trj" + kAck);
        if (c.named) {
            ASSERT_TRUE(rig.PumpUntil([&] { return Rows().size() == rows + 1; }, 30s));
            EXPECT_EQ(Rows()[rows].rfind(path + "|Normal Completion|", 0), 0u) << Rows()[rows];
        ++rows;
        } else {
            ASSERT_TRUE(Until([](const sim::RqPendant& p) {
                return p.Messages() == std::vector<std::string>{"File not found!"};
            }));
        }
        ASSERT_TRUE(rig.PumpUntil([&] { return state.activeService.empty(); }));
        EXPECT_EQ(Rows().size(), rows);

        // A digitize run the pendant names writes a file of that name.
        if (c.named) {
            rig.simulator.With([&](sim::RqMachine& m) {
                m.SendDigitizeStart('0', c.machine);
                m.SendDigitizeData("1 PD\n", 64);
                m.SendDigitizeEnd();
            });
            const std::string written = digitized + c.name + "DIG.trj";
            ASSERT_TRUE(rig.PumpUntil([&] { return fs::exists(written) && state.activeService.empty(); }, 30s));
            EXPECT_EQ(ReadBytes(written), "1 PD\n");
        }
    }
}

}  // namespace
