// The main window's job-sheet commands with the application in the test process: their enabling, Print... with
// the texts of Job Information on the printed sheet, Print without it, the printer's set-up kept for the next
// print, the print preview and its end, and Job Properties of a loaded job. Sheets print through the PostScript
// printer into files; the modal dialogs are run by the test.

#include "PathScopeAppFixture.h"

#include "CJobInfoDlg.h"
#include "CJobPropertiesDlg.h"
#include "CJobSheetPreviewFrame.h"
#include "CPreviewReBar.h"

#include <Registry.h>

#include <gtest/gtest.h>
#include <wx/generic/printps.h>
#include <wx/listctrl.h>

#include <filesystem>

namespace {

using namespace pathscope_ids;

constexpr const char* kJobWithAnErrorOnLine3 = "M90\r\nG00 X0 Y0\r\nG01 X1 Q2\r\nG01 X2 Y2\r\nM02\r\n";

// The Job Information fields in the order the sheet's 17 texts take them: author, drills, notes, thickness,
// tool 1, tool 10, tools 2 to 9, material type, X,Y.
constexpr int kSheetOrderFields[] = {1051, 1049, 1050, 1055, 1037, 1038, 1048, 1039, 1041,
                                     1042, 1043, 1044, 1045, 1046, 1047, 1035, 1036};

// Each field gets its own text, "F" plus its id (1051 gives "F1051"), so any text found on the
// sheet or in the scene names the field it came from; the Job Information hook appends fieldSuffix
// to it.
std::string FieldText(int id)
{
    return "F" + std::to_string(id);
}

using Rows = std::vector<std::vector<std::string>>;

// Copies a list control into plain strings, one vector per item with one entry per column in
// column order, so a dialog's lists can be checked after the dialog is gone; an empty list gives
// no rows.
Rows ListRows(const wxListCtrl& list)
{
    Rows rows;
    for (long item = 0; item < list.GetItemCount(); ++item) {
        std::vector<std::string> row;
        for (int column = 0; column < list.GetColumnCount(); ++column)
            row.push_back(list.GetItemText(item, column).utf8_string());
        rows.push_back(row);
    }
    return rows;
}

class MainFrameJobSheetGuiTest : public PathScopeAppFixture {
protected:
    // One call to the print service: whether it asked for the printer, the paper id in the
    // caller's data at that moment, and the PostScript bytes read back from the file.
    struct Printed {
        bool prompt = false;
        wxPaperSize paper = wxPAPER_NONE;
        std::string postScript;
    };

    // The hooks read the fixture's fields only when they are called, so a test changes their
    // behaviour by setting jobInfoAnswer, fieldSuffix, setUpPaper or onJobProperties between
    // commands.
    void SetUp() override
    {
        PathScopeAppFixture::SetUp();
        adjustServices = [this](CMainFrameServices& services) {
            // Loads the dialog's data into its controls, overwrites every field, then transfers
            // back, so the dialog's data hold the test's texts whatever answer is returned; the
            // count shows whether a command asked for Job Information at all.
            services.jobSheet.runJobInfo = [this](CJobInfoDlg& dialog) {
                ++jobInfoRuns;
                dialog.TransferDataToWindow();
                for (int id : kSheetOrderFields)
                    dialog.Field(id)->SetValue(wxString::FromUTF8(FieldText(id) + fieldSuffix));
                dialog.TransferDataFromWindow();
                return jobInfoAnswer;
            };
            // Keeps the prompt flag the frame passes, so a test can tell a print that would ask
            // for the printer from one that would not.
            services.jobSheet.print = [this](wxWindow&, wxPrintout& printout, wxPrintDialogData& data, bool prompt) {
                return PrintToFile(printout, data, prompt);
            };
            // With setUpPaper left at wxPAPER_NONE the set-up counts as cancelled and the data
            // stay untouched; otherwise the paper goes into the frame's own data, which the next
            // print is expected to carry.
            services.jobSheet.pageSetup = [this](wxWindow&, wxPrintDialogData& data) {
                if (setUpPaper == wxPAPER_NONE)
                    return false;
                data.GetPrintData().SetPaperId(setUpPaper);
                return true;
            };
            // Without onJobProperties the dialog is neither filled nor shown, so such a test
            // records nothing from it.
            services.jobSheet.runJobProperties = [this](CJobPropertiesDlg& dialog) {
                if (onJobProperties)
                    onJobProperties(dialog);
            };
        };
    }

