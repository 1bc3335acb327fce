// A link lost under a running job, end to end on TCP and on a serial line (a pseudo-terminal): the real control,
// the host stream parser, the host window with JobHistory and the tray, Folderloop and DNC, against the
// simulated machine. The job is cut off while it travels to the machine or while the machine runs it; the host
// records it, shows offline, and the next job runs from the machine or the in-box once the link is back, with
// nobody at the PC.

#include "CDncService.h"
#include "CFolderloopService.h"
#include "CHostStreamParser.h"
#include "DncHostBinding.h"
#include "FileBytes.h"
#include "FolderloopHostBinding.h"
#include "PollUntil.h"
#include "WorkHostE2eFixture.h"

#include <Registry.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

enum class Line { Tcp, Serial };

class LinkLossE2eTest : public WorkHostE2eFixture<::testing::TestWithParam<Line>> {
protected:
    // A paced line keeps a job of some size in transfer for seconds; plots convert through a stub.
    LinkLossE2eTest() : WorkHostE2eFixture(WorkHostE2eOptions{{GetParam() == Line::Tcp, 0, 115200}, PlotStub()}) {}

    void SetUp() override
    {
        fs::create_directories(inBox);
        fs::create_directories(outBox);
        if (Serial()) {
            ASSERT_TRUE(spare.Start());
            rig.AddConnection("0002", "RQ1", 1, rig.simulator.DevicePath(), 0);
        } else {
            rig.AddConnection("0002", "RQ1", 2, "Network", rig.simulator.Port());
        }
        using namespace platform;
        RegSetString(HKEY_CURRENT_USER, "Software\\Quorvanta", "TarvoExtension", "job");
        profile.WriteProfileString("", "Database", home + "/JobHistory.db");
        profile.WriteProfileString("DNC", "Path", home + "/");
        fileTypes.Load(std::nullopt);
        folderloop.SetInBox(inBox);
        folderloop.SetOutBox(outBox);
        dnc.SetDncFolder(home + "/");
        services.SetDnc(&dnc);
        sink.parser = &parser;
        sink.dlg = &dlg;
        rig.control.SetEventSink(&sink);
        dlg.OnInitDialog(nullptr);
        ASSERT_TRUE(dlg.Connect("RQ1"));
        ASSERT_EQ(shell.tip, "WorkHost-RQ1");
    }
    void TearDown() override
    {
        rig.control.Disconnect();
        spare.Stop();
    }

    bool Serial() const { return GetParam() == Line::Serial; }
    // The machine the host talks to once the link is back: a serial line comes back on another device.
    sim::RqMachineSimulator& MachineAfter() { return Serial() ? spare : rig.simulator; }

    void DropLink()
    {
        if (Serial()) {
            rig.AddConnection("0002", "RQ1", 1, spare.DevicePath(), 0);
            rig.simulator.Stop();
        } else {
            rig.simulator.DropConnection();
        }
    }

