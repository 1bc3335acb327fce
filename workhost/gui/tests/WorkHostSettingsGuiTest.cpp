// WorkHost's settings dialogs inside the running WorkHost, connected to the simulated RQ machine: Program
// Settings captures what the machine sends into the file chosen in the dialog; Raster Import, opened from
// Program Settings, makes a .png a raster job at once; Clear and Repair work on the host's own history; the
// About box's link clicked reaches the launcher; Create Shortcut writes its entry and selects the workspace.
// A shortcut's Exec line, run as a desktop runs it, starts WorkHost in its workspace, connected under the
// connection's name.

#include "CAboutDlg.h"
#include "CCreateShortcutDlg.h"
#include "CRasterImportDlg.h"
#include "CStaticLink.h"
#include "CWorkHostSettingsDlg.h"
#include "DesktopEntryReading.h"
#include "DialogDriving.h"
#include "FileBytes.h"
#include "ModulePaths.h"
#include "WorkHostAppFixture.h"

#include <wx/menu.h>
#include <wx/textctrl.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>

// Passed to posix_spawn in the end-to-end test so the spawned WorkHost inherits this process's
// environment, including the GDK_BACKEND and XDG_RUNTIME_DIR values set there with setenv.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using dialogtest::Click;
using dialogtest::DriveModal;
using dialogtest::Enabled;
namespace fs = std::filesystem;

// Each test runs a WorkHost started through WorkHostAppFixture. The profile points it at a project
// file and a job-history database inside the fixture's home folder, so the dialogs work on files
// the test can read back.
class WorkHostSettingsGuiTest : public WorkHostAppFixture {
protected:
    void SetUp() override
    {
        // The base SetUp runs before anything here touches home or the profile.
        WorkHostAppFixture::SetUp();
        project = home.Path() + "/machine.qva";
        // The project file holds a single RubberStamp section with IsON=0, written with CRLF line
        // ends.
        WriteBytes(project, "[RubberStamp]\r\nIsON=0\r\n");
        profile.WriteProfileString("", "ProjectFile", project);
        profile.WriteProfileString("", "Database", home.Path() + "/JobHistory.db");
        // RasterExtension starts as "bmp" alone. The raster-import test can then see its list
        // become "bmp png" and png turn into a raster job type.
        platform::RegSetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", "RasterExtension", "bmp");
    }

    // Starts the app with /C=RQ1 and pumps the event loop until the status window's title names
    // the connection. Every test that opens a dialog calls this first, so the dialogs run against
    // a connected host.
    void StartConnected()
    {
        ASSERT_TRUE(StartApp({"/C=RQ1"}));
        wxFrame* status = App().StatusWindow();
        ASSERT_NE(status, nullptr);
        ASSERT_TRUE(loop->PumpUntil([&] { return status->GetTitle() == "WorkHost-RQ1"; }));
    }

    static void SetText(wxWindow& dialog, int id, const std::string& text)
    {
        // ChangeValue sets the text without sending a wxWidgets text-changed event. The cast
        // assumes the window with this id is a wxTextCtrl.
        static_cast<wxTextCtrl*>(dialog.FindWindow(id))->ChangeValue(wxString::FromUTF8(text));
    }

    // Opens the same Quorvanta/WorkHost profile the app uses. Values written here before the start
    // are seen by the app, and what its dialogs store can be read back.
    CAppProfile profile{"Quorvanta", "WorkHost"};
    std::string project;
};

