/*
 * Checks the picture file pages and the panel path page, each run alone in a sheet by
 * ScriptSheetRunner. It covers which typed names ask for a preview, what the file dialog is asked
 * for on Browse, and what its answer or a cancel leaves in the page. The runner records every
 * preview and every file dialog request and answers the dialogs from fileAnswers. An empty answer
 * cancels the dialog.
 */
#include "NBmpSelectPage.h"
#include "NPanelPathPage.h"
#include "NStateBmpPage.h"

#include "ScriptSheetRunner.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace ZEL {
namespace {

using test::ScriptSheetRunner;

class PicturePagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The remembered folders outlive any page, so they are cleared to keep tests independent;
        // each of the two page types keeps its own.
        NBmpSelectPage::RememberedFolder().clear();
        NStateBmpPage::RememberedFolder().clear();
        // Two names differing only in case, so the case of the extension alone decides the
        // preview.
        test::WriteBytes(folder / "lamp.bmp", "BM");
        test::WriteBytes(folder / "LAMP.BMP", "BM");
    }

    // Runs a sheet of the one page through the script, then presses OK.
    bool Run(NPropertyPage& page, std::function<void(NControlProperties&)> script)
    {
        NControlProperties sheet;
        sheet.AddPage(page, true);
        // The script is captured by reference, which holds because RunModal returns before Run
        // does.
        runner.script = [&](NControlProperties& s) {
            script(s);
            // Every run ends with OK, so the page takes its fields.
            runner.Ok(s);
        };
        return runner.RunModal(sheet);
    }

    test::TempFolder folder;
    ScriptSheetRunner runner;
};

