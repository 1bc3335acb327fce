// Job Information, Job Properties and Font Information under Xvfb: their controls, what OK and Cancel hand
// back, templates chosen and saved, the three lists of a job, and the hidden export.

#include "CFontInfoDlg.h"
#include "CJobInfoDlg.h"
#include "CJobPropertiesDlg.h"
#include "FileBytes.h"
#include "JobSheetPage.h"
#include "PreviewTestFrame.h"
#include "TempFolder.h"
#include "WxTestFixture.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Stands in for the folder picker: each Show records its title and starting folder, in call order,
// and hands back whatever `answer` the test set, so a test can steer the pick and check what the
// dialog asked for.
class FakeFolderDialog : public IFolderDialog {
public:
    Choice Show(const std::string& title, const std::string& initialFolder) override
    {
        titles.push_back(title);
        starts.push_back(initialFolder);
        return answer;
    }
    Choice answer;
    std::vector<std::string> titles, starts;
};

// Searches depth-first through the children and their children for an exact label match, mnemonic
// ampersands included; the window's own label is never compared.
bool HasLabel(wxWindow& window, const wxString& label)
{
    for (wxWindow* child : window.GetChildren()) {
        if (child->GetLabel() == label || HasLabel(*child, label))
            return true;
    }
    return false;
}

// Reads every cell as UTF-8, row by row and column by column, so a whole list can be compared with
// vectors of expected strings.
std::vector<std::vector<std::string>> Rows(wxListCtrl& list)
{
    std::vector<std::vector<std::string>> rows;
    for (long item = 0; item < list.GetItemCount(); ++item) {
        std::vector<std::string> row;
        for (int column = 0; column < list.GetColumnCount(); ++column)
            row.push_back(list.GetItemText(item, column).utf8_string());
        rows.push_back(row);
    }
    return rows;
}

class JobDialogsGuiTest : public platform::WxTestFixture {
protected:
    // Runs the dialog modally; each step runs inside its loop, one after the other.
    static int Run(wxDialog& dialog, std::vector<std::function<void()>> steps)
    {
        // The stepping function is held through a shared pointer so each queued call can queue the
        // next one; it captures that pointer itself, which is why it is cleared once ShowModal
        // returns.
        auto next = std::make_shared<std::function<void(std::size_t)>>();
        *next = [&dialog, steps, next](std::size_t i) {
            // Past the last step a dialog that is still open is ended as Cancel, so ShowModal
            // always returns.
            if (i >= steps.size()) {
                if (dialog.IsModal())
                    dialog.EndModal(wxID_CANCEL);  // the script is over: never leave the test waiting
                return;
            }
            steps[i]();
            // The next step is queued only while the dialog is still modal: a step that closed it
            // ends the script, and each remaining step runs from its own queued call rather than
            // all at once.
            if (dialog.IsModal())
                dialog.CallAfter([next, i] { (*next)(i + 1); });
        };
        dialog.CallAfter([next] { (*next)(0); });
        const int result = dialog.ShowModal();
        *next = nullptr;
        return result;
    }
    // Sends the button's click event straight to its handler, with the button as the event object,
    // as a user's click would; the assertion returns from this helper, not the test, when no
    // window has the id.
    static void Click(wxDialog& dialog, int id)
    {
        wxWindow* button = dialog.FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }
    // Selects the entry by its shown name and then sends the combobox event a user's pick would
    // raise, since SetSelection by itself sends no event in wx.
    static void Choose(CJobInfoDlg& dialog, const wxString& name)
    {
        wxComboBox* list = dialog.TemplateList();
        list->SetSelection(list->FindString(name));
        wxCommandEvent choice(wxEVT_COMBOBOX, CJobInfoDlg::kTemplateList);
        choice.SetEventObject(list);
        choice.SetInt(list->GetSelection());
        list->GetEventHandler()->ProcessEvent(choice);
    }
    // Creates the screenshot folder first; the caller checks the returned value is not empty.
    std::string Screenshot(wxWindow& window, const std::string& name)
    {
        std::filesystem::create_directories(PATHSCOPE_SCREENSHOTS);
        return platform::WxTestLoop::SaveScreenshot(window, PATHSCOPE_SCREENSHOTS, name);
    }

