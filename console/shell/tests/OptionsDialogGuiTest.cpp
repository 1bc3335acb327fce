// The Options sheet on the screen, driven through its controls inside its own modal loop: the unit choice and
// its changed flag, the path rows with an emptied path, a path page never shown, the Directories page and
// its registry keys, the sheet without a user, the file list and a screenshot of every page.

#include "IPageServices.h"
#include "NDirectoriesPage.h"
#include "NFileListDialog.h"
#include "NPanelPathsDlg.h"
#include "NPreferencesDlg.h"
#include "NRegistryKey.h"
#include "NUnitPreferenceDlg.h"
#include "NUnitTable.h"
#include "ScriptedPrompt.h"

#include "TempRegistryHome.h"
#include "OwnerFrameFixture.h"
#include "MachineLoad.h"

#include <wx/bookctrl.h>
#include "WxBookTabs.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

namespace ZEL {
namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

// SetSelection alone raises no wxEVT_LISTBOX, so the event is built and sent by hand. It carries
// the index and row text that a real click would, so the page's handlers react as they would to
// the user.
void Choose(wxListBox& list, int index)
{
    list.SetSelection(index);
    wxCommandEvent event(wxEVT_LISTBOX, list.GetId());
    event.SetEventObject(&list);
    event.SetInt(index);
    event.SetString(list.GetString(static_cast<unsigned>(index)));
    list.ProcessWindowEvent(event);
}

// The command event starts at the button and climbs through its parents, so handlers bound on the
// page or the dialog receive it. When the id is not found, ASSERT_NE ends only this helper and the
// test goes on.
void Click(wxWindow& dialog, int id)
{
    wxWindow* button = dialog.FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

// Copies the rows in display order as UTF-8, so they compare directly against Strings.
std::vector<std::string> Rows(const wxListBox& list)
{
    Strings rows;
    for (unsigned i = 0; i < list.GetCount(); ++i)
        rows.push_back(list.GetString(i).utf8_string());
    return rows;
}

class OptionsDialogGuiTest : public test::OwnerFrameFixture {
protected:
    // The file chooser records every request it gets and answers with chosenFile, and the folder
    // chooser answers with chosenFolder. A test sets these before it clicks a Browse button.
    NPreferencesDlg::Services Services()
    {
        return {units, prompt, [this](wxWindow*, const FileDialogRequest& request) {
                    fileRequests.push_back(request);
                    return chosenFile;
                },
                [this](wxWindow*) { return chosenFolder; }};
    }

    // `act` runs inside the dialog's loop every 10 ms until it returns true; a dialog still open after the
    // limit is cancelled, so that a failing test cannot hang.
    int Run(wxDialog& dialog, std::function<bool()> act)
    {
        wxTimer timer;
        const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(20s);
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            // The timer starts before ShowModal enters its loop and keeps ticking after EndModal
            // until Run returns. Ticks outside the modal loop do nothing, so act only ever sees an
            // open dialog.
            if (!dialog.IsModal())
                return;
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the dialog was still open";
                dialog.EndModal(wxID_CANCEL);
            } else if (act()) {
                timer.Stop();
            }
        });
        timer.Start(10);
        // Returns the code EndModal was given: the id of the button that act clicked, or
        // wxID_CANCEL when the limit ran out.
        return dialog.ShowModal();
    }

    // Declared first, so it is constructed before and destroyed after the table, the prompt and
    // the rest.
    TempRegistryHome home;
    NUnitTable units;
    platform::ScriptedPrompt prompt;
    // Every request passed to the file chooser, in order, kept for the checks made after the
    // dialog closes.
    std::vector<FileDialogRequest> fileRequests;
    std::optional<std::string> chosenFile;
    std::optional<std::string> chosenFolder;
};

