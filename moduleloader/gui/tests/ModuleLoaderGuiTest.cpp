// ModuleLoader's windows against the simulated RQ machine under Xvfb: the caption, the tree and the grid after
// connecting (row 1 red when the families differ), the context menu of a module row, and the progress window
// during a download slowed to 115200 baud. Screenshots of the main window after connecting and with the
// module row selected.

#include "CModuleLoaderApp.h"
#include "ConnectionChooser.h"
#include "DlgProgress.h"
#include "frmComplete.h"
#include "frmMain.h"

#include "RqMachineSimulator.h"
#include "SampleDbiFile.h"
#include "ScriptedPrompt.h"
#include "TempFolder.h"
#include "WxTestLoop.h"

#include <Registry.h>
#include <WxScreenText.h>

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/gauge.h>
#include <wx/grid.h>
#include <wx/init.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/treectrl.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

extern char** environ;

namespace {

using namespace std::chrono_literals;

class ModuleLoaderGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("GDK_BACKEND", "x11", 0);
        ASSERT_TRUE(simulator.Start());
        simulator.With([](sim::RqMachine& m) { m.Firmware().SetRebootDelay(50ms); });
        const std::string key = "Control Panel\\Motionpanel\\Connections\\0000";
        using namespace platform;
        RegSetString(HKEY_CURRENT_USER, key, "Description", "RQ1");
        RegSetDword(HKEY_CURRENT_USER, key, "Type", 1);
        RegSetString(HKEY_CURRENT_USER, key, "Port", simulator.DevicePath());
        RegSetDword(HKEY_CURRENT_USER, key, "Baud", 115200);
        RegSetDword(HKEY_CURRENT_USER, key, "Parity", 0);
        dbi = home / "rq32.dbi";
        ASSERT_EQ(MakeSampleDbiFile(dbi, home.Path()), 0);
        RegSetString(HKEY_CURRENT_USER, key, "DBIFile", dbi);
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(home.Path());
    }

    void TearDown() override {
        if (m_started) {
            wxTheApp->OnExit();
            loop.reset();
            wxEntryCleanup();
        }
        simulator.Stop();
        std::filesystem::current_path(m_oldFolder);
    }

    bool StartApp() {
        auto* app = new CModuleLoaderApp;
        app->SetPromptForTests(&prompt);
        wxApp::SetInstance(app);
        static char name[] = "ModuleLoader";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        if (!wxEntryStart(argc, argv)) return false;
        m_started = true;
        loop = std::make_unique<platform::WxTestLoop>();
        return wxTheApp->CallOnInit() && loop->PumpUntil([] { return wxGetApp().Loaded(); });
    }

    CModuleLoaderApp& App() { return wxGetApp(); }
    frmMain& Main() { return *App().MainWindow(); }

    void Connect() {
        App().Control()->SetConnectionChooser([] { return std::string("RQ1"); });
        wxCommandEvent click(wxEVT_BUTTON, Main().btnSelectConnection->GetId());
        click.SetEventObject(Main().btnSelectConnection);
        Main().btnSelectConnection->ProcessWindowEvent(click);
        ASSERT_TRUE(loop->PumpUntil([&] { return Main().gridModules->GetNumberRows() > 0 &&
                                                 Main().gridModules->GetCellValue(0, 1) != "???"; }));
    }

    void RightClick(int row, int column) {
        wxGridEvent event(Main().gridModules->GetId(), wxEVT_GRID_CELL_RIGHT_CLICK, Main().gridModules, row, column);
        Main().gridModules->ProcessWindowEvent(event);
    }

    std::string Screenshot(wxWindow& window, const std::string& name) {
        loop->PumpFor(300ms);
        return platform::WxTestLoop::SaveScreenshot(window, MODULELOADER_TEST_OUTPUT_DIR, name);
    }

    TempFolder home{true};
    sim::RqMachineSimulator simulator{sim::RqSimulatorOptions{false, 0, 115200}};
    platform::ScriptedPrompt prompt;
    std::unique_ptr<platform::WxTestLoop> loop;
    std::string dbi;

private:
    std::filesystem::path m_oldFolder;
    bool m_started = false;
};