TEST_F(WorkHostSettingsGuiTest, CaptureInputTickedInProgramSettingsRecordsWhatTheMachineSends)
{
    StartConnected();
    std::unique_ptr<wxMenu> menu = App().BuildMenu();
    // Once connected, both commands are enabled on the menu the app builds.
    EXPECT_TRUE(menu->IsEnabled(CWorkHostDlg::kCmdProgramSettings));
    EXPECT_TRUE(menu->IsEnabled(CWorkHostDlg::kCmdCreateShortcut));

    const std::string capture = home.Path() + "/input.cap";
    // Queues capture as the next answer of the scripted file chooser, which supplies the file once
    // Capture Input is ticked.
    files.answers.push_back(capture);
    // DriveModal runs the first callable to open the modal dialog, then runs the second against it
    // while it is shown.
    DriveModal<CWorkHostSettingsDlg>([&] { App().RunCommand(CWorkHostDlg::kCmdProgramSettings); },
                                     [&](CWorkHostSettingsDlg& dialog) {
                                         Click(dialog, CWorkHostSettingsDlg::kCaptureInput);
                                         Click(dialog, wxID_OK);
                                         return true;
                                     });
    // OK stores the chosen capture path under Settings/CaptureInputFile.
    EXPECT_EQ(profile.GetProfileString("Settings", "CaptureInputFile"), capture);

    simulator.Send("\xAD" "PJOB_TIME 12.5\r\n\x04\xAC");
    // Pumps until the simulator's message text shows up in the capture file. On failure the file's
    // contents are printed.
    EXPECT_TRUE(loop->PumpUntil([&] { return ReadBytes(capture).find("PJOB_TIME 12.5") != std::string::npos; }))
        << ReadBytes(capture);
}

TEST_F(WorkHostSettingsGuiTest, RasterImportFromProgramSettingsMakesAPngARasterJobAtOnce)
{
    StartConnected();
    // png must not be a raster type yet. Only then does the last check show that the import
    // dialog's change took effect in the running app.
    ASSERT_NE(App().FileTypes()->GetFileType("png"), JobFileRaster);
    DriveModal<CWorkHostSettingsDlg>(
        [&] { App().RunCommand(CWorkHostDlg::kCmdProgramSettings); },
        [&](CWorkHostSettingsDlg& settings) {
            // Raster Import is a second modal, opened from Program Settings' button and driven
            // while the outer dialog waits.
            DriveModal<CRasterImportDlg>([&] { Click(settings, CWorkHostSettingsDlg::kRasterImport); },
                                         [&](CRasterImportDlg& raster) {
                                             SetText(raster, CRasterImportDlg::kExtensions, "bmp png");
                                             Click(raster, wxID_OK);
                                             return true;
                                         });
            // Program Settings is cancelled, yet the list is expected in the registry. Raster
            // Import's own OK is what writes it.
            Click(settings, wxID_CANCEL);
            return true;
        });
    EXPECT_EQ(platform::RegGetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", "RasterExtension"),
              "bmp png");
    EXPECT_EQ(App().FileTypes()->GetFileType("png"), JobFileRaster);
}

TEST_F(WorkHostSettingsGuiTest, ClearEmptiesTheHostsHistoryAndRepairLeavesItOpenWithABackup)
{
    StartConnected();
    CJobHistoryDatabase& history = App().HostWindow()->JobHistory();
    ASSERT_TRUE(history.IsOpen());
    history.AddJob("a.plt", std::nullopt, std::time(nullptr), '0');
    history.AddJob("b.plt", std::nullopt, std::time(nullptr), '0');
    // Counts JobHistory rows through whatever connection the host holds at the time of the call,
    // so after the repair it reads the reopened file. It gives -1 when the query returns no row.
    auto rows = [&] {
        auto statement = App().HostWindow()->JobHistory().Connection()->PrepareOnce("SELECT COUNT(*) FROM JobHistory");
        return statement.Step() ? statement.Int(0) : std::int64_t{-1};
    };
    ASSERT_EQ(rows(), 2);

    // Answers for the two confirmation prompts, in the order the dialog asks: clear first, then
    // repair.
    prompt.Script(platform::IDYES);  // clear
    prompt.Script(platform::IDYES);  // repair
    DriveModal<CWorkHostSettingsDlg>([&] { App().RunCommand(CWorkHostDlg::kCmdProgramSettings); },
                                     [&](CWorkHostSettingsDlg& dialog) {
                                         Click(dialog, CWorkHostSettingsDlg::kClearHistory);
                                         EXPECT_EQ(rows(), 0) << "deleted with the host's connection open";
                                         // Adding c.plt after the clear means the final count of 1
                                         // shows the repaired file kept its data and is the one
                                         // the host uses.
                                         history.AddJob("c.plt", std::nullopt, std::time(nullptr), '0');
                                         Click(dialog, CWorkHostSettingsDlg::kRepairDatabase);
                                         Click(dialog, wxID_CANCEL);
                                         return true;
                                     });
    ASSERT_EQ(prompt.Shown().size(), 2u);
    // rfind with position 0 is a starts-with check on the second prompt's text.
    EXPECT_EQ(prompt.Shown()[1].text.rfind("This function will repair", 0), 0u);
    EXPECT_TRUE(fs::exists(home.Path() + "/JobHistory.db.BAK"));
    ASSERT_TRUE(App().HostWindow()->JobHistory().IsOpen()) << "the host's history is open again";
    EXPECT_EQ(rows(), 1) << "the repaired file is the one in use";
}