TEST_F(OptionsDialogGuiTest, OnlyTheTimeGroupChangedToMinutesSetsTheFlag)
{
    // Two dialogs in turn share one unit table. The first is closed with OK and nothing touched;
    // the second is closed after Minutes is chosen, so only the second may report a change.
    for (const bool change : {false, true}) {
        NPreferencesDlg dialog("Options", owner, Services());
        dialog.SetLockTool(true);
        const int result = Run(dialog, [&] {
            EXPECT_EQ(dialog.GetBookCtrl()->GetSelection(), NPreferencesDlg::kUnits);
            NUnitPreferenceDlg& page = dialog.GetUnitsPage();
            if (change) {
                // Position 4 in the group list is the Time group. Choosing it refills the unit
                // list and selects row 0, the current preferred unit.
                Choose(*page.GetTypeList(), 4);
                EXPECT_EQ(Rows(*page.GetUnitList()), (Strings{"Milliseconds", "Seconds", "Minutes"}));
                EXPECT_EQ(page.GetUnitList()->GetSelection(), 0);
                Choose(*page.GetUnitList(), 2);
            }
            Click(dialog, wxID_OK);
            return true;
        });
        EXPECT_EQ(result, wxID_OK);
        EXPECT_EQ(dialog.HaveUnitsChanged(), change);
        // The lock-tool setting made before the dialog opened is still there after OK.
        EXPECT_TRUE(dialog.GetLockTool());
    }
    // The table is addressed by its own group number, 7 for the group shown at position 4, and it
    // now holds the id of the Minutes row.
    EXPECT_EQ(units.GroupPreferredUnit(7), 1026);
}

TEST_F(OptionsDialogGuiTest, AnEmptiedPathIsStoredNotAssignedAndAPageNeverShownKeepsItsLists)
{
    NPreferencesDlg dialog("Options", owner, Services());
    dialog.SetUser("bob");
    dialog.SetDialogPaths({"Tool Change Dialog", "Set Surface Dialog"}, {"/p/tool.pdk", "/p/surface.pdk"});
    dialog.SetPanelPaths({"Viewed Job", "Preloaded Job"}, {"/p/viewed.pdk", "<Not Assigned>"});
    const int result = Run(dialog, [&] {
        dialog.GetBookCtrl()->SetSelection(NPreferencesDlg::kDialogPaths);
        NPanelPathsDlg& page = dialog.GetDialogPathsPage();
        // The lists were given with Tool Change first, yet the shown page lists its rows sorted by
        // name.
        EXPECT_EQ(Rows(*page.GetRowList()),
                  (Strings{"Set Surface Dialog = /p/surface.pdk", "Tool Change Dialog = /p/tool.pdk"}));
        // GTK selects a list's first row when the list takes the focus; the fields follow the selection.
        EXPECT_EQ(page.GetPathField()->IsEnabled(), page.GetRowList()->GetSelection() != wxNOT_FOUND);
        // After sorting, row 1 is Tool Change Dialog.
        Choose(*page.GetRowList(), 1);
        EXPECT_TRUE(page.GetPathField()->IsEnabled());
        EXPECT_EQ(page.GetPathField()->GetValue(), "/p/tool.pdk");
        // Emptying the field and taking it stores "<Not Assigned>" for that row, as the paths read
        // after OK show.
        page.GetPathField()->SetValue("");
        page.TakePathField();  // as when it loses the focus
        // Row 0, Set Surface Dialog, is browsed next. The request starts at its current file and
        // folder, and the chosen /p/other.pdk replaces that path.
        Choose(*page.GetRowList(), 0);
        chosenFile = "/p/other.pdk";
        Click(page, NPanelPathsDlg::kBrowse);
        Click(dialog, wxID_OK);
        return true;
    });
    ASSERT_EQ(result, wxID_OK);
    // After OK the names and paths come back in sorted row order: Set Surface has the browsed file
    // and Tool Change has the emptied path.
    EXPECT_EQ(dialog.GetDialogPathsPage().GetNames(), (Strings{"Set Surface Dialog", "Tool Change Dialog"}));
    EXPECT_EQ(dialog.GetDialogPathsPage().GetPaths(), (Strings{"/p/other.pdk", "<Not Assigned>"}));
    ASSERT_EQ(fileRequests.size(), 1u);
    EXPECT_EQ(fileRequests[0].initialFileName, "/p/surface.pdk");
    EXPECT_EQ(fileRequests[0].initialFolder, "/p");
    EXPECT_TRUE(fileRequests[0].panelFile);
    // This page was never selected, so its lists come back in the order they were given, not
    // sorted.
    EXPECT_EQ(dialog.GetPanelPathsPage().GetNames(), (Strings{"Viewed Job", "Preloaded Job"})) << "never shown";
    EXPECT_EQ(dialog.GetPanelPathsPage().GetPaths(), (Strings{"/p/viewed.pdk", "<Not Assigned>"}));
}

