// PathScope's start-up and the program's own commands with the application in the test process: the association
// question, Open Job File's filter, the recent jobs, Program Settings from the menu, the Motion Data window of a
// /M run, About, and a start under a window manager that logs no GTK warning.

#include "CFileAssociations.h"
#include "CMotionDataWindow.h"
#include "CPathScopeAboutDlg.h"
#include "GtkWarningCounter.h"
#include "ModalScript.h"
#include "PathScopeAppFixture.h"
#include "StandardErrorCapture.h"
#include "TestWindowManager.h"

#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>

#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Checks PathScope's start-up and menu commands with the whole application running inside the test
// process, scripting each question and file dialog instead of showing it. SetUp points the XDG
// data and config folders into the test's own folder, so association files and settings written
// during a run land there and vanish with it. StartAsking installs a hook that runs before the
// application starts; the hook replaces the association notice with a counter and a fixed answer.
// Other tests set similar hooks (programSettings, adjustServices) before StartApp and then read
// the recent-file list, the profile and the rendered scene's extents. kJob is a small CNC job with
// CR LF line ends.
constexpr const char* kJob = "M90\r\nG00 X10 Y10\r\nG01 X90 Y10 F100\r\nG01 X90 Y50\r\nG01 X10 Y50\r\nM02\r\n";

class ProgramStartupGuiTest : public PathScopeAppFixture {
protected:
    void SetUp() override
    {
        PathScopeAppFixture::SetUp();
        // Runs after the base SetUp so that folder is already set; each variable is overwritten
        // (third argument 1) so a value from the user's session cannot leak in.
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            ::setenv(name, (folder / name).c_str(), 1);
    }
    void TearDown() override
    {
        // The variables are removed only after the base TearDown, so the application still sees
        // the test folders while it shuts down.
        PathScopeAppFixture::TearDown();
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            ::unsetenv(name);
    }
    CFileAssociations Associations(const std::string& program)
    {
        // Builds a fresh checker on every call, so each query reads what is on disk at that
        // moment; the third argument is a callback taking a list of strings that does nothing
        // here.
        return CFileAssociations(program, CFileAssociations::Folders::FromEnvironment(),
                                 [](const std::vector<std::string>&) {});
    }
    // Starts with the notice answered by the test; counts the questions.
    bool StartAsking(const std::string& program, AssociationNoticeAnswer answer, std::vector<std::string> args = {})
    {
        // The hook must be set before StartApp, since the notice is asked during start-up; it
        // captures the answer by value, so the lambda stays valid after this call returns.
        beforeInit = [this, program, answer](CPathScopeApp& app) {
            app.SetAssociationsForTests(program, [this, answer] {
                // Counting here lets tests tell "asked once" from "never asked", because no dialog
                // appears to be seen.
                ++noticesShown;
                return answer;
            });
        };
        return StartApp(std::move(args));
    }

    int noticesShown = 0;
};

TEST_F(ProgramStartupGuiTest, UnassociatedAskedYesAssociates)
{
    CAppProfile profile = pathscope_profile::MakeProfile();
    // The stored 1 turns the start-up check on, overriding the fixture's default of 0.
    profile.WriteProfileInt("", "CheckAssociations", 1);
    // As the checks below expect, this answer associates the files and leaves the setting alone.
    ASSERT_TRUE(StartAsking("/opt/cnc/PathScope", {true, false}));
    EXPECT_EQ(noticesShown, 1);
    EXPECT_TRUE(Associations("/opt/cnc/PathScope").IsAssociated(".nc"));
    EXPECT_TRUE(Associations("/opt/cnc/PathScope").IsAssociated(".plt"));
    // A program moved elsewhere counts as not associated.
    EXPECT_FALSE(Associations("/home/u/PathScope").IsAssociated(".nc"));
    // The default 7 matches neither 0 nor 1, so a missing key would fail here instead of passing
    // by chance.
    EXPECT_EQ(profile.GetProfileInt("", "CheckAssociations", 7), 1u);
}