    // The parent folders are created first so nested names such as "dnc/sub/part.nc" can be
    // written; the start counts only if the app starts and the job finishes loading.
    bool StartWith(const std::string& text, const std::string& name = "job.nc")
    {
        std::filesystem::create_directories(std::filesystem::path(folder / name).parent_path());
        jobPath = WriteJob(name, text);
        return StartApp({jobPath}) && WaitForJob();
    }

    // Prints as the printer would, without its dialog, into a PostScript file at 600 dpi.
    bool PrintToFile(wxPrintout& printout, wxPrintDialogData& data, bool prompt)
    {
        // The name counts the sheets so far (sheet0.ps, sheet1.ps, ...), so each print keeps its
        // own file.
        const std::string path = folder / ("sheet" + std::to_string(printed.size()) + ".ps");
        // Only this copy is switched to file output, so the paper recorded below is the one the
        // frame itself set.
        wxPrintData file = data.GetPrintData();
        file.SetPrintMode(wxPRINT_MODE_FILE);
        file.SetFilename(path);
        file.SetQuality(600);
        bool ok = false;
        {
            // The file is complete once the printer is gone.
            wxPrintDialogData fileData(data);
            fileData.SetPrintData(file);
            wxPostScriptPrinter printer(&fileData);
            // Passing false skips the printer's dialog, which the test could not answer.
            ok = printer.Print(nullptr, &printout, false);
        }
        // The file is read only after the printer's scope has closed, when its output is complete.
        printed.push_back({prompt, data.GetPrintData().GetPaperId(), ReadBytes(path)});
        return ok;
    }

    static bool HasRow(const std::string& postScript, const std::string& row)
    {
        // PostScript draws a text as a string in parentheses, so this matches only a row drawn as
        // one whole string, such as "(   Material: F1035)".
        return postScript.find("(" + row + ")") != std::string::npos;
    }
    // wx's PostScript draws a picture with this operator after its prolog; the sheet's only picture is the view's.
    static bool HasPicture(const std::string& postScript)
    {
        // The search starts after the prolog so the operator's own definition there is not counted
        // as a picture.
        const std::size_t body = postScript.find("%%EndProlog");
        return body != std::string::npos && postScript.find("colorimage", body) != std::string::npos;
    }