TEST_F(OptionsDialogGuiTest, DirectoriesOpenOnImagesAndTheLastFolderRemovedLeavesNoPathSubkeys)
{
    // One Images folder exists for bob before the dialog opens.
    NRegistryKey(NRegistryKey("Panel Manager\\bob\\Images"), "Path 1").SetString("Name", "/pictures");
    NPreferencesDlg dialog("Options", owner, Services());
    dialog.SetUser("bob");
    // The two removal confirmations are answered in order: No to the first and Yes to the second.
    prompt.Script(platform::IDNO);
    prompt.Script(platform::IDYES);
    const int result = Run(dialog, [&] {
        dialog.GetBookCtrl()->SetSelection(NPreferencesDlg::kDirectories);
        NDirectoriesPage& page = dialog.GetDirectoriesPage();
        EXPECT_EQ(page.GetCategoryList()->GetStringSelection(), "Images");
        EXPECT_EQ(Rows(*page.GetFolderList()), (Strings{"/pictures"}));
        // Remove stays disabled until a folder row is selected, and it is disabled again once the
        // list is empty.
        EXPECT_FALSE(page.GetRemoveButton()->IsEnabled());
        Choose(*page.GetFolderList(), 0);
        EXPECT_TRUE(page.GetRemoveButton()->IsEnabled());
        Click(page, NDirectoriesPage::kRemove);
        EXPECT_EQ(page.GetFolderList()->GetCount(), 1u) << "answered No";
        Click(page, NDirectoriesPage::kRemove);
        EXPECT_EQ(page.GetFolderList()->GetCount(), 0u);
        EXPECT_FALSE(page.GetRemoveButton()->IsEnabled());
        Click(dialog, wxID_OK);
        return true;
    });
    ASSERT_EQ(result, wxID_OK);
    const auto shown = prompt.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "This will remove /pictures.\nAre you sure you want to remove /pictures ?");
    EXPECT_EQ(shown[0].style, platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2);
    Strings subkeys;
    // After OK the Images key has no Path subkeys, because its only folder is gone.
    NRegistryKey("Panel Manager\\bob\\Images").EnumSubKeys(subkeys);
    EXPECT_TRUE(subkeys.empty());
}

TEST_F(OptionsDialogGuiTest, WithoutAUserThePathPagesAndDirectoriesAreEmptyAndDisabled)
{
    NPreferencesDlg dialog("Options", owner, Services());
    dialog.SetUser("");
    const int result = Run(dialog, [&] {
        dialog.GetBookCtrl()->SetSelection(NPreferencesDlg::kDialogPaths);
        EXPECT_FALSE(dialog.GetDialogPathsPage().IsEnabled());
        EXPECT_EQ(dialog.GetDialogPathsPage().GetRowList()->GetCount(), 0u);
        dialog.GetBookCtrl()->SetSelection(NPreferencesDlg::kDirectories);
        EXPECT_FALSE(dialog.GetDirectoriesPage().IsEnabled());
        EXPECT_EQ(dialog.GetDirectoriesPage().GetFolderList()->GetCount(), 0u);
        Click(dialog, wxID_OK);
        return true;
    });
    ASSERT_EQ(result, wxID_OK);
    NRegistryKey manager("Panel Manager");
    Strings subkeys;
    manager.EnumSubKeys(subkeys);
    EXPECT_TRUE(subkeys.empty()) << "nothing written beside the users";
}

// Every tab is on the screen at once: none waits behind a scroll arrow.
TEST_F(OptionsDialogGuiTest, TheSheetShowsAllItsTabs)
{
    NPreferencesDlg dialog("Options", owner, Services());
    dialog.SetUser("bob");
    wxBookCtrlBase& book = *dialog.GetBookCtrl();
    // There are six pages, matching the six screenshot names used below.
    ASSERT_EQ(book.GetPageCount(), 6u);
    std::vector<std::size_t> hidden;
    Run(dialog, [&] {
        // The row is laid out once the sheet is on the screen: its first tab shows then.
        if (!dialog.IsShownOnScreen() || !platform::IsTabShown(book, 0))
            return false;
        for (std::size_t page = 0; page < book.GetPageCount(); ++page)
            if (!platform::IsTabShown(book, page))
                hidden.push_back(page);
        Click(dialog, wxID_CANCEL);
        return true;
    });
    // The message is streamed only when the expectation fails, which means hidden holds at least
    // one page, so front() is read only then.
    EXPECT_TRUE(hidden.empty()) << hidden.size() << " tabs hidden, the first of them page " << hidden.front();
}