TEST_F(WorkHostSettingsGuiTest, TheAboutLinkClickedReachesTheLauncherAndTurnsVisited)
{
    // Written before the start so the About box reads this URL.
    profile.WriteProfileString("AboutInfo", "URL", "https://example.org/workhost");
    StartConnected();
    std::vector<std::vector<std::string>> started;
    DriveModal<CAboutDlg>([&] { App().RunCommand(CWorkHostDlg::kCmdAbout); }, [&](CAboutDlg& about) {
        // The link is looked up by window id. If it is missing, a failure is recorded and the
        // dialog is still ended, so DriveModal returns.
        auto* link = dynamic_cast<CStaticLink*>(about.FindWindow(1010));
        if (!link) {
            ADD_FAILURE() << "no link in the About box";
        } else {
            // Replaces the launcher so the click records its argv instead of starting a program.
            // Returning true reports success.
            link->SetLauncher([&](const std::vector<std::string>& argv) {
                started.push_back(argv);
                return true;
            });
            // The click is delivered as a left-button-down event, processed straight by the link's
            // event handler.
            wxMouseEvent click(wxEVT_LEFT_DOWN);
            click.SetEventObject(link);
            link->GetEventHandler()->ProcessEvent(click);
            EXPECT_EQ(link->GetForegroundColour(), CStaticLink::kVisited);
        }
        about.EndModal(wxID_OK);
        return true;
    });
    // Exactly one launch, xdg-open with the URL from the profile.
    EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"xdg-open", "https://example.org/workhost"}}));
}

TEST_F(WorkHostSettingsGuiTest, CreateShortcutFromTheMenuWritesTheEntryAndSelectsTheWorkspace)
{
    const std::string config = home.Path() + "/config";
    // Set before the app starts so the autostart entry is written under home; it is unset once the
    // dialog is done.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    StartConnected();
    DriveModal<CCreateShortcutDlg>([&] { App().RunCommand(CWorkHostDlg::kCmdCreateShortcut); },
                                   [&](CCreateShortcutDlg& dialog) {
                                       // OK stays disabled until a location is ticked.
                                       EXPECT_FALSE(Enabled(dialog, wxID_OK));
                                       Click(dialog, CCreateShortcutDlg::kStartupMenu);
                                       EXPECT_TRUE(Enabled(dialog, wxID_OK));
                                       SetText(dialog, CCreateShortcutDlg::kName, "Line2");
                                       Click(dialog, wxID_OK);
                                       return true;
                                   });
    unsetenv("XDG_CONFIG_HOME");
    const std::string entry = ReadBytes(config + "/autostart/Line2.desktop");
    const std::vector<std::string> argv = desktopentry::SplitExec(desktopentry::ValueOf(entry, "Exec"));
    // The Exec line splits into the host program, the connection option and a workspace option
    // named after the shortcut.
    EXPECT_EQ(argv, (std::vector<std::string>{HostProgramFilePath(), "/C=RQ1", "/W=Line2"})) << entry;
    platform::HKEY key = nullptr;
    EXPECT_EQ(platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER,
                                     "Software\\Quorvanta\\WorkHost\\Workspaces\\Line2\\WorkHost", &key),
              platform::ERROR_SUCCESS)
        << "the workspace is made from the default tree";
    if (key)
        platform::RegCloseKey(key);
}