    // Each test gets its own temporary folder for templates, jobs and exports; prompt records the
    // texts shown to the user and folders is the fake picker the dialogs are given.
    TempFolder folder;
    RecordingPrompt prompt;
    FakeFolderDialog folders;
};

TEST_F(JobDialogsGuiTest, JobInformationHasItsControlsAndHandsTheTextsBackOnOkOnly)
{
    CJobInfoDlg dialog(nullptr, CJobInfoTemplates(folder.Path()));
    EXPECT_EQ(dialog.GetTitle(), "Job Information");
    for (int id : CJobInfoDlg::FieldIds())
        EXPECT_NE(dialog.Field(id), nullptr) << id;
    for (const char* label : {"&Template:", "&Save", "Material", "T&ype:", "&X, Y:", "Thic&kness:", "Tool Info",
                              "Tool &1:", "Tool &9:", "Tool 1&0:", "&Drill 1:", "D&rill 2:", "Author", "&Author:",
                              "&Notes:", "OK", "Cancel"})
        EXPECT_TRUE(HasLabel(dialog, label)) << label;

    // Cancel must leave texts untouched even though a field was typed into during the run.
    dialog.texts[16] = "before";
    const int cancelled = Run(dialog, {[&] { dialog.Field(1055)->ChangeValue("typed"); },
                                       [&] { Click(dialog, wxID_CANCEL); }});
    EXPECT_EQ(cancelled, wxID_CANCEL);
    EXPECT_EQ(dialog.texts[16], "before");

    // Field i gets "f" followed by i in FieldIds order, and texts must match index for index, so
    // texts follow the order of FieldIds.
    const int ok = Run(dialog, {[&] {
                                    for (std::size_t i = 0; i < CJobInfoDlg::FieldIds().size(); ++i)
                                        dialog.Field(CJobInfoDlg::FieldIds()[i])->ChangeValue(
                                            wxString::FromUTF8("f" + std::to_string(i)));
                                },
                                [&] { Click(dialog, wxID_OK); }});
    EXPECT_EQ(ok, wxID_OK);
    for (std::size_t i = 0; i < dialog.texts.size(); ++i)
        EXPECT_EQ(dialog.texts[i], "f" + std::to_string(i));
    // The sheet takes them in its own order: author first, X,Y last.
    const JobSheetTexts sheet = JobSheetTextsFromJobInformation(dialog.texts);
    EXPECT_EQ(sheet[kAuthor], "f15");
    EXPECT_EQ(sheet[kTool10], "f12");
    EXPECT_EQ(sheet[kXY], "f1");
}

