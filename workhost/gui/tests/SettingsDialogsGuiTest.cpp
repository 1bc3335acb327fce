// WorkHost's settings dialogs under Xvfb, driven by clicks: the CAD import rules and OK's refusal and write;
// the raster import enables, its extension check and the file types reloaded; Create Shortcut's OK enabled by a
// location and the entry written where it was picked; the Program Settings dialog's buttons, file choices and
// capture boxes. Screenshots of each dialog.

#include "CCadImportDlg.h"
#include "CCreateShortcutDlg.h"
#include "CRasterImportDlg.h"
#include "CWorkHostSettingsDlg.h"
#include "DialogDriving.h"
#include "ScriptedChoices.h"

#include "CAppProfile.h"
#include "CErrorLog.h"
#include "CIniFile.h"
#include "CJobFileTypes.h"
#include "CSessionLog.h"
#include "FileBytes.h"
#include "ScriptedPrompt.h"
#include "TempFolder.h"
#include "WxTestFixture.h"

#include <Registry.h>

#include <wx/textctrl.h>

#include <filesystem>

namespace {

using namespace std::chrono_literals;
using dialogtest::Checked;
using dialogtest::Click;
using dialogtest::Enabled;
namespace fs = std::filesystem;

// Each test gets a fresh temporary home and a project path inside it. It also gets a scripted
// prompt that records every message shown, and a counter that the option objects' deletion
// callbacks bump.
class SettingsDialogsGuiTest : public platform::WxTestFixture {
protected:
    void SetUp() override
    {
        WxTestFixture::SetUp();
        // Only the path is set here; no file is made. The raster test relies on the project not
        // existing until its OK writes it.
        project = home.Path() + "/machine.qva";
    }

    // ChangeValue sets the text without sending a text-change event, so the dialog sees the value
    // only when it reads the field. A failed ASSERT here returns from this helper alone, and the
    // test goes on.
    void SetText(wxWindow& dialog, int id, const std::string& text)
    {
        auto* field = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(id));
        ASSERT_NE(field, nullptr) << id;
        field->ChangeValue(wxString::FromUTF8(text));
    }

    std::string Text(wxWindow& dialog, int id)
    {
        // Assumes the id names a wxTextCtrl and returns its value as UTF-8.
        return static_cast<wxTextCtrl*>(dialog.FindWindow(id))->GetValue().utf8_string();
    }

    void Screenshot(wxWindow& window, const std::string& name)
    {
        // Pumping 300 ms lets the dialog lay out and paint before the capture. An empty path from
        // SaveScreenshot counts as a failure.
        loop->PumpFor(300ms);
        EXPECT_FALSE(platform::WxTestLoop::SaveScreenshot(window, WORKHOST_TEST_OUTPUT_DIR, name).empty());
    }

    TempFolder home{true};
    std::string project;
    platform::ScriptedPrompt prompt;
    // Tests expect this to stay 0 while OK is refused and to reach 1 after a successful write.
    int deletions = 0;
};

