// "Program Settings" under Xvfb: filled from the profile, its controls' rules, OK's checks and what the command
// stores, and Cancel storing nothing.

#include "CPreviewSettingsDlg.h"
#include "DncPath.h"
#include "ModalScript.h"
#include "PathScopeProfile.h"
#include "PreviewTestFrame.h"
#include "ProgramSettingsCommand.h"
#include "TempFolder.h"
#include "WxTestFixture.h"
#include "WxTestLoop.h"

#include <Registry.h>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>

namespace {

using namespace pathscope_profile;

// A folder dialog answered by the test: each Show keeps its title, and the answer pairs whether
// chosen is set with chosen itself, so leaving chosen empty answers as a cancel.
class NoFolderDialog : public IFolderDialog {
public:
    Choice Show(const std::string& title, const std::string&) override
    {
        titles.push_back(title);
        return {chosen.has_value(), chosen};
    }
    std::vector<std::string> titles;
    std::optional<std::string> chosen;
};

class ProgramSettingsDlgGuiTest : public platform::WxTestFixture {
protected:
    template <typename T>
    static T& Control(wxWindow& dialog, int id)
    {
        // The id must name a control of type T in the dialog, because the cast's result is
        // dereferenced directly.
        return *dynamic_cast<T*>(dialog.FindWindow(id));
    }
    // Runs the command with the script's steps inside the dialog.
    bool RunCommand(bool& editAllowed, std::function<std::vector<std::function<void()>>(CPreviewSettingsDlg&)> script)
    {
        // Connects the command to doubles: fonts supplies the families, each font dialog is
        // counted and answers Liberation Mono in colour 0x0000FF, and the dialog runs through
        // RunModalScript with the steps the script builds for it. The result is true after OK and
        // false after Cancel or a failed font listing.
        ProgramSettingsServices services{prompt, folders};
        services.listFonts = [this] { return fonts; };
        services.chooseFont = [this](wxWindow*, FontStyle& style) {
            ++fontDialogs;
            style.name = "Liberation Mono";
            style.color = 0x0000FF;
            return true;
        };
        services.run = [&](CPreviewSettingsDlg& dialog) {
            return RunModalScript(dialog, script(dialog));
        };
        return RunProgramSettings(nullptr, profile, editAllowed, services);
    }
    static void CreateDncKey()
    {
        platform::HKEY key = nullptr;
        // The key is created and closed at once; only its existence matters to the tests that call
        // this before WriteDncPath.
        platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, "Software\\Quorvanta\\WorkHost\\DNC", &key);
        platform::RegCloseKey(key);
    }

    TempFolder home{true};
    CAppProfile profile = MakeProfile();
    RecordingPrompt prompt;
    NoFolderDialog folders;
    int fontDialogs = 0;
    // The families the command sees; NoFontFamiliesEndsAsCancel empties the list.
    std::vector<std::string> fonts = {"DejaVu Sans", "Liberation Mono", "Free 3 of 9"};
};