TEST_F(ModuleLoaderGuiTest, TheTreeAndTheGridShowTheMachineAndMarkAnotherFamily) {
    simulator.With([](sim::RqMachine& m) { m.Firmware().SetFamily("RQ16"); });
    ASSERT_TRUE(StartApp());
    EXPECT_EQ(Main().GetTitle(), "ModuleLoader - v1.0.1");
    EXPECT_EQ(Main().txtConnection->GetValue(), "(Not Connected)");
    EXPECT_FALSE(Main().btnHelp->IsEnabled());
    Connect();
    EXPECT_EQ(Main().txtConnection->GetValue(), "RQ1");

    wxGrid& grid = *Main().gridModules;
    EXPECT_EQ(grid.GetColLabelValue(1), "Machine Tool");
    EXPECT_EQ(grid.GetColLabelValue(2), "Local Disk");
    EXPECT_EQ(grid.GetCellValue(0, 0), "FAMILY CODE");
    EXPECT_EQ(grid.GetCellValue(0, 1), "RQ16");
    EXPECT_EQ(grid.GetCellValue(0, 2), "RQ32");
    EXPECT_EQ(grid.GetCellValue(1, 0), "FIRMWARE");
    for (int column = 0; column < 3; ++column) EXPECT_EQ(grid.GetCellBackgroundColour(0, column), wxColour(255, 150, 150));
    EXPECT_NE(grid.GetCellBackgroundColour(1, 0), wxColour(255, 150, 150));

    wxTreeCtrl& tree = *Main().treeMachineInfo;
    EXPECT_EQ(tree.GetBackgroundColour(), wxColour(255, 224, 192));
    wxTreeItemIdValue cookie;
    bool features = false;
    for (wxTreeItemId item = tree.GetFirstChild(tree.GetRootItem(), cookie); item.IsOk();
         item = tree.GetNextChild(tree.GetRootItem(), cookie)) {
        EXPECT_EQ(tree.GetItemBackgroundColour(item), wxColour(255, 224, 192));
        features = features || tree.GetItemText(item) == "FEATURES";
    }
    EXPECT_TRUE(features);
    Main().SetPosition(wxPoint(0, 0));
    EXPECT_FALSE(Screenshot(Main(), "moduleloader-main.png").empty());
}

TEST_F(ModuleLoaderGuiTest, ARightClickOnAModuleRowOffersItsDownloadAndTheProgressWindowFollowsIt) {
    ASSERT_TRUE(StartApp());
    Connect();
    wxGrid& grid = *Main().gridModules;
    int motion = -1;
    for (int row = 0; row < grid.GetNumberRows(); ++row)
        if (grid.GetCellValue(row, 0) == "MOTION (3)") motion = row;
    ASSERT_GE(motion, 0);

    std::vector<wxString> offered;
    Main().openPopup = [&](wxMenu& menu) {
        for (const wxMenuItem* item : menu.GetMenuItems()) offered.push_back(item->GetItemLabel());
        // The user picks the item, as the real popup would report it.
        wxCommandEvent pick(wxEVT_MENU, frmMain::MENU_DOWNLOAD_MODULE);
        menu.ProcessEvent(pick);
    };
    // The download runs its own loop: the window is seen from inside it, as the bar moves.
    DlgProgress& progress = *Main().progress;
    bool seen = false;
    wxString prompt;
    Main().onProgressValue = [&](int value) {
        if (seen || value < 10 || !progress.IsShown() || !progress.ProgressBar->IsShown()) return;
        seen = progress.ProgressBar->GetValue() == value;
        prompt = progress.txtPrompt->GetLabel();
    };
    this->prompt.Script(platform::IDYES);
    RightClick(motion, 1);
    EXPECT_EQ(offered, std::vector<wxString>{"&Download this module"});
    EXPECT_TRUE(grid.IsInSelection(motion, 0));
    EXPECT_FALSE(platform::WxTestLoop::SaveScreenshot(Main(), MODULELOADER_TEST_OUTPUT_DIR, "moduleloader-context-row.png").empty());

    ASSERT_TRUE(loop->PumpUntil([&] {
        return simulator.With([](sim::RqMachine& m) {
            const sim::RqModule* module = m.Firmware().FindModule("MOTION");
            return module && module->version == "2.11";
        });
    }, 60s));
    ASSERT_TRUE(loop->PumpUntil([&] { return App().Core()->CurrentModule().empty() && !progress.IsShown(); }));
    EXPECT_TRUE(seen) << "the progress window was not seen with its bar at 10 % or more";
    EXPECT_EQ(prompt, "Downloading Module MOTION (3)");
    EXPECT_TRUE(Main().btnUpdate->IsEnabled());

    offered.clear();
    Main().openPopup = [&](wxMenu& menu) { offered.push_back(menu.GetMenuItems().front()->GetItemLabel()); };
    RightClick(0, 0);   // the FAMILY CODE row offers it too
    EXPECT_EQ(offered.size(), 1u);
}