TEST_F(ProgramStartupGuiTest, DontAskAgainWritesZeroAndZeroChecksNothing)
{
    CAppProfile profile = pathscope_profile::MakeProfile();
    profile.WriteProfileInt("", "CheckAssociations", 1);
    // As the checks below expect, this answer skips associating and stores 0 so later starts do
    // not ask.
    ASSERT_TRUE(StartAsking("/opt/cnc/PathScope", {false, true}));
    EXPECT_EQ(noticesShown, 1);
    EXPECT_EQ(profile.GetProfileInt("", "CheckAssociations", 7), 0u);
    EXPECT_FALSE(Associations("/opt/cnc/PathScope").IsAssociated(".nc"));
}

TEST_F(ProgramStartupGuiTest, ZeroChecksNothing)
{
    // The fixture's store says 0.
    ASSERT_TRUE(StartAsking("/opt/cnc/PathScope", {true, false}));
    EXPECT_EQ(noticesShown, 0);
    // With the XDG folders redirected in SetUp, a missing mimeapps.list there shows that nothing
    // was associated.
    EXPECT_FALSE(std::filesystem::exists(folder / "XDG_CONFIG_HOME/mimeapps.list"));
}

TEST_F(ProgramStartupGuiTest, OpenJobFileStartsOnTheJobsListAndRecentJobsFollow)
{
    const std::string job = WriteJob("job.nc", kJob);
    ASSERT_TRUE(StartApp({job}));
    ASSERT_TRUE(WaitForJob());
    // An empty answer plays the user cancelling; the request is still recorded, so the filter and
    // title can be checked.
    files.answers.push_back(std::nullopt);
    App().OpenJobFile();
    ASSERT_EQ(files.requests.size(), 1u);
    const FileDialogRequest& request = files.requests[0];
    EXPECT_EQ(request.title, "Open Job File");
    EXPECT_EQ(request.filter, "HPGL Files ( *.plt)| *.plt|CNC Files ( *.nc)| *.nc|All Files (*.*)|*.*||");
    // The index counts from zero over the filter's pairs: 0 is HPGL, 1 is CNC.
    EXPECT_EQ(request.filterIndex, 1);  // CNC
    // The dialog starts on the job already open.
    EXPECT_EQ(request.initialPath, job);

    const std::string second = WriteJob("second.nc", kJob);
    files.answers.push_back(second);
    Frame().RunCommand(wxID_OPEN);
    ASSERT_TRUE(WaitForJob());
    // Newest first: the job just opened goes to the front and pushes the earlier one to second
    // place.
    EXPECT_EQ(App().RecentFiles()->Entries(), (std::vector<std::string>{second, job}));
    // Each menu label gets its position as a keyboard accelerator, &1 then &2.
    EXPECT_EQ(App().RecentFiles()->MenuTexts(), (std::vector<std::string>{"&1 " + second, "&2 " + job}));
    CAppProfile profile = pathscope_profile::MakeProfile();
    // The list is written to the profile at once, not only at exit.
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File1"), second);

    // The second entry's command opens it; a removed file leaves the list.
    Frame().RunCommand(wxID_FILE2);
    ASSERT_TRUE(WaitForJob());
    // Opening the second entry moves it to the front, so the list is now job, second and
    // wxID_FILE2 names second.
    EXPECT_EQ(App().RecentFiles()->Entries().front(), job);
    std::filesystem::remove(second);
    // Opening a vanished file shows a message; the scripted OK answers it so the command can
    // return.
    prompt.Script(platform::IDOK);
    Frame().RunCommand(wxID_FILE2);
    EXPECT_EQ(App().RecentFiles()->Entries(), std::vector<std::string>{job});
    EXPECT_EQ(App().RecentFiles()->MenuTexts(), std::vector<std::string>{"&1 " + job});
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File2", "<none>"), "<none>");
}