TEST_F(OptionsDialogGuiTest, ScreenshotsOfEveryPage)
{
    NPreferencesDlg dialog("Options", owner, Services());
    dialog.SetUser("bob");
    dialog.SetDialogPaths({"Tool Change Dialog", "Error Message Dialog"}, {"/p/tool.pdk", "<Not Assigned>"});
    dialog.SetPanelPaths({"Viewed Job"}, {"/p/viewed.pdk"});
    const char* names[] = {"units", "serial-port", "toolbars", "dialog-paths", "panel-paths", "directories"};
    int page = 0;
    int ticks = 0;
    Run(dialog, [&] {
        // Each page waits twenty ticks, about 200 ms at the 10 ms interval, before its shot.
        if (ticks++ < 20)
            return false;  // painted first
        // SaveScreenshot returns a string, and a non-empty one counts as a saved file.
        EXPECT_FALSE(platform::WxTestLoop::SaveScreenshot(dialog, SHELL_TEST_OUTPUT_DIR,
                                                          std::string("options-") + names[page] + ".png")
                         .empty());
        ticks = 0;
        // After the shot of the sixth page, page becomes 6 and the dialog is cancelled instead of
        // turning to another page. The check after Run confirms that all six shots were taken.
        if (++page < 6) {
            dialog.GetBookCtrl()->SetSelection(static_cast<std::size_t>(page));
            return false;
        }
        Click(dialog, wxID_CANCEL);
        return true;
    });
    EXPECT_EQ(page, 6);
}

TEST_F(OptionsDialogGuiTest, TheFileListOffersEachFolderFileAndGivesTheEarlierFolders)
{
    // The test needs CNCSUITE_HOME set; the panels folder below it receives the files.
    const std::filesystem::path root = std::filesystem::path(std::getenv("CNCSUITE_HOME")) / "panels";
    for (const char* folder : {"a", "b"}) {
        std::filesystem::create_directories(root / folder);
        std::ofstream(root / folder / "main.pdk") << "x";
    }
    // An upper-case extension, used to show that the *.pdk filter matches it too.
    std::ofstream(root / "b" / "extra.PDK") << "x";
    NRegistryKey key("Panel Manager\\bob\\Panels");
    NRegistryKey(key, "Path 1").SetString("Name", (root / "a").string());
    NRegistryKey(key, "Path 2").SetString("Name", (root / "b").string());
    // A third folder that is never created, which the dialog names in its note instead of listing.
    NRegistryKey(key, "Path 3").SetString("Name", (root / "not mounted").string());
    NFileListDialog dialog("Panel Manager\\bob\\Panels", "*.pdk", owner);
    EXPECT_EQ(dialog.GetTitle(), "Select");
    ASSERT_NE(dialog.GetUnreadableNote(), nullptr) << "the missing folder is named";
    EXPECT_EQ(dialog.GetUnreadableNote()->GetLabel().utf8_string(),
              "This folder cannot be read:\n" + (root / "not mounted").string() + ": No such file or directory");
    const int result = Run(dialog, [&] {
        // Rows are sorted by file name across folders: extra.PDK from b comes first, then the two
        // main.pdk files.
        EXPECT_EQ(Rows(*dialog.GetFileList()), (Strings{"extra.PDK", "main.pdk", "main.pdk"}));
        // GTK selects a list's first row when the list takes the focus; OK follows the selection.
        EXPECT_EQ(dialog.FindWindow(wxID_OK)->IsEnabled(), dialog.GetFileList()->GetSelection() != wxNOT_FOUND);
        // Row 1 is the first main.pdk, and the path read after OK shows it is folder a's. Of two
        // equal names, the one from the earlier Path key comes first.
        Choose(*dialog.GetFileList(), 1);
        EXPECT_TRUE(dialog.FindWindow(wxID_OK)->IsEnabled());
        Click(dialog, wxID_OK);
        return true;
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.GetPath(), (root / "a" / "main.pdk").string());
}

}  // namespace
}  // namespace ZEL