// An update started with the Update button runs to its end; after Ok in "Update Complete" the window is usable
// again, and its close box (the window manager's close) ends the program.
TEST_F(ModuleLoaderGuiTest, AfterAFinishedUpdateTheButtonsWorkAndTheCloseBoxEndsTheProgram) {
    simulator.With([](sim::RqMachine& m) {
        m.Firmware().EraseModule("IO");   // a module the file lacks would refuse the update
        m.Firmware().SetFirmwareWriteTime(50ms);
    });
    ASSERT_TRUE(StartApp());
    Connect();
    // "Update Complete" runs its own loop: it is answered from inside it once it shows.
    bool completeShown = false;
    wxTimer ok;
    ok.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* complete = dynamic_cast<frmComplete*>(window);
            if (complete && complete->IsModal()) {
                completeShown = true;
                complete->EndModal(wxID_OK);
            }
        }
    });
    ok.Start(50);
    prompt.Script(platform::IDOK);   // "This will update all modules ..."
    wxCommandEvent click(wxEVT_BUTTON, Main().btnUpdate->GetId());
    click.SetEventObject(Main().btnUpdate);
    Main().btnUpdate->ProcessWindowEvent(click);
    ok.Stop();
    EXPECT_TRUE(completeShown);
    EXPECT_EQ(prompt.ShownTexts().size(), 1u) << prompt.ShownTexts().back();
    EXPECT_EQ(Main().txtConnection->GetValue(), "(Not Connected)");
    EXPECT_TRUE(Main().btnUpdate->IsEnabled());
    EXPECT_TRUE(Main().btnSelectConnection->IsEnabled());
    EXPECT_TRUE(Main().btnExit->IsEnabled());
    EXPECT_FALSE(App().Closed());

    Main().Close();   // the close box: a close that may be refused
    ASSERT_TRUE(loop->PumpUntil([&] { return App().Closed(); }));
    EXPECT_EQ(App().ExitStatus(), 0);
}

// A connection whose name was written on Windows, in its code page, shows as it reads in Select Connection and
// in the connection box, and is handed on as it is stored.
TEST_F(ModuleLoaderGuiTest, AConnectionNamedInTheWindowsCodePageShowsAsItReads) {
    platform::RegSetString(platform::HKEY_CURRENT_USER, "Control Panel\\Motionpanel\\Connections\\0000",
                           "Description", "Fr\xE4se Nord");
    ASSERT_TRUE(StartApp());
    wxString offered;
    wxTimer pick;
    pick.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxSingleChoiceDialog*>(window); dialog && dialog->IsModal()) {
                // The dialog keeps its string only once it is accepted: the list shows what is offered.
                for (wxWindow* child : dialog->GetChildren())
                    if (auto* list = dynamic_cast<wxListBox*>(child)) offered = list->GetString(dialog->GetSelection());
                dialog->EndModal(wxID_OK);
            }
    });
    pick.Start(50);
    ASSERT_EQ(ConnectionChooser::StoredNames(), std::vector<std::string>{"Fr\xE4se Nord"});
    const std::string chosen = ConnectionChooser(&Main()).Choose("Fr\xE4se Nord");
    pick.Stop();
    EXPECT_EQ(offered.utf8_string(), "Fr\xC3\xA4se Nord");
    EXPECT_EQ(chosen, "Fr\xE4se Nord");
    Main().SetConnectionText(chosen);
    EXPECT_EQ(Main().txtConnection->GetValue().utf8_string(), "Fr\xC3\xA4se Nord");
}

// Runs the program and collects its exit code and what it wrote to its standard error.
ToolRun RunModuleLoader(const std::vector<std::string>& arguments) {
    ToolRun run;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<std::string> argv = {MODULELOADER_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    if (error == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

// /Silent without Yes or No after it would open the window and wait there for nobody: the program refuses
// the command line at once, with the usage on its standard error.
TEST(ModuleLoaderCommandLineRun, SilentWithoutYesOrNoIsRefusedWithTheUsage) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"/Silent"}, {"/IP", "127.0.0.1", "/Silent", "1"}, {"/silent", "Y"}, {"-Silent", "Yess"}}) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const ToolRun run = RunModuleLoader(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.output.find("/Silent wants Yes or No after it"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("Usage: ModuleLoader [/DBI <file>] [/IP <address>] [/Silent Yes|No]\n"),
                  std::string::npos)
            << run.output;
    }
}

TEST_F(ModuleLoaderGuiTest, ExitEndsTheProgramAndTheConnection) {
    ASSERT_TRUE(StartApp());
    Connect();
    wxCommandEvent click(wxEVT_BUTTON, Main().btnExit->GetId());
    click.SetEventObject(Main().btnExit);
    Main().btnExit->ProcessWindowEvent(click);
    ASSERT_TRUE(loop->PumpUntil([&] { return App().Closed(); }));
    EXPECT_EQ(App().ExitStatus(), 0);
    EXPECT_FALSE(App().Control()->IsConnected());
}

}  // namespace