TEST_F(SettingsDialogsGuiTest, CadImportRulesFollowTheClicksAndOkChecksBeforeItWrites)
{
    // YHigh=0 is there to make the Invert Y check fail. The unrelated [Other] section must survive
    // the later write.
    WriteBytes(project, "[Machine_Settings]\r\nYHigh=0\r\n[Other]\r\nKept=1\r\n");
    CCadImportOptions options(project, [&] { ++deletions; });
    CadImportControls controls;
    ASSERT_TRUE(options.Load(controls));
    // The dialog is shown modelessly so clicks can be driven while it stays open. It has no
    // parent, so the test destroys it at the end.
    auto* dialog = new CCadImportDlg(nullptr, options, controls, prompt);
    dialog->Show();
    using D = CCadImportDlg;
    // True only when all four scan controls are enabled at once.
    auto scanOptions = [&] {
        return Enabled(*dialog, D::kScanWidth) && Enabled(*dialog, D::kHorizontal) &&
               Enabled(*dialog, D::kVertical) && Enabled(*dialog, D::kBidirectional);
    };
    EXPECT_FALSE(Checked(*dialog, D::kOptimizeSlew));
    EXPECT_TRUE(Enabled(*dialog, D::kOptimizeSlew));
    EXPECT_FALSE(Enabled(*dialog, D::kLinkTolerance));
    EXPECT_FALSE(Enabled(*dialog, D::kShortestDistance));
    EXPECT_FALSE(scanOptions());

    Click(*dialog, D::kLinkContours);
    EXPECT_TRUE(Checked(*dialog, D::kOptimizeSlew)) << "linking needs slew optimisation";
    EXPECT_FALSE(Enabled(*dialog, D::kOptimizeSlew));
    EXPECT_TRUE(Enabled(*dialog, D::kLinkTolerance));
    EXPECT_TRUE(Enabled(*dialog, D::kShortestDistance));
    EXPECT_TRUE(scanOptions()) << "linear scans are chosen";
    // With embedding on, turning linking off still leaves slew optimisation locked. Turning
    // embedding off frees it, and it stays checked.
    Click(*dialog, D::kEmbeddContours);
    Click(*dialog, D::kLinkContours);
    EXPECT_FALSE(Enabled(*dialog, D::kOptimizeSlew)) << "cutting inside still needs it";
    Click(*dialog, D::kEmbeddContours);
    EXPECT_TRUE(Enabled(*dialog, D::kOptimizeSlew));
    EXPECT_TRUE(Checked(*dialog, D::kOptimizeSlew));

    // Shortest distance and linear scans are alternatives: only linear scans enable the four scan
    // controls.
    Click(*dialog, D::kShortestDistance);
    EXPECT_FALSE(scanOptions());
    Click(*dialog, D::kLinearScans);
    EXPECT_TRUE(scanOptions());
    Click(*dialog, D::kHorizontal);
    Click(*dialog, D::kBidirectional);
    Click(*dialog, D::kInvertY);
    Screenshot(*dialog, "workhost-cad-import.png");

    // Invert Y is checked while the project's YHigh is 0, so OK is refused. The dialog stays open,
    // the file bytes are unchanged and no deletion callback runs.
    Click(*dialog, wxID_OK);
    ASSERT_EQ(prompt.Shown().size(), 1u);
    EXPECT_EQ(prompt.Shown()[0].text, "To invert Y axis,valid table size should be specified in the project file.");
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(ReadBytes(project), "[Machine_Settings]\r\nYHigh=0\r\n[Other]\r\nKept=1\r\n") << "nothing written";
    EXPECT_EQ(deletions, 0);

    SetText(*dialog, D::kScanWidth, "abc");
    // With YHigh=600 the table-size check no longer refuses, so the non-numeric scan width is what
    // the second OK reports.
    WriteBytes(project, "[Machine_Settings]\r\nYHigh=600\r\n[Other]\r\nKept=1\r\n");
    Click(*dialog, wxID_OK);
    ASSERT_EQ(prompt.Shown().size(), 2u);
    EXPECT_EQ(prompt.Shown()[1].text, "Please enter a number.");
    EXPECT_TRUE(dialog->IsShown());

    SetText(*dialog, D::kScanWidth, "2.5");
    // A valid width closes the dialog with no new prompt.
    Click(*dialog, wxID_OK);
    EXPECT_EQ(prompt.Shown().size(), 2u);
    EXPECT_FALSE(dialog->IsShown());
    CIniFile ini;
    ASSERT_TRUE(ini.Load(project));
    EXPECT_EQ(ini.GetInt("CADImporter", "InvertY", -1), 1);
    // Worked value: 2 | 8 = 10, the two bits the test pairs with horizontal linear scans and
    // bidirectional.
    EXPECT_EQ(ini.GetInt("CADImporter", "OptimizeSlew", -1), 2 | 8) << "horizontal linear scans, bidirectional";
    EXPECT_DOUBLE_EQ(ini.GetDouble("CADImporter", "SlewScanWidth", 0), 2.5);
    // Kept=1 is still read back, so the write kept the other section.
    EXPECT_EQ(ini.GetInt("Other", "Kept", 0), 1);
    EXPECT_EQ(deletions, 1);
    dialog->Destroy();
}