    std::string jobPath;
    int jobInfoRuns = 0;
    bool jobInfoAnswer = true;
    std::string fieldSuffix;
    std::vector<Printed> printed;
    wxPaperSize setUpPaper = wxPAPER_NONE;
    std::function<void(CJobPropertiesDlg&)> onJobProperties;
};

TEST_F(MainFrameJobSheetGuiTest, PrintCopiesTheJobInformationOntoTheSheet)
{
    ASSERT_TRUE(StartWith(kJob));
    for (int id : {kPrint, kPrintPreview, kPrintView, kProperties})
        EXPECT_TRUE(Frame().IsCommandEnabled(id)) << id;

    Frame().RunCommand(kPrint);
    ASSERT_EQ(jobInfoRuns, 1);
    CRenderScene& scene = Render().Scene();
    // Index i of the scene's texts must hold the field at index i of kSheetOrderFields, so index 0
    // holds "F1051" and index 15 "F1035".
    for (int i = 0; i < CRenderScene::kJobInformationCount; ++i)
        EXPECT_EQ(scene.JobInformation(i), FieldText(kSheetOrderFields[i])) << CRenderScene::JobInformationNames()[i];
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_TRUE(printed[0].prompt) << "Print... asks for the printer";
    const std::string& sheet = printed[0].postScript;
    EXPECT_TRUE(HasPicture(sheet)) << "the view as it shows";
    EXPECT_TRUE(HasRow(sheet, jobPath));
    EXPECT_TRUE(HasRow(sheet, "   Material: F1035"));
    EXPECT_TRUE(HasRow(sheet, "  Thickness: F1037"));
    EXPECT_TRUE(HasRow(sheet, "        X,Y: F1036"));
    // Tool rows set three columns side by side, each value followed by ten spaces.
    const std::string pad(10, ' ');
    EXPECT_TRUE(HasRow(sheet, "     Tool 1: F1038" + pad + "   Tool 5: F1043" + pad + "   Tool  9: F1047" + pad));
    EXPECT_TRUE(HasRow(sheet, "     Tool 2: F1039" + pad + "   Tool 6: F1044" + pad + "   Tool 10: F1048" + pad));
    EXPECT_TRUE(HasRow(sheet, "     Tool 4: F1042" + pad + "   Tool 8: F1046" + pad + "   Drill 2: F1050" + pad));
    EXPECT_TRUE(HasRow(sheet, "     Author: F1051"));
    EXPECT_TRUE(HasRow(sheet, "      Notes: F1055"));

    // Cancel leaves the texts and prints nothing.
    jobInfoAnswer = false;
    // With the suffix the hook writes "F1051x"; the first text staying "F1051" shows a cancelled
    // dialog's values are not taken.
    fieldSuffix = "x";
    Frame().RunCommand(kPrint);
    EXPECT_EQ(jobInfoRuns, 2);
    EXPECT_EQ(scene.JobInformation(0), "F1051");
    EXPECT_EQ(printed.size(), 1u);

    // The view's print asks for no job information and prints what the scene holds, on the paper set up.
    setUpPaper = wxPAPER_A4;
    // The set-up runs before the view's print so that print must pick up the A4 paper from the
    // frame's data.
    Frame().RunCommand(wxID_PRINT_SETUP);
    Frame().RunCommand(kPrintView);
    EXPECT_EQ(jobInfoRuns, 2);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_TRUE(printed[1].prompt);
    EXPECT_EQ(printed[1].paper, wxPAPER_A4);
    EXPECT_TRUE(HasRow(printed[1].postScript, "   Material: F1035"));
    EXPECT_TRUE(HasPicture(printed[1].postScript));
}

TEST_F(MainFrameJobSheetGuiTest, TheBarcodeNamesTheJobInsideWorkHostsDncFolder)
{
    const std::string dnc = folder / "dnc";
    platform::HKEY key = nullptr;
    ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, "Software\\Quorvanta\\WorkHost\\DNC", &key),
              platform::ERROR_SUCCESS);
    // The size counts the terminating null of the path string.
    platform::RegSetValueEx(key, "Path", platform::REG_SZ, dnc.c_str(), dnc.size() + 1);
    platform::RegCloseKey(key);
    ASSERT_TRUE(StartWith(kJob, "dnc/sub/part.nc"));
    App().Profile().WriteProfileInt(pathscope_profile::kSettings, "BarcodeType", 2);

    Frame().RunCommand(kPrintView);
    ASSERT_EQ(printed.size(), 1u);
    // The expected text is the job's path below the DNC folder in upper case: "dnc/sub/part.nc"
    // gives "SUB/PART.NC".
    EXPECT_TRUE(HasRow(printed[0].postScript, "SUB/PART.NC")) << "the text under the PDF417 symbol";
}

TEST_F(MainFrameJobSheetGuiTest, WithoutAJobPrintGivesASheetWithoutThePicture)
{
    // Without a job only Print is expected to be enabled; the sheet still carries the Job
    // Information texts.
    ASSERT_TRUE(StartApp({}));
    for (int id : {kPrintPreview, kPrintView, kProperties})
        EXPECT_FALSE(Frame().IsCommandEnabled(id)) << id;
    EXPECT_TRUE(Frame().IsCommandEnabled(kPrint));
    Frame().RunCommand(kPrint);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_FALSE(HasPicture(printed[0].postScript)) << "nothing drawn yet, so nothing taken from the view";
    EXPECT_TRUE(HasRow(printed[0].postScript, "     Author: F1051"));

    // Job Properties stays closed, however the command comes.
    bool shown = false;
    // A hook is set so that a dialog shown by the command would be noticed.
    onJobProperties = [&shown](CJobPropertiesDlg&) { shown = true; };
    Frame().RunCommand(kProperties);
    EXPECT_FALSE(shown);
}