TEST_F(ProgramSettingsDlgGuiTest, FilledFromTheProfileAndStoredOnOk)
{
    profile.WriteProfileString(kSettings, "HPGLExtension", "plt, hpgl");
    profile.WriteProfileInt(kSettings, "MaxXRastor", 5);
    profile.WriteProfileInt(kSettings, "MaxYRastor", 16);
    profile.WriteProfileInt(kSettings, "BarcodeType", 2);
    profile.WriteProfileString(kSettings, "BarcodeFont", "Free 3 of 9");
    CreateDncKey();
    WriteDncPath("/srv/dnc");
    folders.chosen = "/srv/dnc2";
    bool editAllowed = false;
    std::string shownX, shownY, shownDnc;
    bool fontEnabled = true, widthEnabled = false;
    // The first step reads what the profile filled in, then the steps change the type, font, CNC
    // extensions, Y size and DNC folder before OK.
    const bool ok = RunCommand(editAllowed, [&](CPreviewSettingsDlg& dialog) -> std::vector<std::function<void()>> {
        return {[&] {
                    shownX = Control<wxChoice>(dialog, CPreviewSettingsDlg::kMaxX).GetStringSelection().ToStdString();
                    shownY = Control<wxChoice>(dialog, CPreviewSettingsDlg::kMaxY).GetStringSelection().ToStdString();
                    shownDnc = Control<wxTextCtrl>(dialog, CPreviewSettingsDlg::kDncPath).GetValue().ToStdString();
                    fontEnabled = Control<wxComboBox>(dialog, CPreviewSettingsDlg::kBarcodeFont).IsEnabled();
                    widthEnabled = Control<wxTextCtrl>(dialog, CPreviewSettingsDlg::kBarcodeWidth).IsEnabled();
                },
                [&] { dialog.ChooseBarcodeType(1); },
                [&] { Control<wxComboBox>(dialog, CPreviewSettingsDlg::kBarcodeFont).SetValue("liberation MONO"); },
                [&] { Control<wxTextCtrl>(dialog, CPreviewSettingsDlg::kCncEdit).SetValue("nc tap"); },
                [&] { Control<wxChoice>(dialog, CPreviewSettingsDlg::kMaxY).SetSelection(3); },
                [&] { dialog.BrowseDncFolder(); },
                [&] { ClickButton(dialog, wxID_OK); }};
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(shownX, "512");  // a stored 5 selects the first entry it begins
    // A stored 16 is itself an entry, so it is selected as it stands.
    EXPECT_EQ(shownY, "16");
    EXPECT_EQ(shownDnc, "/srv/dnc");
    // With the stored barcode type 2, the font box starts disabled and the width box enabled.
    EXPECT_FALSE(fontEnabled);
    EXPECT_TRUE(widthEnabled);
    EXPECT_EQ(folders.titles, std::vector<std::string>{"Please select the DNC Folder"});
    EXPECT_EQ(profile.GetProfileString(kSettings, "CNCExtension"), "nc tap");
    EXPECT_EQ(profile.GetProfileString(kSettings, "HPGLExtension"), "plt, hpgl");
    // The font was typed as "liberation MONO" but is stored with the case of the listed family.
    EXPECT_EQ(profile.GetProfileString(kSettings, "BarcodeFont"), "Liberation Mono");
    EXPECT_EQ(profile.GetProfileInt(kSettings, "BarcodeType", 0), 1u);
    EXPECT_EQ(profile.GetProfileInt(kSettings, "MaxXRastor", 0), 512u);
    // Selection 3 of the Y choice is stored as 1024, while X keeps the 512 it showed.
    EXPECT_EQ(profile.GetProfileInt(kSettings, "MaxYRastor", 0), 1024u);
    // Scaling was not written before OK and reads back as 1 afterwards.
    EXPECT_EQ(profile.GetProfileInt(kSettings, "Scaling", 0), 1u);
    EXPECT_EQ(profile.GetProfileInt(kSettings, "AllowEdit", 7), 7u);  // the choice was not changed
    // The DNC path follows the folder chosen in the browse step, not the text the box showed.
    EXPECT_EQ(ReadDncPath(), "/srv/dnc2");
    // A font style the dialog never touched reads back Courier New after OK.
    EXPECT_EQ(profile.GetProfileString("Settings\\Fonts\\ToolCalls", "Name"), "Courier New");
    // No check failed, so no message was shown.
    EXPECT_TRUE(prompt.texts.empty());
}

TEST_F(ProgramSettingsDlgGuiTest, CancelWritesNothing)
{
    CreateDncKey();
    WriteDncPath("/srv/dnc");
    folders.chosen = "/srv/other";
    bool editAllowed = true;
    const bool ok = RunCommand(editAllowed, [&](CPreviewSettingsDlg& dialog) -> std::vector<std::function<void()>> {
        return {[&] { Control<wxTextCtrl>(dialog, CPreviewSettingsDlg::kHpglEdit).SetValue("plt"); },
                [&] { dialog.ClickEditBox(); },
                [&] { dialog.BrowseDncFolder(); },
                [&] { ClickButton(dialog, wxID_CANCEL); }};
    });
    // Cancel leaves the session permission and the DNC path as they were, and the Settings key
    // stays absent even though the HPGL text, the edit box and the folder were all changed.
    EXPECT_FALSE(ok);
    EXPECT_TRUE(editAllowed);
    EXPECT_EQ(ReadDncPath(), "/srv/dnc");
    platform::HKEY key = nullptr;
    EXPECT_NE(platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, profile.SectionPath(kSettings), &key),
              platform::ERROR_SUCCESS);
}

TEST_F(ProgramSettingsDlgGuiTest, SessionEditingAndTheClickRule)
{
    bool editAllowed = true;  // /E without AllowEdit
    std::vector<std::string> labels;
    std::vector<wxCheckBoxState> states;
    const auto record = [&](CPreviewSettingsDlg& dialog) {
        labels.push_back(dialog.EditBox()->GetLabel().ToStdString());
        states.push_back(dialog.EditBox()->Get3StateValue());
    };
    ASSERT_TRUE(RunCommand(editAllowed, [&](CPreviewSettingsDlg& dialog) -> std::vector<std::function<void()>> {
        return {[&] { record(dialog); },
                [&] { dialog.ClickEditBox(); },
                [&] { record(dialog); },
                [&] { dialog.ClickEditBox(); },
                [&] { record(dialog); },
                [&] { dialog.ClickEditBox(); },
                [&] { record(dialog); },
                [&] { ClickButton(dialog, wxID_OK); }};
    }));
    // With the session allowing edits and no stored AllowEdit, the box starts undetermined with a
    // label naming the session. The first click makes it unchecked with the plain label, and later
    // clicks toggle between checked and unchecked.
    EXPECT_EQ(labels, (std::vector<std::string>{"Enable File Editing (Session enabled)", "&Enable File Editing",
                                                "&Enable File Editing", "&Enable File Editing"}));
    EXPECT_EQ(states, (std::vector<wxCheckBoxState>{wxCHK_UNDETERMINED, wxCHK_UNCHECKED, wxCHK_CHECKED,
                                                    wxCHK_UNCHECKED}));
    // Changed: the permission follows the box and is stored.
    EXPECT_FALSE(editAllowed);
    // Three clicks from undetermined end unchecked, so OK stores 0 and takes the session
    // permission away.
    EXPECT_EQ(profile.GetProfileInt(kSettings, "AllowEdit", 7), 0u);

    // Switched on again: stored as permanent.
    ASSERT_TRUE(RunCommand(editAllowed, [&](CPreviewSettingsDlg& dialog) -> std::vector<std::function<void()>> {
        return {[&] { dialog.ClickEditBox(); }, [&] { ClickButton(dialog, wxID_OK); }};
    }));
    EXPECT_TRUE(editAllowed);
    EXPECT_EQ(profile.GetProfileInt(kSettings, "AllowEdit", 7), 1u);
}

TEST_F(ProgramSettingsDlgGuiTest, InvalidBarcodeSizesKeepItOpen)
{
    struct Case {
        int field;
        const char* text;
        const char* message;
    };
    // One bad value per case: nan, 0, text and inf for the width, and 0.0001 for the height, are
    // all refused.
    const Case cases[] = {{CPreviewSettingsDlg::kBarcodeWidth, "nan", "Invalid width for 2D Barcode."},
                          {CPreviewSettingsDlg::kBarcodeWidth, "0", "Invalid width for 2D Barcode."},
                          {CPreviewSettingsDlg::kBarcodeWidth, "abc", "Invalid width for 2D Barcode."},
                          {CPreviewSettingsDlg::kBarcodeWidth, "inf", "Invalid width for 2D Barcode."},
                          {CPreviewSettingsDlg::kBarcodeHeight, "0.0001", "Invalid height for 2D Barcode."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared for each case, so each case's message list holds only its own message.
        prompt.texts.clear();
        bool editAllowed = false;
        bool stillOpen = false;
        // 1D chosen: the sizes are checked all the same.
        const bool ok = RunCommand(editAllowed, [&](CPreviewSettingsDlg& dialog) -> std::vector<std::function<void()>> {
            // OK with the bad value must leave the dialog modal; then 2.5 is put in and OK closes
            // it. Exactly one message is expected, and the command still ends as OK.
            return {[&] { Control<wxTextCtrl>(dialog, c.field).SetValue(c.text); },
                    [&] { ClickButton(dialog, wxID_OK); },
                    [&] { stillOpen = dialog.IsModal(); },
                    [&] { Control<wxTextCtrl>(dialog, c.field).SetValue("2.5"); },
                    [&] { ClickButton(dialog, wxID_OK); }};
        });
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(prompt.texts, std::vector<std::string>{c.message});
        EXPECT_TRUE(ok);
        // The stored key follows the field: 2DBarcodeWidth for the width field, 2DBarcodeHeight
        // otherwise.
        EXPECT_EQ(profile.GetProfileString(kSettings, c.field == CPreviewSettingsDlg::kBarcodeWidth
                                                           ? "2DBarcodeWidth"
                                                           : "2DBarcodeHeight"),
                  "2.5");
    }
}

TEST_F(ProgramSettingsDlgGuiTest, AClickWhereTheHiddenSampleLiesEditsTheStyleFont)
{
    bool editAllowed = false;
    bool outside = true, inside = false, sampleShown = true;
    std::string sampleText;
    ASSERT_TRUE(RunCommand(editAllowed, [&](CPreviewSettingsDlg& dialog) -> std::vector<std::function<void()>> {
        return {[&] {
                    sampleShown = dialog.Sample()->IsShown();
                    const wxRect rect = dialog.SampleScreenRect();
                    // A point 5 pixels above and left of the sample's rectangle is outside it; the
                    // rectangle's centre is inside and opens the font dialog once, though the
                    // sample is hidden.
                    outside = dialog.ClickAt(rect.GetTopLeft() - wxPoint(5, 5));
                    inside = dialog.ClickAt(rect.GetTopLeft() + wxPoint(rect.width / 2, rect.height / 2));
                    // Read after the click, so it shows the font the double chose, with a leading
                    // space.
                    sampleText = dialog.Sample()->GetLabel().ToStdString();
                },
                [&] {
                    const std::string folder = PATHSCOPE_SCREENSHOTS;
                    std::filesystem::create_directories(folder);
                    EXPECT_FALSE(platform::WxTestLoop::SaveScreenshot(dialog, folder, "program-settings.png").empty());
                },
                [&] { ClickButton(dialog, wxID_OK); }};
    }));
    EXPECT_FALSE(sampleShown);
    EXPECT_FALSE(outside);
    EXPECT_TRUE(inside);
    EXPECT_EQ(fontDialogs, 1);
    EXPECT_EQ(sampleText, " Liberation Mono");
    // The chosen name and colour go to the NormalText style only; StepModeHighlight keeps Courier
    // New.
    EXPECT_EQ(profile.GetProfileString("Settings\\Fonts\\NormalText", "Name"), "Liberation Mono");
    EXPECT_EQ(profile.GetProfileInt("Settings\\Fonts\\NormalText", "Color", 0), 0x0000FFu);
    EXPECT_EQ(profile.GetProfileString("Settings\\Fonts\\StepModeHighlight", "Name"), "Courier New");
}

TEST_F(ProgramSettingsDlgGuiTest, NoFontFamiliesEndsAsCancel)
{
    fonts.clear();
    bool editAllowed = false;
    int steps = 0;
    // With no families the command shows one message and ends as a cancel before the dialog runs,
    // so no step runs and the Settings key is never created.
    EXPECT_FALSE(RunCommand(editAllowed, [&](CPreviewSettingsDlg&) -> std::vector<std::function<void()>> {
        return {[&] { ++steps; }};
    }));
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(prompt.texts, std::vector<std::string>{"Unable to enumerate the fonts!"});
    platform::HKEY key = nullptr;
    EXPECT_NE(platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, profile.SectionPath(kSettings), &key),
              platform::ERROR_SUCCESS);
}

}  // namespace
