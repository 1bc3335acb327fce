// WorkHost's windows against the simulated RQ machine, under Xvfb (no tray there, so the status window
// stands in): the status window's icon and title after the connect, the session log shown and hidden by
// the (shortened) post-connect timer and brought back from the menu, the About box's versions, and Exit
// answered Yes. Screenshots of the three windows.

#include "CAboutDlg.h"
#include "CDncDlg.h"
#include "CDncTreeCtrl.h"
#include "CDigitizeDlg.h"
#include "CFolderloopDlg.h"
#include "CSessionLogDlg.h"
#include "CWorkHostApp.h"
#include "CWorkHostSettingsDlg.h"
#include "DialogDriving.h"
#include "FileBytes.h"

#include "FileBytes.h"
#include "WorkHostAppFixture.h"

#include <wx/menu.h>
#include <wx/stattext.h>

#include <sys/stat.h>

#include <csignal>
#include <filesystem>

namespace {

using namespace std::chrono_literals;

// Adds nothing to the fixture; it only names the test suite.
class WorkHostGuiTest : public WorkHostAppFixture {};

TEST_F(WorkHostGuiTest, ConnectsShowsItsWindowsAndEndsOnExit)
{
    // The -c=RQ1 switch picks the registry connection, and the status title becomes "WorkHost-"
    // plus that name.
    ASSERT_TRUE(StartApp({"-c=RQ1"}));
    wxFrame* status = App().StatusWindow();
    ASSERT_NE(status, nullptr) << "Xvfb has no tray";
    ASSERT_TRUE(loop->PumpUntil([&] { return status->IsShown() && status->GetTitle() == "WorkHost-RQ1"; }));
    EXPECT_TRUE(status->GetIcon().IsOk());

    CSessionLogDlg* log = App().SessionLogWindow();
    ASSERT_TRUE(loop->PumpUntil([&] { return log->Text().Contains("Connection established: RQ1"); }));
    EXPECT_FALSE(Screenshot(*status, "workhost-status.png").empty());
    // The shortened post-connect timer is expected to hide the log by itself.
    ASSERT_TRUE(loop->PumpUntil([&] { return !log->IsShown(); })) << "the post-connect timer did not hide the log";

    // When shown from the menu command, the log must stay visible through 500 ms of pumping.
    App().RunCommand(CWorkHostDlg::kCmdShowSessionLog);
    ASSERT_TRUE(loop->PumpUntil([&] { return log->IsShown(); }));
    loop->PumpFor(500ms);
    EXPECT_TRUE(log->IsShown()) << "asked for from the menu, the log stays";
    EXPECT_FALSE(Screenshot(*log, "workhost-session-log.png").empty());

    std::unique_ptr<wxMenu> menu = App().BuildMenu();
    // While connected, the Go Online entry reads "Go &Offline".
    EXPECT_EQ(menu->GetLabel(CWorkHostDlg::kCmdGoOnline), "Go &Offline");
    EXPECT_TRUE(menu->IsEnabled(CWorkHostDlg::kCmdDnc));
    EXPECT_TRUE(menu->IsEnabled(CWorkHostDlg::kCmdDigitize));
    EXPECT_TRUE(menu->IsEnabled(CWorkHostDlg::kCmdExit));

    CAppProfile profile{"Quorvanta", "WorkHost"};
    // The About data is built from the profile with nullptr as its second argument. The labels of
    // its direct static-text children are then joined, one per line.
    auto* about = new CAboutDlg(nullptr, CAboutModel::Build(profile, nullptr));
    about->Show();
    wxString labels;
    for (wxWindow* child : about->GetChildren()) {
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            labels += text->GetLabel() + "\n";
    }
    for (const char* shown : {"ComtrellCtrl Version:", "Rastrel Version:", "PlotConverter Version:", "Chainor Version:",
                              "Enclavor Version:", "DrawingConverter Version:", "SetupDesk Version:",
                              "Revdraw Version:", "1.0.0.1"})
        EXPECT_TRUE(labels.Contains(shown)) << shown << " in\n" << labels;
    // Only this one absent version label is checked.
    for (const char* absent : {"Translator Version:"})
        EXPECT_FALSE(labels.Contains(absent)) << absent;
    EXPECT_FALSE(Screenshot(*about, "workhost-about.png").empty());
    about->Destroy();

    // Exit asks one question, captioned "WorkHost", and the scripted Yes answers it.
    prompt.Script(platform::IDYES);
    App().RunCommand(CWorkHostDlg::kCmdExit);
    EXPECT_TRUE(App().QuitRequested());
    ASSERT_EQ(prompt.Shown().size(), 1u);
    EXPECT_EQ(prompt.Shown()[0].caption, "WorkHost");
    // After Exit the host window's controller mode is expected to be 2.
    EXPECT_EQ(App().HostWindow()->ControllerMode(), 2);
    std::string received;
    // The simulated machine must receive a line reading CNC within 10 seconds. The text received
    // so far is printed if it does not.
    EXPECT_TRUE(simulator.WaitUntil([&](const sim::RqMachine& m) {
        received = m.ReceivedText();
        return received.find("\nCNC\n") != std::string::npos;
    }, 10s)) << received;
}

// The DNC window shows the folder and the state; its Pendant View follows the pendant of the simulated machine
// line for line on a 3 x 3 grid; the elapsed time shows while a job runs and hides at its end.
TEST_F(WorkHostGuiTest, TheDncWindowMirrorsThePendantAndTimesTheJob)
{
    const std::string dnc = home.Path() + "/dnc";
    std::filesystem::create_directories(dnc + "/sub");
    // Nine .nc files fill the 3 x 3 grid. x.txt has another extension, and sub is a folder.
    for (const char* name : {"a.nc", "b.nc", "c.nc", "d.nc", "e.nc", "f.nc", "g.nc", "h.nc", "i.nc", "x.txt"})
        WriteBytes(dnc + "/" + name, "G0 X1 Y1\n");
    platform::RegSetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", "CNCExtension", "nc");
    CAppProfile profile{"Quorvanta", "WorkHost"};
    profile.WriteProfileString("DNC", "Path", dnc);
    // A job run of 2500 ms keeps the elapsed time visible long enough to be seen.
    simulator.With([](sim::RqMachine& m) { m.SetJobRunTime(2500ms); });
    ASSERT_TRUE(StartApp({"-c=RQ1"}));
    wxFrame* status = App().StatusWindow();
    ASSERT_TRUE(loop->PumpUntil([&] { return status->GetTitle() == "WorkHost-RQ1"; }));

    App().RunCommand(CWorkHostDlg::kCmdDnc);
    CDncDlg* window = App().DncWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(loop->PumpUntil([&] { return window->IsShown(); }));
    EXPECT_EQ(window->FolderText(), dnc);
    EXPECT_EQ(window->StatusText(), " Inactive...");
    EXPECT_FALSE(window->ElapsedShown());

    auto pendant = [&](const std::string& text) { simulator.With([&](sim::RqMachine& m) { m.SendPendant(text); }); };
    // Compares the machine's pendant with the window's file list: both lines and selected slot
    // must match while the pendant waits for a key.
    auto mirrored = [&](const std::string& selected) {
        return simulator.With([&](const sim::RqMachine& m) {
            const sim::RqPendant& shown = m.Pendant();
            return shown.WaitingForKey() && shown.SelectedEntry() == selected &&
                   window->FileList().Lines() == shown.Messages() &&
                   window->FileList().SelectedLine() == shown.SelectedSlot();
        });
    };
    pendant("\x06S10303");
    // Entries are padded to ten characters: "[SUB]" plus 5 spaces, or "a" plus 9 spaces.
    ASSERT_TRUE(loop->PumpUntil([&] { return mirrored("[SUB]     "); }, 20s));
    EXPECT_EQ(window->StatusText(), " Active");
    EXPECT_EQ(window->FileList().Lines().size(), 9u);
    // The list's minimum height is exactly nine lines' height.
    EXPECT_EQ(window->FileList().GetMinSize().GetHeight(), window->FileList().HeightFor(9));
    EXPECT_GE(window->FileList().GetSize().GetHeight(), window->FileList().HeightFor(9)) << "the window grew with the grid";
    // Each key is sent as "#" plus its number. The selection is expected to move through a, d, g
    // and h.
    for (const auto& [key, selected] : std::vector<std::pair<int, std::string>>{
             {26, "a         "}, {24, "d         "}, {24, "g         "}, {26, "h         "}}) {
        pendant("#" + std::to_string(key));
        ASSERT_TRUE(loop->PumpUntil([&, wanted = selected] { return mirrored(wanted); }, 20s)) << key;
    }

    // After "#43" the test expects a job to start, with the status reading "Executing Job".
    pendant("#43");
    ASSERT_TRUE(loop->PumpUntil([&] { return window->ElapsedShown(); }, 30s));
    EXPECT_TRUE(window->StatusText().StartsWith(" Executing Job ")) << window->StatusText();
    EXPECT_FALSE(Screenshot(*window, "workhost-dnc.png").empty());
    EXPECT_GE(window->GetClientSize().GetHeight(), window->GetBestSize().GetHeight()) << "everything in view";
    ASSERT_TRUE(loop->PumpUntil([&] { return !window->ElapsedShown(); }, 30s)) << "the job's end hides the time";
    ASSERT_TRUE(loop->PumpUntil([&] { return mirrored("h         "); }, 20s)) << "the same page after the job";
    // Exactly one job reached the machine.
    EXPECT_EQ(simulator.With([](const sim::RqMachine& m) { return m.Jobs().size(); }), 1u);

    // The folder is chosen only while no session runs; the choice is stored.
    folders.answer = home.Path();
    // The folder dialog is not opened while a session runs. After "#13" the test expects the
    // session to end, with the status inactive and the list emptied.
    window->OnBrowseFolder();
    EXPECT_TRUE(folders.titles.empty()) << "a session is active";
    pendant("#13");
    ASSERT_TRUE(loop->PumpUntil([&] { return window->StatusText() == " Inactive..."; }, 20s));
    EXPECT_TRUE(window->FileList().Lines().empty());
    window->OnBrowseFolder();
    EXPECT_EQ(folders.titles, (std::vector<std::string>{"Please select the DNC Folder"}));
    EXPECT_EQ(window->FolderText(), home.Path());
    // A fresh profile object reads back the stored path.
    EXPECT_EQ(CAppProfile("Quorvanta", "WorkHost").GetProfileString("DNC", "Path"), home.Path());
}

TEST_F(WorkHostGuiTest, ASigtermEndsTheSessionAsTheDesktopsEndDoes)
{
    // The /C= form also selects the connection, and the title keeps its lower case.
    ASSERT_TRUE(StartApp({"/C=rq1"}));
    wxFrame* status = App().StatusWindow();
    ASSERT_TRUE(loop->PumpUntil([&] { return status->GetTitle() == "WorkHost-rq1"; }));
    ::raise(SIGTERM);
    ASSERT_TRUE(loop->PumpUntil([&] { return !status->IsShown(); })) << "the icon stays";
    EXPECT_TRUE(prompt.Shown().empty()) << "no question at the end of a session";
}

// A stop signal that comes while a modal dialog runs cancels the dialog, then ends the session.
TEST_F(WorkHostGuiTest, ASigtermWithAModalDialogOpenClosesItAndEndsTheSession)
{
    ASSERT_TRUE(StartApp({"/C=rq1"}));
    wxFrame* status = App().StatusWindow();
    ASSERT_TRUE(loop->PumpUntil([&] { return status->GetTitle() == "WorkHost-rq1"; }));
    // The dialog is left open: only the signal closes it (a dialog still open after the helper's limit fails).
    dialogtest::DriveModal<CWorkHostSettingsDlg>([&] { App().RunCommand(CWorkHostDlg::kCmdProgramSettings); },
                                                 [&](CWorkHostSettingsDlg&) {
                                                     ::raise(SIGTERM);
                                                     return true;
                                                 });
    ASSERT_TRUE(loop->PumpUntil([&] { return !status->IsShown(); })) << "the session did not end";
    // Once the session has ended, no settings dialog is left open as modal.
    EXPECT_EQ(dialogtest::OpenModal<CWorkHostSettingsDlg>(), nullptr);
}

TEST_F(WorkHostGuiTest, FolderloopAndDigitizeWindowsRunJobsAndRuns)
{
    namespace fs = std::filesystem;
    // Trailing slashes let file names be appended directly.
    const std::string inBox = home.Path() + "/in/";
    const std::string outBox = home.Path() + "/out/";
    const std::string digitized = home.Path() + "/digitized/";
    for (const std::string& folder : {inBox, outBox, digitized})
        fs::create_directories(folder);
    {
        CAppProfile profile{"Quorvanta", "WorkHost"};
        profile.WriteProfileString("Folderloop", "InBox", inBox);
        profile.WriteProfileString("Folderloop", "OutBox", outBox);
        profile.WriteProfileString("Digitize", "Path", digitized);
        // The "job" extension lets part.job in the in-box be picked up as a job.
        platform::RegSetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", "TarvoExtension", "job");
        platform::RegSetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", "CNCExtension", "nc");
    }
    simulator.With([](sim::RqMachine& m) { m.SetJobRunTime(3s); });
    ASSERT_TRUE(StartApp({"-c=RQ1"}));
    wxFrame* status = App().StatusWindow();
    ASSERT_TRUE(loop->PumpUntil([&] { return status->GetTitle() == "WorkHost-RQ1"; }));
    std::unique_ptr<wxMenu> menu = App().BuildMenu();
    EXPECT_TRUE(menu->IsEnabled(CWorkHostDlg::kCmdFolderloop));
    EXPECT_TRUE(menu->IsEnabled(CWorkHostDlg::kCmdDigitize));

    App().RunCommand(CWorkHostDlg::kCmdFolderloop);
    CFolderloopDlg* folderloop = App().FolderloopWindow();
    ASSERT_TRUE(loop->PumpUntil([&] { return folderloop->IsShown(); }));
    EXPECT_EQ(folderloop->StatusText(), " Inactive...");
    EXPECT_EQ(folderloop->ButtonText(), "&Start Watching");
    // Each call toggles watching; the test checks the status and button label after each.
    folderloop->OnStartStop();
    EXPECT_EQ(folderloop->StatusText(), " Active...");
    EXPECT_EQ(folderloop->ButtonText(), "&Stop Folderlooping");
    // Writing a file into the in-box starts a job. The file is expected in the out-box afterwards.
    WriteBytes(inBox + "part.job", "G1 X1\n");
    ASSERT_TRUE(loop->PumpUntil([&] { return folderloop->StatusText().StartsWith(" Executing Job "); }, 20s))
        << folderloop->StatusText();
    EXPECT_FALSE(Screenshot(*folderloop, "workhost-folderloop.png").empty());
    ASSERT_TRUE(loop->PumpUntil([&] { return fs::exists(outBox + "part.job"); }, 20s));
    ASSERT_TRUE(loop->PumpUntil([&] { return folderloop->StatusText() == " Active..."; }, 20s));
    folderloop->OnStartStop();
    EXPECT_EQ(folderloop->StatusText(), " Inactive...");
    EXPECT_EQ(folderloop->ButtonText(), "&Start Folderlooping");
    EXPECT_FALSE(App().FolderloopService()->IsRunning());

    App().RunCommand(CWorkHostDlg::kCmdDigitize);
    CDigitizeDlg* digitize = App().DigitizeWindow();
    ASSERT_TRUE(loop->PumpUntil([&] { return digitize->IsShown(); }));
    EXPECT_EQ(digitize->FolderText(), digitized);
    simulator.With([](sim::RqMachine& m) {
        m.SendDigitizeStart('2', "PART1");
        m.SendDigitizeData("X1 Y1\nX2 Y2\n", 64);
    });
    ASSERT_TRUE(loop->PumpUntil([&] { return digitize->StatusText().StartsWith(" Digitizing to "); }, 20s));
    // Worked name: "PART1" + "DIG" + ".nc", placed in the digitize folder.
    EXPECT_EQ(digitize->StatusText(), " Digitizing to " + digitized + "PART1DIG.nc...");
    EXPECT_FALSE(Screenshot(*digitize, "workhost-digitize.png").empty());
    simulator.With([](sim::RqMachine& m) { m.SendDigitizeEnd(); });
    ASSERT_TRUE(loop->PumpUntil([&] { return digitize->StatusText() == " Inactive..."; }, 20s));
    EXPECT_EQ(ReadBytes(digitized + "PART1DIG.nc"), "X1 Y1\nX2 Y2\n");
    // The end of digitizing also leaves a .dxf of the same base name.
    EXPECT_TRUE(fs::exists(digitized + "PART1DIG.dxf"));
    // No message box appeared anywhere in the test.
    EXPECT_TRUE(prompt.Shown().empty());
}

}  // namespace