    bool Until(const std::function<bool()>& condition, std::chrono::milliseconds limit = 20s)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            rig.pump.PumpFor(10ms);
            if (timer.armed[CFolderloopService::kTimerId])
                dlg.Guarded([&] { folderloop.OnTimer(CFolderloopService::kTimerId); });
        }
        return true;
    }

    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        auto statement =
            dlg.JobHistory().Connection()->PrepareOnce("SELECT JobName, JobStatus FROM JobHistory ORDER BY rowid");
        while (statement.Step())
            rows.push_back(statement.Text(0) + "|" + statement.Text(1));
        return rows;
    }

    // The host has heard the loss: offline in the tray, the job's row written, the session log told.
    void ExpectCutOff(const std::string& job)
    {
        ASSERT_TRUE(Until([&] { return Rows().size() == 1; }, 10s));
        EXPECT_EQ(Rows()[0], job + "|Link Lost: Cut Off");
        EXPECT_EQ(shell.tip, "WorkHost - Offline (Listening to RQ1)");
        EXPECT_EQ(state.activeService, "");
        const std::string sessionLog = ReadBytes(log.Path());
        const std::string reason = Serial() ? "the line hung up" : "the machine closed the connection";
        EXPECT_NE(sessionLog.find("Connection to RQ1 lost: " + reason), std::string::npos) << sessionLog;
        EXPECT_NE(sessionLog.find("Job " + job + " of "), std::string::npos) << sessionLog;
    }

    // The machine runs the job, as the host hears it: its answer comes after its receipts for the job's last
    // bytes, so the host knows the job reached the machine whole. (The simulator itself may run the job while the
    // host, on a busy machine, has not yet read those receipts: a loss then would rightly count as a cut-off.)
    bool MachineRunsTheWholeJob() { return rig.control.IsExecuting(); }

    bool LinkBack()
    {
        return Until([&] { return shell.tip == "WorkHost - RQ1" && rig.control.IsConnected(); }, 20s);
    }

    // The pendant starts a plot that is converted before it is sent; the link goes while it converts and comes
    // back before or after the conversion ends. The pendant is then told the job did not run, and nothing is sent.
    void ConvertAPlotAcrossALoss(bool backBeforeTheEnd)
    {
        using platform::HKEY_CURRENT_USER;
        platform::RegSetString(HKEY_CURRENT_USER, "Software\\Quorvanta", "HPGLExtension", "plt");
        WriteBytes(home + "/machine.qva", "[CADImporter]\r\nInvertY=1\r\n");
        profile.WriteProfileString("", "ProjectFile", home + "/machine.qva");
        fileTypes.Load(home + "/machine.qva");
        WriteBytes(home + "/part.plt", "IN;SP1;PU0,0;PD1000,0;PU;\r\n");
        preparer.SetPump(&rig.pump, 1s);

        const auto toldNotRun = [this] {
            return MachineAfter().With([](const sim::RqMachine& m) {
                const sim::RqPendant& pendant = m.Pendant();
                return pendant.Messages() == std::vector<std::string>{"ERROR:See session log"} &&
                       pendant.Terminations() == 1 && pendant.KeysOn() && pendant.Strokes() == std::vector<int>{-1};
            });
        };
        std::atomic<bool> toldMeanwhile{false};
        whileConverting = [&] {
            DropLink();
            if (!platform::PollUntil([&] { return !rig.control.IsConnected(); }, 30s, 5ms) || !backBeforeTheEnd)
                return;
            toldMeanwhile = platform::PollUntil(toldNotRun, 30s, 5ms);
        };
        rig.simulator.With([](sim::RqMachine& m) { m.SendPendant("\x06" "S3part.plt\x06"); });
        ASSERT_TRUE(Until([&] { return ReadBytes(log.Path()).find("part.plt was not sent") != std::string::npos; }))
            << ReadBytes(log.Path());
        EXPECT_EQ(toldMeanwhile, backBeforeTheEnd);
        ASSERT_TRUE(LinkBack());
        ASSERT_TRUE(Until(toldNotRun)) << MachineAfter().With([](const sim::RqMachine& m) {
            return m.Pendant().ScreenText();
        });
        EXPECT_EQ(state.activeService, "");
        EXPECT_FALSE(dnc.SessionActive());
        EXPECT_TRUE(Rows().empty());
        MachineAfter().With([](const sim::RqMachine& m) { EXPECT_TRUE(m.Jobs().empty()); });
        const std::string sessionLog = ReadBytes(log.Path());
        EXPECT_NE(sessionLog.find("/part.plt was not sent: the link to the machine was lost while it was prepared"),
                  std::string::npos)
            << sessionLog;
    }

    // A plot converts to a small job, after whileConverting ran on the conversion's own thread.
    ConverterFunctions PlotStub()
    {
        ConverterFunctions stub;
        stub.convertHpgl = [this](const std::string&, const std::string& output, const std::string&, double,
                                  std::string&) {
            if (whileConverting)
                whileConverting();
            WriteBytes(output, "start_plot 1\n1 lang\n0 0 AC\n1 PD\n10 0 AC\n1 PU\n");
            return 0;
        };
        return stub;
    }

    sim::RqMachineSimulator spare;
    const std::string inBox = home + "/in/";
    const std::string outBox = home + "/out/";
    // Runs on the conversion's own thread while a plot converts: what the link does meanwhile.
    std::function<void()> whileConverting;
    std::string folderloopStatus;
    CFolderloopService folderloop{BindFolderloopService(FolderloopHost{
        control, profile, state, fileTypes, preparer, log, dlg, timer, prompt, noPause,
        [this](const std::string& text) { folderloopStatus = text; }, {}})};
    std::string dncStatus;
    CPreviewLauncher preview{home, [](const std::string&) {}};
    CDncService dnc{BindDncService(DncHost{control, profile, state, fileTypes, preparer, log, dlg, preview, noPause,
                                           [this](const std::string& text) { dncStatus = text; }, [](bool) {}})};
    CHostStreamParser parser{control, HostStreamServices{nullptr, &dnc, &folderloop, nullptr, nullptr, &dlg,
                                                         [this] { return home + "/"; }, {}}};
};