TEST_F(ProgramStartupGuiTest, OpenJobFileOpensAJobNamedInWindows1252)
{
    const std::string job = WriteJob("job.nc", kJob);
    ASSERT_TRUE(StartApp({job}));
    ASSERT_TRUE(WaitForJob());
    // The name's bytes are handed over as they are; the checks below expect the same bytes back as
    // the job path and as the recent entry.
    const std::string named = WriteJob("Gr\xF6\xDF" "e.nc", "M90\r\nG01 X7 Y7\r\nM02\r\n");
    files.answers.push_back(named);
    Frame().RunCommand(wxID_OPEN);
    ASSERT_TRUE(WaitForJob());
    EXPECT_EQ(App().State().jobPath, named);
    EXPECT_EQ(Source().Text(), "M90\r\nG01 X7 Y7\r\nM02\r\n");
    EXPECT_EQ(App().RecentFiles()->Entries().front(), named);
}

TEST_F(ProgramStartupGuiTest, ProgramSettingsFromTheMenu)
{
    const std::string job = WriteJob("job.nc", kJob);
    beforeInit = [](CPathScopeApp& app) {
        app.SetProgramSettingsForTests([](ProgramSettingsServices& services) {
            // A single fixed font keeps the dialog independent of the fonts installed on the
            // machine.
            services.listFonts = [] { return std::vector<std::string>{"DejaVu Sans"}; };
            services.run = [](CPreviewSettingsDlg& dialog) {
                // The script runs inside the dialog's modal loop: first the edit box is clicked,
                // then OK closes it.
                return RunModalScript(dialog, {[&] { dialog.ClickEditBox(); },
                                               [&] { ClickButton(dialog, wxID_OK); }});
            };
        });
    };
    programSettings = [this] { return App().RunProgramSettings(Frame()); };
    // /E allows editing for this session, as the next check shows.
    ASSERT_TRUE(StartApp({"/E", job}));
    ASSERT_TRUE(WaitForJob());
    EXPECT_TRUE(App().State().editAllowed);
    Frame().RunCommand(pathscope_ids::kProgramSettings);
    // Session-only editing clicked off: stored and applied.
    EXPECT_FALSE(App().State().editAllowed);
    CAppProfile profile = pathscope_profile::MakeProfile();
    EXPECT_EQ(profile.GetProfileInt(pathscope_profile::kSettings, "AllowEdit", 7), 0u);
    // Saving the dialog also writes the CNC extension setting to the profile.
    EXPECT_EQ(profile.GetProfileString(pathscope_profile::kSettings, "CNCExtension"), "nc");
    ASSERT_TRUE(WaitForJob());
}

TEST_F(ProgramStartupGuiTest, MotionDataOfATranslationRunSavesAJobWithTheSameExtents)
{
    const std::string job = WriteJob("job.nc", kJob);
    CMotionDataWindow* motion = nullptr;
    std::optional<std::string> savePath = folder / "motion.trj";
    adjustServices = [&](CMainFrameServices& services) {
        // Replacing the factory lets the test keep a plain pointer to the window while the frame
        // owns it through the returned unique_ptr.
        services.createMotionData = [&](wxWindow& renderView) -> std::unique_ptr<IMotionDataWindow> {
            auto window = std::make_unique<CMotionDataWindow>(renderView, prompt,
                                                              [&](wxWindow*) { return savePath; });
            motion = window.get();
            return window;
        };
    };
    ASSERT_TRUE(StartApp({"/M", job}));
    ASSERT_TRUE(WaitForJob());
    ASSERT_NE(motion, nullptr);
    ASSERT_TRUE(motion->Exists());
    // The window fills up while the job runs, so the loop is pumped until text arrives before
    // anything is read.
    ASSERT_TRUE(loop->PumpUntil([&] { return !motion->Dialog()->Text().empty(); }));
    // Extents are taken before reopening, since opening the saved file replaces the scene.
    const SceneExtents extents = Render().Scene().Extents();
    Screenshot(*motion->Dialog(), "motion-data-run.png");
    motion->Dialog()->SaveMotionText();
    ASSERT_TRUE(std::filesystem::exists(*savePath));

    ASSERT_TRUE(App().OpenDocumentFile(*savePath));
    ASSERT_TRUE(WaitForJob());
    const SceneExtents reopened = Render().Scene().Extents();
    // Only the first two axes are compared, each within 1e-3.
    for (int axis = 0; axis < 2; ++axis) {
        EXPECT_NEAR(reopened.minimum[axis], extents.minimum[axis], 1e-3) << axis;
        EXPECT_NEAR(reopened.maximum[axis], extents.maximum[axis], 1e-3) << axis;
    }
}

