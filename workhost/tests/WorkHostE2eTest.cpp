// WorkHost's core end to end against the simulated RQ machine: the real control, the linked converters, the
// session log on disk, job preparation of a plot, the JobHistory row with the machine time of the next 'P'
// frame, sleep and wake-up, and Exit in mode 2.

#include "CHostStreamParser.h"
#include "CWorkHostDlg.h"
#include "ComtrellTestRig.h"
#include "HostWindowDoubles.h"
#include "FileBytes.h"
#include "PlotConverter.h"
#include "ScriptedPrompt.h"

#include <Registry.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

TEST(WorkHostE2eTest, ConnectPrepareRecordSleepWakeAndExitAgainstTheSimulatedMachine)
{
    ComtrellTestRig rig;
    const std::string home = rig.home.Path();
    const std::string dnc = home + "/dnc";
    fs::create_directories(dnc);
    // Registers a connection named RQ1 on the simulator's device, so that Connect("RQ1") below can
    // find it.
    rig.AddConnection("0002", "RQ1", 1, rig.simulator.DevicePath(), 0);
    using namespace platform;
    RegSetString(HKEY_CURRENT_USER, "Software\\Quorvanta", "HPGLExtension", "plt");
    CAppProfile profile{"Quorvanta", "WorkHost"};
    const std::string project = home + "/machine.qva";
    // YHigh starts at 600.0, and the check after preparation expects 12.5, which shows that
    // preparing the job rewrites it in this file.
    WriteBytes(project, "[Machine_Settings]\r\nYHigh=600.0\r\n[CADImporter]\r\nInvertY=1\r\n");
    profile.WriteProfileString("", "ProjectFile", project);
    profile.WriteProfileString("", "Database", home + "/JobHistory.db");
    profile.WriteProfileString("DNC", "Path", dnc + "/");

    WorkHostState state;
    state.workspaceName = "Line2";
    CJobFileTypes fileTypes;
    fileTypes.Load(project);
    CErrorLog errorLog;
    CSessionLog log{errorLog, home};
    const ConverterFunctions converters = LinkedConverterFunctions();
    // Hands the session log's path to the linked converters, so their log follows the session log.
    log.AddLogPathListener(converters.setHpglLog);
    NullShell shell;
    Icons icons;
    CTrayIcon tray{145, shell, icons};
    CJobPreparer preparer{{profile, fileTypes, log, state, converters, [](std::chrono::milliseconds) {}}};
    NoHostWindowServices services;
    NoTimer timer;
    ScriptedPrompt prompt{IDYES};
    bool quit = false;
    CComtrell control{&rig.control};
    CWorkHostDlg dlg{{control, profile, fileTypes, log, tray, icons, state, preparer, services, timer, prompt,
                      [](std::chrono::milliseconds) {}, [&] { quit = true; }, home, [] { return std::time(nullptr); }}};
    HostStreamServices streamServices;
    // Wires only the machine time service, and points it at the dialog itself, so the 'P' frame's
    // time reaches the dialog's JobHistory.
    streamServices.machineTime = &dlg;
    CHostStreamParser parser{control, streamServices};
    HostSink sink;
    sink.parser = &parser;
    sink.dlg = &dlg;
    // The sink passes the control's events to both the parser and the dialog.
    rig.control.SetEventSink(&sink);

    dlg.OnInitDialog(nullptr);
    ASSERT_TRUE(dlg.Connect("RQ1"));
    // The tray tip joins the program name, the connection name and the workspace name.
    EXPECT_EQ(shell.tip, "WorkHost-RQ1-Line2");
    EXPECT_NE(ReadBytes(home + "/WorkHost_RQ1_Log.txt").find("Connection established: RQ1"), std::string::npos);

    // A plot with InvertY: converted as the plot converter itself writes it.
    const std::string plot = dnc + "/part.plt";
    WriteBytes(plot, "IN;SP1;PU0,0;PD1000,0,1000,1000;PU;\r\n");
    // The result path is the DNC folder, then Convert, the connection, "Y" plus the machine's
    // YHigh and the file name without its dot plus .trj, so part.plt under Y12.5 gives
    // partplt.trj.
    EXPECT_EQ(preparer.PrepareJob(plot, control), dnc + "/Convert/RQ1/Y12.5/partplt.trj");
    // Preparation talks to the machine, so the test waits up to 10 s for the jobtype query to
    // arrive.
    ASSERT_TRUE(rig.simulator.WaitUntil([](const sim::RqMachine& m) {
        return m.ReceivedText().find("ifexists jobtype 1 jobtype\n") != std::string::npos;
    }, 10s));
    rig.simulator.With([](sim::RqMachine& m) {
        EXPECT_NE(m.ReceivedText().find("msg Converting Hpgl File...\n"), std::string::npos);
    });
    CIniFile ini;
    ini.Load(project);
    EXPECT_DOUBLE_EQ(ini.GetDouble("Machine_Settings", "YHigh", 0), 12.5) << "the machine's TABLE_HI_Y";
    // Converts again straight through the converter with the now-updated project, so both outputs
    // are built with YHigh 12.5.
    ASSERT_EQ(ConvertHPGL(plot.c_str(), (home + "/expected.trj").c_str(), project.c_str()), 0);
    EXPECT_EQ(ReadBytes(dnc + "/Convert/RQ1/Y12.5/partplt.trj"), ReadBytes(home + "/expected.trj"));

    // A job that ended normally, then the machine's own time in its 'P' frame.
    state.jobStartTime = std::time(nullptr) - 60;
    dlg.AddJobHistory('0', plot);
    // The job time is given in seconds: 3725.9 is 3600 + 120 + 5.9, which the row keeps as
    // 01:02:05 with the fraction dropped.
    rig.simulator.Send("\xAD" "PJOB_TIME 3725.9\r\n\x04\xAC");
    auto machineTime = [&] {
        // Reads the MachineTime of the first row, and an empty string when there is no row.
        auto statement = dlg.JobHistory().Connection()->PrepareOnce("SELECT MachineTime FROM JobHistory");
        return statement.Step() ? statement.Text(0) : std::string();
    };
    // The frame arrives asynchronously, so events are pumped until the row shows the time.
    EXPECT_TRUE(rig.PumpUntil([&] { return machineTime() == "01:02:05"; }));

    // Sleep and wake-up broadcasts for this connection.
    RegSetString(HKEY_CURRENT_USER, "Software\\Quorvanta", "SleepConn", "rq1");
    RegSetString(HKEY_CURRENT_USER, "Software\\Quorvanta", "WakeupConn", "RQ1");
    dlg.OnSleepBroadcast();
    EXPECT_FALSE(rig.control.IsConnected());
    dlg.OnWakeupBroadcast();
    EXPECT_TRUE(rig.control.IsConnected());

    EXPECT_TRUE(dlg.OnExit());
    EXPECT_TRUE(quit);
    // On exit the machine is sent "CNC" on a line of its own, and the converted files are deleted.
    EXPECT_TRUE(rig.simulator.WaitUntil([](const sim::RqMachine& m) {
        return m.ReceivedText().find("\nCNC\n") != std::string::npos;
    }, 10s));
    EXPECT_FALSE(fs::exists(dnc + "/Convert/RQ1/Y12.5/partplt.trj")) << "converted files go at exit";
}

}  // namespace