// Not started in the test process: the Exec line's own WorkHost, as a desktop starts it.
TEST(WorkHostShortcutE2eTest, AShortcutsExecLineStartsWorkHostInItsWorkspaceConnectedUnderItsName)
{
    // The last argument 0 keeps any GDK_BACKEND already set.
    setenv("GDK_BACKEND", "x11", 0);
    TempFolder home{true};
    const std::string runtime = home.Path() + "/runtime";
    // A fresh runtime folder, mode 0700, for the spawned process.
    ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    sim::RqMachineSimulator simulator;
    ASSERT_TRUE(simulator.Start());
    // The name holds quotes and a space. The Exec line must quote it for the split below to give
    // back exactly three arguments, and the log file name includes it as is.
    const std::string connection = "Mill \"1\"";
    const std::string key = "Control Panel\\Motionpanel\\Connections\\0000";
    using namespace platform;
    // A registry connection entry that points the name at the simulator's device.
    RegSetString(HKEY_CURRENT_USER, key, "Description", connection);
    RegSetDword(HKEY_CURRENT_USER, key, "Type", 1);
    RegSetString(HKEY_CURRENT_USER, key, "Port", simulator.DevicePath());
    RegSetDword(HKEY_CURRENT_USER, key, "Baud", 115200);
    RegSetDword(HKEY_CURRENT_USER, key, "Parity", 0);

    CShortcutWriter writer{[](const std::string&) {}};
    const std::string desktop = home.Path() + "/Desktop";
    fs::create_directories(desktop);
    // Create returns nullopt on success; the entry lands in the Desktop folder made above.
    ASSERT_EQ(writer.Create({"Line 2", connection, WORKHOST_PROGRAM, CShortcutWriter::Location::Desktop}, desktop),
              std::nullopt);
    const std::vector<std::string> argv =
        desktopentry::SplitExec(desktopentry::ValueOf(ReadBytes(desktop + "/Line 2.desktop"), "Exec"));
    ASSERT_EQ(argv.size(), 3u);

    std::vector<char*> args;
    // args points into the strings of argv, which stay alive until the spawn. The trailing nullptr
    // ends the list as posix_spawn requires.
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t workHost = 0;
    // posix_spawn does not search PATH, so the Exec line's first field has to be a usable path.
    ASSERT_EQ(::posix_spawn(&workHost, args[0], nullptr, nullptr, args.data(), environ), 0);

    const std::string log = home.Path() + "/WorkHost_" + connection + "_Log.txt";
    // Waits up to 30 s for the connection line in the log that WorkHost writes under the
    // connection's name.
    const bool connected = simulator.WaitUntil([&](const sim::RqMachine&) {
        return ReadBytes(log).find("Connection established: " + connection) != std::string::npos;
    }, 30s);
    HKEY workspace = nullptr;
    const LONG opened =
        RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Quorvanta\\WorkHost\\Workspaces\\Line 2\\WorkHost", &workspace);
    if (workspace)
        RegCloseKey(workspace);
    ::kill(workHost, SIGTERM);
    int status = 0;
    ::waitpid(workHost, &status, 0);
    simulator.Stop();
    EXPECT_TRUE(connected) << ReadBytes(log);
    EXPECT_EQ(opened, ERROR_SUCCESS) << "WorkHost runs in the shortcut's workspace";
    // WIFEXITED is true only for a normal exit. A process killed by SIGTERM itself would fail this
    // check.
    EXPECT_TRUE(WIFEXITED(status)) << "ended by its stop signal as at the end of a session";
}

}  // namespace