TEST_F(SettingsDialogsGuiTest, RasterImportEnablesFollowTheClicksAndOkReloadsTheFileTypes)
{
    // The registry extension list starts as "bmp". The file types are loaded before the dialog, so
    // a .png is not yet a raster job.
    platform::RegSetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", "RasterExtension", "bmp");
    CJobFileTypes fileTypes;
    fileTypes.Load(project);
    ASSERT_NE(fileTypes.GetFileType("png"), JobFileRaster);
    CRasterImportOptions options(project, fileTypes, [&] { ++deletions; });
    RasterImportControls controls;
    std::string notice;
    // The notice filled by Load is not checked here.
    ASSERT_TRUE(options.Load(controls, notice));
    auto* dialog = new CRasterImportDlg(nullptr, options, controls, prompt);
    dialog->Show();
    using D = CRasterImportDlg;
    EXPECT_EQ(Text(*dialog, D::kExtensions), "bmp");
    EXPECT_TRUE(Checked(*dialog, D::kDisable));
    EXPECT_FALSE(Enabled(*dialog, D::kMaxBlankLines));
    for (const int id : {D::kAuto, D::kPositive, D::kNegative, D::kDefProfile, D::kBaseWidth})
        EXPECT_FALSE(Enabled(*dialog, id)) << id;

    // Skip blank lines enables the count field. Enable turns on the stamp options, but not the
    // base width, which waits for the default profile.
    Click(*dialog, D::kSkipBlankLines);
    EXPECT_TRUE(Enabled(*dialog, D::kMaxBlankLines));
    Click(*dialog, D::kEnable);
    for (const int id : {D::kAuto, D::kPositive, D::kNegative, D::kDefProfile})
        EXPECT_TRUE(Enabled(*dialog, id)) << id;
    EXPECT_FALSE(Enabled(*dialog, D::kBaseWidth)) << "the default profile is off";
    Click(*dialog, D::kDefProfile);
    for (const int id : {D::kBaseWidth, D::kSplitPixel, D::kSplitPower})
        EXPECT_TRUE(Enabled(*dialog, id)) << id;
    Click(*dialog, D::kNegative);
    SetText(*dialog, D::kMaxBlankLines, "3");
    SetText(*dialog, D::kBaseWidth, "40");
    SetText(*dialog, D::kSplitPixel, "10");
    SetText(*dialog, D::kSplitPower, "50");
    // A comma-separated list is entered here; the first OK is expected to reject it.
    SetText(*dialog, D::kExtensions, "bmp,png");
    Screenshot(*dialog, "workhost-raster-import.png");

    Click(*dialog, wxID_OK);
    ASSERT_EQ(prompt.Shown().size(), 1u);
    EXPECT_EQ(prompt.Shown()[0].text,
              "Unsupported raster extension.Supported extensions are\nbmp jpg tif ico gif png wmf emf.");
    EXPECT_TRUE(dialog->IsShown());
    // The project never existed, so a refused OK must not create it.
    EXPECT_FALSE(fs::exists(project)) << "nothing written";

    // Spaces with capitals are expected to be accepted where commas were not.
    SetText(*dialog, D::kExtensions, "bmp  PNG");
    Click(*dialog, wxID_OK);
    EXPECT_EQ(prompt.Shown().size(), 1u);
    EXPECT_FALSE(dialog->IsShown());
    // The registry keeps the text exactly as typed, double space and capitals included.
    EXPECT_EQ(platform::RegGetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", "RasterExtension"),
              "bmp  PNG");
    // The test never reloads this fileTypes object; the dialog's OK updates it in place.
    EXPECT_EQ(fileTypes.GetFileType("png"), JobFileRaster) << "a .png is a raster job at once";
    CIniFile ini;
    ASSERT_TRUE(ini.Load(project));
    EXPECT_EQ(ini.GetInt("RubberStamp", "IsON", -1), 1);
    EXPECT_EQ(ini.GetInt("RubberStamp", "DefBaseWidth", -1), 40);
    // After Negative was clicked, the mode written is expected to be 2.
    EXPECT_EQ(ini.GetInt("RasterParams", "RS_Mode", -1), 2);
    EXPECT_EQ(ini.GetInt("RasterParams", "MaxBlankLines", -1), 3);
    EXPECT_EQ(deletions, 1);

    // Disable turns the stamp's controls off again.
    auto* again = new CRasterImportDlg(nullptr, options, controls, prompt);
    again->Show();
    Click(*again, D::kEnable);
    Click(*again, D::kDefProfile);
    Click(*again, D::kDisable);
    for (const int id : {D::kAuto, D::kPositive, D::kNegative, D::kDefProfile, D::kBaseWidth, D::kSplitPixel,
                         D::kSplitPower})
        EXPECT_FALSE(Enabled(*again, id)) << id;
    // Both dialogs were created without a parent, so each is destroyed here.
    dialog->Destroy();
    again->Destroy();
}