TEST_F(JobDialogsGuiTest, TemplatesAreChosenAndSavedAndListedAtTheNextOpening)
{
    // "x.jpt.jpt" is listed as "x.jpt": only the last ".jpt" is dropped from a template's name,
    // and the list keeps Birch before it.
    WriteBytes(folder / "Birch.jpt", "[]\r\nMaterialType=Birch\r\nTool1=1/8 Upcut\r\nAuthor=Ann\r\n");
    WriteBytes(folder / "x.jpt.jpt", "[]\r\nMaterialType=Twice\r\n");
    CJobInfoDlg dialog(nullptr, CJobInfoTemplates(folder.Path()));
    ASSERT_EQ(dialog.TemplateList()->GetCount(), 2u);
    EXPECT_EQ(dialog.TemplateList()->GetString(0), "Birch");
    EXPECT_EQ(dialog.TemplateList()->GetString(1), "x.jpt");

    // Choosing a template sets every field from the file's keys, so text typed over a field whose
    // key the file lacks is lost.
    Run(dialog, {[&] {
                     dialog.Field(1043)->ChangeValue("typed over");  // Tool 7, which Birch lacks
                     Choose(dialog, "Birch");
                     EXPECT_EQ(dialog.Field(1035)->GetValue(), "Birch");
                     EXPECT_EQ(dialog.Field(1038)->GetValue(), "1/8 Upcut");
                     EXPECT_EQ(dialog.Field(1043)->GetValue(), "") << "a key the file lacks empties its field";
                     Choose(dialog, "x.jpt");
                     EXPECT_EQ(dialog.Field(1035)->GetValue(), "Twice");
                     EXPECT_EQ(dialog.Field(1051)->GetValue(), "");
                 },
                 [&] {
                     // Saving writes "Plate A.jpt" from the current fields, which still hold the
                     // x.jpt choice, but the list only shows it at the next opening; an empty name
                     // and names with "/" are then refused and write nothing.
                     dialog.TemplateList()->SetValue("Plate A");
                     dialog.Field(1051)->ChangeValue("Bo");
                     Click(dialog, CJobInfoDlg::kSaveButton);
                     EXPECT_EQ(dialog.TemplateList()->FindString("Plate A"), wxNOT_FOUND) << "listed next time";
                     for (const char* refused : {"", "../x", "a/b"}) {
                         dialog.TemplateList()->SetValue(refused);
                         Click(dialog, CJobInfoDlg::kSaveButton);
                     }
                 },
                 [&] { Click(dialog, wxID_CANCEL); }});
    // The saved file starts with the empty section header, then MaterialType, then XY.
    EXPECT_TRUE(ReadBytes(folder / "Plate A.jpt").starts_with("[]\r\nMaterialType=Twice\r\nXY=\r\n"));
    EXPECT_TRUE(std::filesystem::exists(folder / "Plate A.jpt"));
    EXPECT_FALSE(std::filesystem::exists(folder / ".jpt"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder.Path()).parent_path() / "x.jpt"));
    EXPECT_FALSE(std::filesystem::exists(folder / "a"));
    // A new dialog reads the folder again, so the saved template is listed now.
    CJobInfoDlg again(nullptr, CJobInfoTemplates(folder.Path()));
    EXPECT_NE(again.TemplateList()->FindString("Plate A"), wxNOT_FOUND);
}

// A job record whose estimates total 550.750 in their third fields (120.5 + 410.25 + 20) and 4 in
// their last (0 + 3 + 1), as the totals row checked below expects.
JobPropertiesRecord LoadedJob()
{
    JobPropertiesRecord record;
    record.counts[0] = 4, record.counts[1] = 12, record.counts[2] = 2;
    record.xMin = 10, record.xMax = 35, record.yMin = 0, record.yMax = 20, record.zMin = -0.5f;
    record.estimates = {{0, 30, 120.5, 0}, {1, 95, 410.25, 3}, {4, 12, 20, 1}};
    record.dwellSeconds = 2.5;
    return record;
}