TEST_P(LinkLossE2eTest, AFolderloopJobCutOffInTransferIsRecordedPutAsideAndTheNextFileRunsOnceTheLinkIsBack)
{
    ASSERT_TRUE(folderloop.Start(CFolderloopService::Origin::Operator));
    WriteBytes(inBox + "big.job", std::string(300000, 'x'));
    ASSERT_TRUE(Until([&] {
        return rig.simulator.With([](const sim::RqMachine& m) {
            return m.PartialJob() && m.PartialJob()->data.size() > 2000;
        });
    }));
    DropLink();
    ExpectCutOff(inBox + "big.job");
    // It did not run: not among the finished jobs, and not in the in-box to run again by itself.
    EXPECT_FALSE(fs::exists(outBox + "big.job"));
    EXPECT_FALSE(fs::exists(inBox + "big.job"));
    EXPECT_TRUE(fs::exists(outBox + "NotRun/big.job"));
    EXPECT_TRUE(folderloop.IsRunning());

    WriteBytes(inBox + "next.job", "G1 X1\n");
    ASSERT_TRUE(LinkBack());
    ASSERT_TRUE(Until([&] { return Rows().size() == 2; }));
    EXPECT_EQ(Rows()[1], inBox + "next.job|Normal Completion");
    EXPECT_TRUE(fs::exists(outBox + "next.job"));
    MachineAfter().With([](const sim::RqMachine& m) {
        ASSERT_EQ(m.Jobs().size(), 1u);
        EXPECT_EQ(m.Jobs()[0].name, "next.job");
    });
    EXPECT_TRUE(prompt.Shown().empty());
}