TEST_F(SettingsDialogsGuiTest, CreateShortcutEnablesOkOnlyOnceALocationIsPicked)
{
    // A private XDG config folder holds a user-dirs.dirs naming a non-English desktop folder. The
    // desktop location must therefore come from that file, not from a fixed folder name.
    const std::string config = home.Path() + "/config";
    const std::string desktop = home.Path() + "/Schreibtisch";
    fs::create_directories(config);
    fs::create_directories(desktop);
    WriteBytes(config + "/user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + desktop + "\"\n");
    // The last argument 1 overwrites any existing value. The variable is removed again after the
    // loop.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);

    struct Case {
        int location;
        std::string entry;
    };
    // Desktop entries go to the desktop folder; startup entries go to autostart under the config
    // folder.
    const Case cases[] = {{CCreateShortcutDlg::kDesktop, desktop + "/Line2.desktop"},
                          {CCreateShortcutDlg::kStartupMenu, config + "/autostart/Line2.desktop"}};
    for (const Case& c : cases) {
        std::vector<std::string> selected;
        // The dialog gets the prompt, the connection name "Mill1", the program path and a callback
        // that receives the saved name. selected records each call.
        auto* dialog = new CCreateShortcutDlg(
            nullptr, {prompt, "Mill1", "/opt/suite/WorkHost", [&](const std::string& name) { selected.push_back(name); }});
        dialog->Show();
        // OK stays disabled until one of the two locations is checked.
        EXPECT_FALSE(Enabled(*dialog, wxID_OK));
        EXPECT_FALSE(Checked(*dialog, CCreateShortcutDlg::kStartupMenu));
        EXPECT_FALSE(Checked(*dialog, CCreateShortcutDlg::kDesktop));
        Click(*dialog, c.location);
        EXPECT_TRUE(Enabled(*dialog, wxID_OK));
        if (c.location == CCreateShortcutDlg::kDesktop)
            Screenshot(*dialog, "workhost-create-shortcut.png");

        // A name containing a slash is refused. The callback is not called, and the dialog stays
        // open.
        SetText(*dialog, CCreateShortcutDlg::kName, "a/b");
        Click(*dialog, wxID_OK);
        // The prompt's record carries over from earlier cases, so the newest message is read from
        // the back.
        ASSERT_FALSE(prompt.Shown().empty());
        EXPECT_EQ(prompt.Shown().back().text, "This isn't a valid shortcut name.");
        EXPECT_TRUE(dialog->IsShown());
        EXPECT_TRUE(selected.empty());

        SetText(*dialog, CCreateShortcutDlg::kName, "Line2");
        Click(*dialog, wxID_OK);
        EXPECT_FALSE(dialog->IsShown());
        // The Exec line quotes the program and passes the connection as /C= and the name as /W=,
        // each in quotes.
        EXPECT_NE(ReadBytes(c.entry).find("Exec=\"/opt/suite/WorkHost\" \"/C=Mill1\" \"/W=Line2\""), std::string::npos)
            << ReadBytes(c.entry);
        EXPECT_EQ(selected, std::vector<std::string>{"Line2"});
        dialog->Destroy();
    }
    unsetenv("XDG_CONFIG_HOME");
}