TEST_F(JobDialogsGuiTest, JobPropertiesListsTheJobAndHidesTheExport)
{
    CJobPropertiesDlg dialog(nullptr, prompt, folders);
    dialog.record = LoadedJob();
    EXPECT_EQ(dialog.GetTitle(), "Job Properties");
    for (const char* label : {"Job Demographics", "Job Extents:", "Job Estimates", "&Close"})
        EXPECT_TRUE(HasLabel(dialog, label)) << label;
    // The export button exists but is never shown; the export test below reaches it by sending its
    // click directly.
    EXPECT_FALSE(dialog.FindWindow(CJobPropertiesDlg::kExportAsFont)->IsShown());
    EXPECT_TRUE(dialog.List(CJobPropertiesDlg::kDemographicsList)->HasFlag(wxLC_NO_HEADER));
    wxListItem column;
    column.SetMask(wxLIST_MASK_TEXT);
    // Only the text is asked for, so GetColumn fills in the header of the fourth column.
    dialog.List(CJobPropertiesDlg::kEstimatesList)->GetColumn(3, column);
    EXPECT_EQ(column.GetText(), "# Pendowns");

    std::string shot;
    const int result = Run(dialog, {[&] {
                                        // The expected rows come from DemographicsRows,
                                        // ExtentsRows and EstimatesRows, so this checks that the
                                        // lists show exactly what those builders give for the
                                        // record.
                                        EXPECT_EQ(Rows(*dialog.List(CJobPropertiesDlg::kDemographicsList)),
                                                  DemographicsRows(dialog.record));
                                        EXPECT_EQ(Rows(*dialog.List(CJobPropertiesDlg::kExtentsList)),
                                                  ExtentsRows(dialog.record));
                                        EXPECT_EQ(Rows(*dialog.List(CJobPropertiesDlg::kEstimatesList)),
                                                  EstimatesRows(dialog.record));
                                    },
                                    [&] { shot = Screenshot(dialog, "job-properties.png"); },
                                    [&] { Click(dialog, wxID_OK); }});
    EXPECT_EQ(result, wxID_OK);
    EXPECT_FALSE(shot.empty());
    // After OK the estimates list still holds its rows, the totals row last.
    EXPECT_EQ(Rows(*dialog.List(CJobPropertiesDlg::kEstimatesList)).back(),
              (std::vector<std::string>{"Totals for 2 tools", " 550.750", "00:02:19", "4"}));
}

TEST_F(JobDialogsGuiTest, JobPropertiesColumnsHoldTheirWholeTexts)
{
    // Large values and long labels: each cell's text fits its column, and the columns fit their list.
    CJobPropertiesDlg dialog(nullptr, prompt, folders);
    dialog.record = LoadedJob();
    dialog.record.counts[4] = 1234567;
    dialog.record.xMin = -12345.5f, dialog.record.xMax = 110000.25f, dialog.record.yMax = 98765.125f;
    dialog.record.estimates = {{0, 3000, 1234567.5, 0}, {1, 86399, 7654321.25, 123456}, {12, 5, 20, 1}};
    const int result = Run(dialog, {[&] {
                                        for (int id : {CJobPropertiesDlg::kDemographicsList,
                                                       CJobPropertiesDlg::kExtentsList,
                                                       CJobPropertiesDlg::kEstimatesList}) {
                                            wxListCtrl& list = *dialog.List(id);
                                            int columns = 0;
                                            for (int c = 0; c < list.GetColumnCount(); ++c) {
                                                columns += list.GetColumnWidth(c);
                                                for (long item = 0; item < list.GetItemCount(); ++item) {
                                                    const wxString text = list.GetItemText(item, c);
                                                    // Strictly wider than the text's extent, so every
                                                    // cell keeps some margin.
                                                    EXPECT_GT(list.GetColumnWidth(c), list.GetTextExtent(text).x)
                                                        << id << ": " << text;
                                                }
                                            }
                                            // The columns together may take no more than the
                                            // list's client width.
                                            EXPECT_LE(columns, list.GetClientSize().x) << id;
                                        }
                                    },
                                    [&] { Screenshot(dialog, "job-properties-large.png"); },
                                    [&] { Click(dialog, wxID_OK); }});
    EXPECT_EQ(result, wxID_OK);
}