// A job that reached the machine whole is not cut off by a lost link: the machine runs it on and reports its end
// once the link is back (the same machine over TCP), and that end is the job's row, with its machine time. A
// machine that comes back running nothing and never reports the end (the serial line comes back on another
// machine) makes the row a cut-off. Either way the pendant starts anew afterwards.
TEST_P(LinkLossE2eTest, ADncJobRunningAcrossALostLinkIsRecordedByWhatTheMachineReportsOnceTheLinkIsBack)
{
    WriteBytes(home + "/part.job", "G1 X1\n");
    rig.simulator.With([](sim::RqMachine& m) {
        m.SetJobRunTime(3s);
        m.SetJobTime("7");
        m.SendPendant("\x06" "S3part.job\x06");
    });
    ASSERT_TRUE(Until([&] { return MachineRunsTheWholeJob(); }));
    EXPECT_EQ(state.activeService, "DNC");
    DropLink();
    ASSERT_TRUE(Until([&] { return shell.tip == "WorkHost - Offline (Listening to RQ1)"; }, 10s));
    EXPECT_TRUE(Rows().empty()) << "nothing is recorded before the machine says how the job ended";
    EXPECT_TRUE(dnc.SessionActive());
    const std::string sessionLog = ReadBytes(log.Path());
    EXPECT_NE(sessionLog.find("Job " + home + "/part.job of DNC had reached the machine"), std::string::npos)
        << sessionLog;

    ASSERT_TRUE(LinkBack());
    ASSERT_TRUE(Until([&] { return Rows().size() == 1 && !dnc.SessionActive(); }, 15s));
    auto statement = dlg.JobHistory().Connection()->PrepareOnce("SELECT JobStatus, MachineTime FROM JobHistory");
    ASSERT_TRUE(statement.Step());
    if (Serial()) {
        EXPECT_EQ(statement.Text(0), "Link Lost: Cut Off");
    } else {
        EXPECT_EQ(statement.Text(0), "Normal Completion");
        ASSERT_TRUE(Until([&] {
            auto time = dlg.JobHistory().Connection()->PrepareOnce("SELECT MachineTime FROM JobHistory");
            return time.Step() && time.Text(0) == "00:00:07";
        }));
    }
    EXPECT_EQ(state.activeService, "");

    const int accepted = MachineAfter().With([](sim::RqMachine& m) {
        m.SendPendant("\x06" "S0");
        return m.Pendant().Accepts();
    });
    ASSERT_TRUE(Until([&] {
        return MachineAfter().With([&](const sim::RqMachine& m) {
            return m.Pendant().Accepts() > accepted && m.Pendant().WaitingForKey() && m.Pendant().SelectedSlot() >= 0;
        });
    }));
    EXPECT_TRUE(dnc.SessionActive());
    EXPECT_EQ(Rows().size(), 1u);
}

// Folderloop by the same rule: the end reported on the new link moves the job to the out-box as a finished one.
TEST_P(LinkLossE2eTest, AFolderloopJobRunningAcrossALostLinkEndsAsTheMachineReportsIt)
{
    rig.simulator.With([](sim::RqMachine& m) { m.SetJobRunTime(3s); });
    ASSERT_TRUE(folderloop.Start(CFolderloopService::Origin::Operator));
    WriteBytes(inBox + "run.job", "G1 X1\n");
    ASSERT_TRUE(Until([&] { return MachineRunsTheWholeJob(); }));
    DropLink();
    ASSERT_TRUE(Until([&] { return shell.tip == "WorkHost - Offline (Listening to RQ1)"; }, 10s));
    EXPECT_TRUE(Rows().empty());
    ASSERT_TRUE(LinkBack());
    ASSERT_TRUE(Until([&] { return Rows().size() == 1 && state.activeService.empty(); }, 15s));
    if (Serial()) {
        EXPECT_EQ(Rows()[0], inBox + "run.job|Link Lost: Cut Off");
        EXPECT_TRUE(fs::exists(outBox + "NotRun/run.job"));
    } else {
        EXPECT_EQ(Rows()[0], inBox + "run.job|Normal Completion");
        EXPECT_TRUE(fs::exists(outBox + "run.job"));
    }
    EXPECT_TRUE(folderloop.IsRunning());
}

// A link lost while a plot converts leaves the pendant on "Converting Hpgl File...": once the link is back it is
// told that the job did not run and gets its keys back, whether the link came back before the conversion ended
// (told then, and the plot is not sent when it is ready) or after.
TEST_P(LinkLossE2eTest, APendantLeftConvertingIsToldOnceTheLinkIsBackAfterTheConversion)
{
    ConvertAPlotAcrossALoss(false);
}

TEST_P(LinkLossE2eTest, APendantLeftConvertingIsToldWhenTheLinkComesBackDuringTheConversion)
{
    ConvertAPlotAcrossALoss(true);
}

INSTANTIATE_TEST_SUITE_P(Lines, LinkLossE2eTest, ::testing::Values(Line::Tcp, Line::Serial),
                         [](const auto& info) { return info.param == Line::Tcp ? "Tcp" : "Serial"; });

}  // namespace