TEST_F(ProgramStartupGuiTest, AboutShowsTheVersionsOfPathScopeAndMorphel)
{
    ASSERT_TRUE(StartApp({}));
    std::string program, translator;
    // Reads the box once it is up, then closes it; the command returns when the box has closed.
    auto read = std::make_shared<std::function<void(int)>>();
    *read = [&, read](int triesLeft) {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CPathScopeAboutDlg*>(window); dialog && dialog->IsModal()) {
                const auto label = [dialog](int id) {
                    return dynamic_cast<wxStaticText*>(dialog->FindWindow(id))->GetLabel().utf8_string();
                };
                program = label(CPathScopeAboutDlg::kProgramVersion);
                translator = label(CPathScopeAboutDlg::kTranslatorVersion);
                dialog->EndModal(wxID_OK);
                return;
            }
        if (triesLeft > 0)
            wxTheApp->CallAfter([read, triesLeft] { (*read)(triesLeft - 1); });
    };
    wxTheApp->CallAfter([read] { (*read)(1000); });
    Frame().RunCommand(wxID_ABOUT);
    *read = nullptr;
    EXPECT_EQ(program, "1.0.0.1");
    EXPECT_EQ(translator, "1.0.0.1");
}

// Under a window manager that tells the size of its frames, as on an operator's desktop, wx shows the window
// once that size is known: PathScope still opens a job of two sheets without a GLib, GTK or pixman warning (the
// menu bar and the status bar's panes are never laid out at a stand-in size of a few pixels).
TEST_F(ProgramStartupGuiTest, UnderAWindowManagerTheWindowOpensWithoutWarnings)
{
    // Started before the application, so the frame is mapped under a running window manager.
    platform::TestWindowManager windowManager;
    ASSERT_TRUE(windowManager.Ready()) << "openbox did not come up";
    const std::string job = folder / "two-sheets.nc";
    WriteBytes(job, "M90\r\nG00 X0 Y0\r\nG01 X100 Y0 F300\r\nG01 X100 Y50\r\nG01 X0 Y0\r\nM02\r\n"
                    "M90\r\nG00 X0 Y0\r\nG01 X50 Y80 F300\r\nG01 X100 Y0\r\nM02\r\n");
    // Both watchers start before StartApp, so messages logged during start-up are caught too.
    platform::GtkWarningCounter warnings;
    platform::StandardErrorCapture standardError(folder / "stderr.txt");
    ASSERT_TRUE(StartApp({job}));
    // Mapping is checked on the GTK widget, which shows the window manager has actually shown it.
    EXPECT_TRUE(loop->PumpUntil([this] { return gtk_widget_get_mapped(Frame().GetHandle()) != FALSE; }));
    EXPECT_TRUE(WaitForJob());
    loop->PumpFor(std::chrono::milliseconds(300));   // the window manager's first configure and the paints after
    EXPECT_GT(Frame().GetClientSize().x, 380) << "the window opens at its own size";
    // The capture is ended before any check, so failure output goes to the real standard error.
    const std::string written = standardError.Restore();

    // The streamed text is evaluated only when the check fails, so front() is reached only when
    // the list holds at least one message.
    EXPECT_TRUE(warnings.messages.empty()) << warnings.messages.size() << " warnings, the first: "
                                           << warnings.messages.front();
    // Markers of GLib and GTK messages that reach standard error without passing the counter.
    for (const char* sign : {"CRITICAL", "WARNING", "*** BUG ***"}) {
        EXPECT_EQ(written.find(sign), std::string::npos) << written;
    }
}

}  // namespace