TEST_F(PicturePagesTest, TypingPreviewsOnlyAnExistingNameWithASmallLetterExtension)
{
    struct Case {
        std::string typed;
        bool previewed;
    };
    // Only an existing file whose extension is a lowercase "bmp" is previewed: LAMP.BMP exists but
    // is not, and other.bmp and lamp.bm do not exist.
    const Case cases[] = {
        {folder / "LAMP.BMP", false},
        {folder / "lamp.bmp", true},
        {folder / "other.bmp", false},
        {folder / "lamp.bm", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Fresh pages for each case, so nothing typed before carries over.
        NBmpSelectPage single;
        NStateBmpPage states;
        runner.previews.clear();
        Run(single, [&](NControlProperties& s) { ScriptSheetRunner::Type(s, NBmpSelectPage::kFile, c.typed); });
        Run(states, [&](NControlProperties& s) { ScriptSheetRunner::Type(s, NStateBmpPage::kOffFile, c.typed); });
        if (c.previewed) {
            using Shown = std::vector<std::pair<int, std::string>>;
            // The single page's preview comes first, then the off preview of the state page, each
            // with the typed name.
            EXPECT_EQ(runner.previews, (Shown{{NBmpSelectPage::kPreview, c.typed}, {NStateBmpPage::kOffPreview, c.typed}}));
        } else {
            EXPECT_TRUE(runner.previews.empty());
        }
        EXPECT_EQ(single.fileName, c.typed) << "what was typed is taken on OK all the same";
    }
}

TEST_F(PicturePagesTest, BrowseStartsInTheRememberedFolderOnlyWhenTheEditIsEmpty)
{
    NStateBmpPage first;
    // The dialog's answer becomes the off file, and its folder is remembered for the next Browse.
    runner.fileAnswers = {folder / "lamp.bmp"};
    ASSERT_TRUE(Run(first, [](NControlProperties& s) { ScriptSheetRunner::Press(s, NStateBmpPage::kOffBrowse); }));
    EXPECT_EQ(first.offFileName, folder / "lamp.bmp");
    ASSERT_EQ(runner.fileRequests.size(), 1u);
    const FileDialogRequest& request = runner.fileRequests[0];
    EXPECT_EQ(request.title, "Select");
    EXPECT_EQ(request.filterName, "Bitmap Files (*.bmp)");
    EXPECT_EQ(request.filterPattern, "*.bmp");
    EXPECT_TRUE(request.defaultExtension.empty());
    EXPECT_FALSE(request.panelFile);
    EXPECT_TRUE(request.initialFolder.empty()) << "nothing remembered yet";

    NStateBmpPage second;
    second.offFileName = "C:\\Pictures\\off.bmp";
    // Two empty answers: both dialogs are cancelled.
    runner.fileAnswers = {std::nullopt, std::nullopt};
    Run(second, [](NControlProperties& s) {
        ScriptSheetRunner::Press(s, NStateBmpPage::kOnBrowse);
        ScriptSheetRunner::Press(s, NStateBmpPage::kOffBrowse);
    });
    ASSERT_EQ(runner.fileRequests.size(), 3u);
    // The on edit is empty, so its Browse starts in the folder the first run remembered through
    // the off button.
    EXPECT_EQ(runner.fileRequests[1].initialFolder, folder.Path()) << "the other button's folder, shared";
    EXPECT_EQ(runner.fileRequests[1].initialFileName, "");
    EXPECT_EQ(runner.fileRequests[2].initialFolder, "") << "a filled edit starts at its name";
    EXPECT_EQ(runner.fileRequests[2].initialFileName, "C:\\Pictures\\off.bmp");
    EXPECT_EQ(second.offFileName, "C:\\Pictures\\off.bmp") << "a cancelled dialog changes nothing";

    NBmpSelectPage single;
    Run(single, [](NControlProperties& s) { ScriptSheetRunner::Press(s, NBmpSelectPage::kBrowse); });
    EXPECT_EQ(runner.fileRequests.back().initialFolder, "") << "the single picture page remembers its own";
}

TEST_F(PicturePagesTest, AMissingFileStillShowsItsName)
{
    NBmpSelectPage page;
    page.fileName = folder / "gone.bmp";
    Run(page, [&](NControlProperties& s) {
        // The name is shown even though no file has it.
        EXPECT_EQ(s.GetActivePage().GetFieldText(NBmpSelectPage::kFile), folder / "gone.bmp");
    });
    using Shown = std::vector<std::pair<int, std::string>>;
    EXPECT_EQ(runner.previews, (Shown{{NBmpSelectPage::kPreview, folder / "gone.bmp"}}))
        << "the preview is asked and keeps its placeholder";
}

TEST_F(PicturePagesTest, ThePanelPathIsTakenAsTypedAndBrowseInsistsOnAPanelFile)
{
    NPanelPathPage page;
    page.path = "C:\\Panels\\main.pdk";
    runner.fileAnswers = {std::nullopt};
    // The Browse is cancelled, then a name that does not exist is typed; OK takes it as it is.
    ASSERT_TRUE(Run(page, [&](NControlProperties& s) {
        ScriptSheetRunner::Press(s, NPanelPathPage::kBrowse);
        ScriptSheetRunner::Type(s, NPanelPathPage::kPath, folder / "nowhere.pdk");
    }));
    EXPECT_EQ(page.path, folder / "nowhere.pdk");
    ASSERT_EQ(runner.fileRequests.size(), 1u);
    const FileDialogRequest& request = runner.fileRequests[0];
    EXPECT_TRUE(request.panelFile);
    EXPECT_TRUE(request.mustExist);
    EXPECT_EQ(request.initialFileName, "C:\\Panels\\main.pdk");
    // The start folder is the part of the current path before its last backslash.
    EXPECT_EQ(request.initialFolder, "C:\\Panels");
    EXPECT_EQ(request.filterName, "Control Panels (*.pdk)");
    EXPECT_EQ(request.defaultExtension, "pdk");

    runner.fileAnswers = {folder / "main.pdk"};
    Run(page, [](NControlProperties& s) { ScriptSheetRunner::Press(s, NPanelPathPage::kBrowse); });
    // The start folder now comes from the path the first run left, folder/nowhere.pdk.
    EXPECT_EQ(runner.fileRequests.back().initialFolder, folder.Path());
    EXPECT_EQ(page.path, folder / "main.pdk");
}

}  // namespace
}  // namespace ZEL