TEST_F(SettingsDialogsGuiTest, ProgramSettingsButtonsChoicesAndCaptureBoxes)
{
    // The project has [RubberStamp] but no [CADImporter]. The test expects the CAD import button
    // hidden and the raster import button shown.
    WriteBytes(project, "[RubberStamp]\r\nIsON=0\r\n");
    CAppProfile profile{"Quorvanta", "WorkHost"};
    CErrorLog errorLog;
    CSessionLog log{errorLog, home.Path()};
    CJobFileTypes fileTypes;
    ScriptedFiles files;
    ScriptedFolders folders;
    std::vector<std::string> edited;
    // The two empty lambdas are no-ops here. The third counts deletions, and the last records the
    // path handed to the project editor.
    CWorkHostSettingsDlg::Services services{
        prompt, profile, fileTypes, log, files, folders, home.Path(), [] {}, [] {}, [&] { ++deletions; },
        [&](const std::string& path) { edited.push_back(path); }};
    ProgramSettingsValues values;
    values.projectFile = project;
    values.hpglExtension = "plt";
    auto* dialog = new CWorkHostSettingsDlg(nullptr, services, values);
    dialog->Show();
    using D = CWorkHostSettingsDlg;
    EXPECT_FALSE(dialog->FindWindow(D::kCadImport)->IsShown()) << "no [CADImporter]";
    EXPECT_TRUE(dialog->FindWindow(D::kRasterImport)->IsShown());
    EXPECT_EQ(Text(*dialog, D::kHpgl), "plt");
    EXPECT_EQ(dialog->FindWindow(D::kCaptureInput)->GetLabel(), "(Disabled)");

    // The project's editor may change a pen or tool: the converted jobs go, as after the import options.
    ASSERT_EQ(deletions, 0);
    // Editing the project hands the editor the project path and triggers one deletion.
    Click(*dialog, D::kEditProject);
    EXPECT_EQ(edited, std::vector<std::string>{project});
    EXPECT_EQ(deletions, 1);

    // A new JobHistory file: asked at once; No keeps the path shown and makes no file.
    const std::string database = home.Path() + "/history.db";
    // One file answer is queued, and the scripted No answers the create question.
    files.answers.push_back(database);
    prompt.Script(platform::IDNO);
    Click(*dialog, D::kBrowseDatabase);
    ASSERT_EQ(files.asked.size(), 1u);
    // The file choice is asked with a .db filter and "db" as its default extension.
    EXPECT_EQ(files.asked[0].filter, "Job History Database Files (*.db)|*.db|All Files (*.*)|*");
    EXPECT_EQ(files.asked[0].defaultExtension, "db");
    ASSERT_EQ(prompt.Shown().size(), 1u);
    EXPECT_EQ(prompt.Shown()[0].text, "The file " + database + " does not exist.  Do you wish to create it?");
    EXPECT_EQ(Text(*dialog, D::kDatabase), database);
    EXPECT_FALSE(fs::exists(database));

    folders.answer = home.Path() + "/autodbi";
    Click(*dialog, D::kBrowseAutoDbi);
    EXPECT_EQ(folders.titles, std::vector<std::string>{"Please select the AutoDBI Folder"});
    // The chosen folder is shown with a trailing slash appended.
    EXPECT_EQ(Text(*dialog, D::kAutoDbi), home.Path() + "/autodbi/");

    // Choosing a capture file checks the box and makes the path its label. It also writes both
    // profile values at once, before OK.
    files.answers.push_back(home.Path() + "/in.cap");
    Click(*dialog, D::kCaptureInput);
    EXPECT_TRUE(Checked(*dialog, D::kCaptureInput));
    EXPECT_EQ(dialog->FindWindow(D::kCaptureInput)->GetLabel(), home.Path() + "/in.cap");
    EXPECT_EQ(profile.GetProfileInt("Settings", "CaptureInput", 0), 1u);
    EXPECT_EQ(profile.GetProfileString("Settings", "CaptureInputFile"), home.Path() + "/in.cap");
    // A nullopt answer acts as Cancel, so the capture box stays unchecked.
    files.answers.push_back(std::nullopt);
    Click(*dialog, D::kCaptureOutput);
    EXPECT_FALSE(Checked(*dialog, D::kCaptureOutput)) << "no file chosen";
    Screenshot(*dialog, "workhost-program-settings.png");

    // OK: the database is asked for again and made, the capture path comes from the box.
    Click(*dialog, wxID_OK);
    // The database file exists only after OK, although No was answered at browse time.
    EXPECT_TRUE(fs::exists(database));
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->Values().database, database);
    EXPECT_EQ(dialog->Values().captureInputFile, home.Path() + "/in.cap");
    // No output capture file was chosen, so its value is empty.
    EXPECT_EQ(dialog->Values().captureOutputFile, "");
    EXPECT_EQ(dialog->Values().autoDbiPath, home.Path() + "/autodbi/");
    dialog->Destroy();
}

}  // namespace