TEST_F(JobDialogsGuiTest, ExportAsFontAsksForTheFolderAndCharacterAndRemembersTheFolder)
{
    // The export reads the project file named in projectFile.
    WriteBytes(folder / "project.qva", "[HPGL]\r\nXYResolution=40\r\n");
    CJobPropertiesDlg dialog(nullptr, prompt, folders);
    dialog.record.xMin = 0, dialog.record.xMax = 1.5f, dialog.record.yMax = 2;
    dialog.projectFile = folder / "project.qva";
    // The remembered font folder is static, so it is cleared to keep earlier tests from presetting
    // the first run.
    CJobPropertiesDlg::LastFontFolder().clear();
    std::vector<std::string> presets;
    // Replaces showing Font Information: the runner records the folder the dialog was preset with,
    // fills in the folder and character, and returns ok as if OK or Cancel had been pressed.
    auto answer = [&](const std::string& fontFolder, const std::string& character, bool ok) {
        dialog.SetFontInfoRunner([&presets, fontFolder, character, ok](CFontInfoDlg& info) {
            presets.push_back(info.fontFolder);
            info.fontFolder = fontFolder;
            info.character = character;
            return ok;
        });
    };
    answer(folder.Path(), "A", false);
    Click(dialog, CJobPropertiesDlg::kExportAsFont);
    EXPECT_FALSE(std::filesystem::exists(folder / "metrics.fm")) << "Cancel ends the export";
    answer(folder.Path(), "", true);
    Click(dialog, CJobPropertiesDlg::kExportAsFont);
    // An empty character stops the export with a single prompt.
    EXPECT_EQ(prompt.texts, std::vector<std::string>{"You must specify a font dir AND a character"});
    answer(folder.Path(), "A", true);
    Click(dialog, CJobPropertiesDlg::kExportAsFont);
    EXPECT_NE(ReadBytes(folder / "metrics.fm").find("65 = 0,60,500,0,60,80,0"), std::string::npos);
    answer(folder.Path(), "B", true);
    Click(dialog, CJobPropertiesDlg::kExportAsFont);
    // Only the one export that got through sets the remembered folder: the cancelled and refused
    // runs leave the next preset empty, and so does the first run, which starts with no folder.
    EXPECT_EQ(presets, (std::vector<std::string>{"", "", "", folder.Path()}));
    EXPECT_EQ(prompt.texts.size(), 1u);
}

TEST_F(JobDialogsGuiTest, FontInformationChoosesItsFolderWithThePicker)
{
    CFontInfoDlg dialog(nullptr, folders);
    EXPECT_EQ(dialog.GetTitle(), "Font Information");
    // The folder field cannot be typed into; only the picker fills it.
    EXPECT_FALSE(dialog.Edit(CFontInfoDlg::kFolderEdit)->IsEnabled());
    for (const char* label : {"Font Folder:", "...", "Character: ", "OK", "Cancel"})
        EXPECT_TRUE(HasLabel(dialog, label)) << label;
    // The controls start from the dialog's fields; the character is then typed and Browse clicked
    // with no OK, yet character reads "Q" below, so Browse reads the controls back into the
    // fields.
    dialog.TransferDataToWindow();
    dialog.Edit(CFontInfoDlg::kCharacterEdit)->ChangeValue("Q");
    folders.answer = {true, folder.Path()};
    Click(dialog, CFontInfoDlg::kBrowseButton);
    // Started at the root, whose name ends in a separator, the chosen folder gets one too.
    EXPECT_EQ(dialog.Edit(CFontInfoDlg::kFolderEdit)->GetValue().utf8_string(), folder.Path() + "/");
    EXPECT_EQ(dialog.character, "Q");
    // A picker that is cancelled gives no folder.
    folders.answer = {false, std::nullopt};
    Click(dialog, CFontInfoDlg::kBrowseButton);
    EXPECT_EQ(dialog.fontFolder, folder.Path() + "/") << "Cancel keeps the folder";
    EXPECT_EQ(folders.titles, (std::vector<std::string>{"Please select the Font Folder", "Please select the Font Folder"}));
    EXPECT_EQ(folders.starts.at(0), "/") << "no folder yet: the picker starts at the root";
    // The second pick starts at the chosen folder without the separator the field shows after it.
    EXPECT_EQ(folders.starts.at(1), folder.Path());
}

}  // namespace