TEST_F(MainFrameJobSheetGuiTest, APreviewThatEndsHidesTheErrorList)
{
    ASSERT_TRUE(StartWith(kJobWithAnErrorOnLine3));
    // Validation shows the error band, which the preview's end is expected to hide.
    Frame().RunCommand(kValidate);
    ASSERT_TRUE(Frame().ReBar().ErrorBandShown());

    jobInfoAnswer = false;
    Frame().RunCommand(kPrintPreview);
    // Answering Cancel in Job Information must leave no preview frame behind.
    EXPECT_EQ(Frame().JobSheet().PreviewFrame(), nullptr) << "cancelled in Job Information";

    jobInfoAnswer = true;
    Frame().RunCommand(kPrintPreview);
    EXPECT_EQ(Render().Scene().JobInformation(15), "F1035");
    CJobSheetPreviewFrame* preview = Frame().JobSheet().PreviewFrame();
    ASSERT_NE(preview, nullptr);
    // The window is shown asynchronously, so the loop is pumped until it appears before the
    // screenshot.
    ASSERT_TRUE(loop->PumpUntil([&] { return preview->IsShownOnScreen(); }));
    EXPECT_FALSE(Screenshot(*preview, "main-window-print-preview.png").empty());
    EXPECT_TRUE(Frame().ReBar().ErrorBandShown()) << "only the preview's end hides it";
    EXPECT_TRUE(printed.empty()) << "a preview prints nothing";

    preview->Close(true);
    // The frame releases its preview pointer only once the close has gone through the event loop.
    ASSERT_TRUE(loop->PumpUntil([&] { return Frame().JobSheet().PreviewFrame() == nullptr; }));
    EXPECT_FALSE(Frame().ReBar().ErrorBandShown());
    EXPECT_TRUE(Frame().IsEnabled()) << "the window takes input again";
}

TEST_F(MainFrameJobSheetGuiTest, PropertiesShowTheLoadedJob)
{
    ASSERT_TRUE(StartWith(kJob));
    Rows demographics, extents, estimates;
    std::string projectOfDialog;
    // Everything is read inside the hook, while the dialog still exists.
    onJobProperties = [&](CJobPropertiesDlg& dialog) {
        dialog.TransferDataToWindow();
        demographics = ListRows(*dialog.List(CJobPropertiesDlg::kDemographicsList));
        extents = ListRows(*dialog.List(CJobPropertiesDlg::kExtentsList));
        estimates = ListRows(*dialog.List(CJobPropertiesDlg::kEstimatesList));
        projectOfDialog = dialog.projectFile;
        dialog.Show();
        Screenshot(dialog, "job-properties-of-a-job.png");
        dialog.Hide();
    };
    Frame().RunCommand(kProperties);
    ASSERT_GE(demographics.size(), 3u);
    EXPECT_EQ(demographics[0], (std::vector<std::string>{"Slew Moves", "2"}));
    EXPECT_EQ(demographics[1], (std::vector<std::string>{"Lines", "3"}));
    ASSERT_FALSE(extents.empty());
    EXPECT_EQ(extents[0], (std::vector<std::string>{"X Axis", "   0.000", "  90.000"}));
    // The totals row leaves the first value column empty and gives only the width.
    EXPECT_EQ(extents[3], (std::vector<std::string>{"Total Width", "", "  90.000"}));
    ASSERT_FALSE(estimates.empty());
    EXPECT_EQ(estimates.front()[0], "Dwell Time");
    // rfind with start 0 matches only at position 0, so this checks that the last row begins with
    // "Totals for ".
    EXPECT_EQ(estimates.back()[0].rfind("Totals for ", 0), 0u);
    EXPECT_EQ(projectOfDialog, projectFile);
}

}  // namespace
