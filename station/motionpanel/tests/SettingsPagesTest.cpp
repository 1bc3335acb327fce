// The main sheet's pages on a temporary store: what each shows, what OK writes and when it writes nothing.
#include "CConfigRegistry.h"
#include "ConnectionStore.h"
#include "MainSheetModel.h"

#include <CJobHistoryDatabase.h>
#include <ScriptedPrompt.h>
#include <TempRegistryHome.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

// The job host's own checks of the files made here.
#include "../../../workhost/CJobQueueDb.h"

namespace motionpanel {
namespace {

namespace fs = std::filesystem;
using Extension = DncPageModel::Extension;

// A folder dialog that records each title it is shown with and answers with its fixed folder; with
// no answer it reports the dialog as cancelled.
class FolderDialog final : public IFolderDialog {
public:
    explicit FolderDialog(std::optional<std::string> answer) : m_answer(std::move(answer)) {}
    Choice Show(const std::string& title, const std::string&) override
    {
        titles.push_back(title);
        // The first field says whether a folder was chosen, and it is true exactly when an answer
        // was given.
        return {m_answer.has_value(), m_answer};
    }
    std::vector<std::string> titles;

private:
    std::optional<std::string> m_answer;
};

// A file dialog that records every request and returns its fixed answer; nullopt means no file was
// chosen.
class FileDialog final : public IFileOpenDialog {
public:
    explicit FileDialog(std::optional<std::string> answer) : m_answer(std::move(answer)) {}
    std::optional<std::string> Choose(const FileOpenRequest& request) override
    {
        requests.push_back(request);
        return m_answer;
    }
    std::vector<FileOpenRequest> requests;

private:
    std::optional<std::string> m_answer;
};

// A value counts as present when it reads as either a string or a DWORD under HKEY_CURRENT_USER,
// so the checks hold whatever type the page stores.
bool ValueExists(const std::string& path, const std::string& name)
{
    return platform::RegGetString(platform::HKEY_CURRENT_USER, path, name).has_value() ||
           platform::RegGetDword(platform::HKEY_CURRENT_USER, path, name).has_value();
}

TEST(SettingsPagesTest, DncSettingsAreStoredInTheirOwnForm)
{
    struct Case {
        const char* what;
        std::string path, hpgl;
        std::string storedPath, storedHpgl;
    };
    // Extensions are stored in lower case, and a path without a trailing separator gets '/'. A
    // path that already ends in a backslash is stored unchanged.
    const Case cases[] = {
        {"upper case", "/jobs/", "PLT HPGL", "/jobs/", "plt hpgl"},
        {"separator added", "/srv/jobs", "plt", "/srv/jobs/", "plt"},
        {"a Windows separator is kept", "C:\\jobs\\", "plt", "C:\\jobs\\", "plt"},
    };
    for (const Case& c : cases) {
        TempRegistryHome home;
        // Each case gets a fresh TempRegistryHome, so every Ok writes into an empty store.
        MainSheetModel sheet("");
        // The page must be shown before Ok, since Ok writes only pages that were shown.
        sheet.PageShown(MainSheetModel::kDnc);
        sheet.Dnc().SetPath(c.path);
        sheet.Dnc().SetExtensions(Extension::Hpgl, c.hpgl);
        sheet.Dnc().SetExtensions(Extension::Cnc, "TR NC");
        sheet.Ok();
        const CConfigRegistry config;
        std::string path, hpgl, cnc;
        config.GetPath(path);
        config.GetHPGLExtension(hpgl);
        config.GetCNCExtension(cnc);
        EXPECT_EQ(path, c.storedPath) << c.what;
        EXPECT_EQ(hpgl, c.storedHpgl) << c.what;
        EXPECT_EQ(cnc, "tr nc") << c.what;
    }
}

TEST(SettingsPagesTest, AnExtensionWithAPeriodDropsThePagesChangesUntilTheNextOne)
{
    TempRegistryHome home;
    platform::ScriptedPrompt prompt;
    MainSheetModel sheet("");
    sheet.PageShown(MainSheetModel::kDnc);
    sheet.Dnc().SetPath("/jobs/");
    sheet.Dnc().SetExtensions(Extension::Native, "tr .nc");
    // Leaving the field with a period in it shows one error and drops the page's pending changes,
    // so the Ok that follows writes no DNC Path.
    sheet.Dnc().LeaveExtensions(Extension::Native, prompt);
    ASSERT_EQ(prompt.Shown().size(), 1u);
    EXPECT_EQ(prompt.Shown()[0].text.rfind("ERROR: Invalid format for specifying extensions.", 0), 0u);
    sheet.Ok();
    EXPECT_FALSE(ValueExists("Control Panel\\Motionpanel\\DNC", "Path"));

    // Any later change marks the page modified again, and that Ok writes the whole page, including
    // the extension text with its period as typed.
    sheet.Dnc().SetUseTranslator(1);   // a later change writes the page again
    sheet.Ok();
    std::string native;
    CConfigRegistry().GetTarvoExtension(native);
    EXPECT_EQ(native, "tr .nc");
    EXPECT_EQ(CConfigRegistry().GetUseTranslator(), 1);
}

TEST(SettingsPagesTest, TheRefreshIntervalIsShownInSecondsAndStoredInMilliseconds)
{
    struct Case {
        const char* typed;
        int stored;
    };
    // Typed seconds are stored times 1000. "7" gives 7000, "12s" reads its leading 12 and gives
    // 12000, and "x5" has no leading number and gives 0. The over-long number is stored as
    // 2147483000.
    for (const Case& c : {Case{"7", 7000}, Case{"12s", 12000}, Case{"x5", 0}, Case{"99999999999", 2147483000}}) {
        TempRegistryHome home;
        // 2500 ms shows as "2": whole seconds, with the fraction dropped.
        CConfigRegistry().SetFolderloopRefreshTime(2500);
        MainSheetModel sheet("");
        sheet.PageShown(MainSheetModel::kFolderLoop);
        EXPECT_EQ(sheet.FolderLoop().RefreshSeconds(), "2");
        sheet.FolderLoop().SetRefreshSeconds(c.typed);
        sheet.Ok();
        EXPECT_EQ(CConfigRegistry().GetFolderloopRefreshTime(), c.stored) << c.typed;
    }
}

TEST(SettingsPagesTest, OkWritesOnlyThePagesShownAndChanged)
{
    TempRegistryHome home;
    MainSheetModel sheet("");
    // Showing a page alone writes nothing; of the four pages shown, only the folder loop page is
    // changed.
    for (auto page : {MainSheetModel::kGeneral, MainSheetModel::kDnc, MainSheetModel::kTerminal,
                      MainSheetModel::kFolderLoop})
        sheet.PageShown(page);
    sheet.FolderLoop().SetFolder(FolderLoopPageModel::Folder::Inbox, "/in");
    // A file set on a page that was never shown must not reach the store at Ok.
    sheet.JobQueue().SetFile("/never/shown.mdb");   // the page was never shown
    sheet.Ok();
    const std::string rq = "Control Panel\\Motionpanel\\RQ";
    // The folder loop page writes all its values, so the refresh time is present even though only
    // the inbox changed.
    EXPECT_TRUE(ValueExists(rq, "FolderloopRefreshTime"));
    EXPECT_TRUE(ValueExists(rq, "FolderloopInboxDir"));
    for (const char* terminal : {"Quickfeed", "StripComments", "FontName", "FontHeight", "FontColorNormal"})
        EXPECT_FALSE(ValueExists(rq, terminal)) << terminal;
    for (const char* dnc : {"Path", "JobQFile", "ProgRefPath"})
        EXPECT_FALSE(ValueExists("Control Panel\\Motionpanel\\DNC", dnc)) << dnc;
}

TEST(SettingsPagesTest, TerminalSettingsWriteTheFontAndColoursAlsoAfterACancelledDialog)
{
    TempRegistryHome home;
    // Colour slot 2 is the one the Errors colour reads.
    CConfigRegistry().SetFontColor(2, 0x0000FF);
    MainSheetModel sheet("");
    sheet.PageShown(MainSheetModel::kTerminal);
    EXPECT_EQ(sheet.Terminal().ColourOf(TerminalPageModel::kErrors), 0x0000FF);
    // Closing the colour dialog without a choice still marks the page modified, so Ok writes the
    // terminal values.
    sheet.Terminal().ColourDialogClosed(TerminalPageModel::kNonPrint, std::nullopt);
    EXPECT_TRUE(sheet.Terminal().Modified());
    // A bold italic 9-point face; the store is expected to hold height -12, weight 700, italic 1
    // and style "Bold Italic".
    TerminalFont font{"DejaVu Sans Mono", TerminalFont::StyleName(700, true), TerminalFont::HeightFromPoints(9), 700, 1};
    // The colour chosen with the font goes to slot 1. Slot 2 keeps its stored value, and slot 3,
    // never set, reads 0.
    sheet.Terminal().FontDialogClosed(TerminalPageModel::FontChoice{font, 0x00FF00});
    sheet.Ok();
    const CConfigRegistry config;
    std::string face, style;
    config.GetFontName(face);
    config.GetFontStyle(style);
    EXPECT_EQ(face, "DejaVu Sans Mono");
    EXPECT_EQ(style, "Bold Italic");
    EXPECT_EQ(config.GetFontHeight(), -12);
    EXPECT_EQ(config.GetFontWeight(), 700);
    EXPECT_EQ(config.GetFontItalic(), 1);
    EXPECT_EQ(config.GetFontColor(1), 0x00FF00);
    EXPECT_EQ(config.GetFontColor(2), 0x0000FF);
    EXPECT_EQ(config.GetFontColor(3), 0);
}

TEST(SettingsPagesTest, TheGeneralListShowsSerialAndNetworkConnectionsWithTheDefaultMarked)
{
    TempRegistryHome home;
    CConfigRegistry config;
    // Subkey 0000 has type 0 and is left out of the list, which holds only the two connections
    // written through the store.
    config.SetType("0000", 0);
    config.SetDescription("0000", "typeless");
    ConnectionStore store("");
    store.WriteConnection(kSerialConnection, "0001", "Router", "COM1", 9600, 0);
    store.WriteConnection(kNetworkConnection, "0002", "Engraver", "10.0.0.2", 2101, 0);
    // The default and the selection are set after the store writes and before the sheet reads them
    // in PageShown.
    config.SetDefaultConnection("0002");
    config.SetSelectedConnection("");   // empty: the default stands in

    MainSheetModel sheet("");
    sheet.PageShown(MainSheetModel::kGeneral);
    // Image 0 marks the serial connection and image 1 the network one; the default is flagged on
    // its own item.
    const auto& items = sheet.General().Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].subkey, "0001");
    EXPECT_EQ(items[0].image, 0);
    EXPECT_FALSE(items[0].isDefault);
    EXPECT_EQ(items[1].description, "Engraver");
    EXPECT_EQ(items[1].image, 1);
    EXPECT_TRUE(items[1].isDefault);
    // With an empty selection stored, the default's row is selected and written back as the
    // selected connection when the page is shown.
    EXPECT_EQ(sheet.General().Selection(), 1u);
    std::string selected;
    config.GetSelectedConnection(selected);
    EXPECT_EQ(selected, "0002");

    sheet.General().Select(0);
    EXPECT_EQ(sheet.General().PropertiesCaption(), "Router Properties");
    // Making a connection the default writes at once, before Ok; Ok then stores the selected row's
    // subkey.
    sheet.General().MakeSelectedDefault();
    std::string defaultName;
    config.GetDefaultConnection(defaultName);
    EXPECT_EQ(defaultName, "0001");
    sheet.Ok();
    config.GetSelectedConnection(selected);
    EXPECT_EQ(selected, "0001");

    // Remove deletes at once, and the default keeps naming the removed subkey.
    sheet.General().RemoveSelected();
    std::string name;
    EXPECT_TRUE(config.EnumConnection(0, name));
    EXPECT_EQ(name, "0000");
    EXPECT_TRUE(config.EnumConnection(1, name));
    EXPECT_EQ(name, "0002");
    EXPECT_FALSE(config.EnumConnection(2, name));
    config.GetDefaultConnection(defaultName);
    EXPECT_EQ(defaultName, "0001");
}

TEST(SettingsPagesTest, AnEmptyListOffersToAddAndASingleAddedConnectionBecomesTheDefault)
{
    TempRegistryHome home;
    MainSheetModel sheet("Shop");
    sheet.PageShown(MainSheetModel::kGeneral);
    // The prompt answers yes, so OfferToAdd returns true after showing the no-connections
    // question.
    platform::ScriptedPrompt prompt{platform::IDYES};
    EXPECT_TRUE(sheet.General().OfferToAdd(prompt));
    EXPECT_EQ(prompt.Shown()[0].text.rfind("There are currently no connections", 0), 0u);
    // The connection is written straight into the Shop workspace, and AfterAdd then rereads the
    // list.
    CConfigRegistry("Shop").SetType("0005", 1);
    CConfigRegistry("Shop").SetDescription("0005", "only one");
    sheet.General().AfterAdd();
    std::string defaultName;
    CConfigRegistry("Shop").GetDefaultConnection(defaultName);
    EXPECT_EQ(defaultName, "0005");
    EXPECT_TRUE(sheet.General().Items()[0].isDefault);
    // Selection is expected to be false, that is index 0, the single item.
    EXPECT_FALSE(sheet.General().Selection());
}

TEST(SettingsPagesTest, ASelectedWorkspaceIsEditedAndClosingForgetsIt)
{
    TempRegistryHome home;
    CConfigRegistry().SetSelectedWorkspace("Shop");
    CConfigRegistry("Shop").SetJobQFile("/q/shop.mdb");
    std::string workspace;
    CConfigRegistry().GetSelectedWorkspace(workspace);
    // The sheet is built for the workspace named by the stored selection, so its pages read and
    // write under Shop.
    MainSheetModel sheet(workspace);
    sheet.PageShown(MainSheetModel::kJobQueue);
    EXPECT_EQ(sheet.JobQueue().File(), "/q/shop.mdb");
    sheet.JobQueue().SetFile("/q/other.mdb");
    sheet.Ok();
    // Closed removes the selected-workspace value, and the root store never received a job queue
    // file.
    sheet.Closed();
    std::string file;
    CConfigRegistry("Shop").GetJobQFile(file);
    EXPECT_EQ(file, "/q/other.mdb");
    EXPECT_FALSE(CConfigRegistry().GetJobQFile(file));
    EXPECT_FALSE(CConfigRegistry().GetSelectedWorkspace(workspace));
}

TEST(SettingsPagesTest, FoldersAreChosenWithTheirBrowseTitle)
{
    TempRegistryHome home;
    MainSheetModel sheet("");
    sheet.PageShown(MainSheetModel::kDnc);
    sheet.PageShown(MainSheetModel::kFolderLoop);
    FolderDialog chosen("/srv/out");
    sheet.FolderLoop().BrowseFolder(FolderLoopPageModel::Folder::Outbox, chosen);
    sheet.Dnc().BrowsePath(chosen);
    // Both pages browse with the same title, "Select DNC Path", and each takes the chosen folder
    // into its field.
    EXPECT_EQ(chosen.titles, (std::vector<std::string>{"Select DNC Path", "Select DNC Path"}));
    EXPECT_EQ(sheet.FolderLoop().FolderText(FolderLoopPageModel::Folder::Outbox), "/srv/out");
    EXPECT_EQ(sheet.Dnc().Path(), "/srv/out");
    // A cancelled dialog leaves the field as it was, which is empty here.
    FolderDialog cancelled(std::nullopt);
    sheet.FolderLoop().BrowseFolder(FolderLoopPageModel::Folder::Inbox, cancelled);
    EXPECT_EQ(sheet.FolderLoop().FolderText(FolderLoopPageModel::Folder::Inbox), "");
}

class DatabaseFieldsTest : public ::testing::Test {
protected:
    TempRegistryHome home;
    // The folder name holds the process id and the test name, so concurrent runs and the tests of
    // this fixture never share files. SetUp creates the folder, and TearDown removes it with
    // everything in it.
    fs::path folder = fs::temp_directory_path() / ("motionpanel-db-" + std::to_string(::getpid()) + "-" +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override { fs::remove_all(folder); }
};

TEST_F(DatabaseFieldsTest, ANewHistoryFileIsOneTheJobHostOpensAsItsOwn)
{
    platform::ScriptedPrompt prompt{platform::IDYES};
    MainSheetModel sheet("");
    sheet.PageShown(MainSheetModel::kDnc);
    // The name is typed without an extension, so leaving the field asks whether to create it with
    // .mdb added.
    const std::string typed = (folder / "history").string();
    sheet.Dnc().SetHistoryFile(typed);
    sheet.Dnc().LeaveHistoryFile(prompt);
    ASSERT_EQ(prompt.Shown().size(), 1u);
    EXPECT_EQ(prompt.Shown()[0].text, "The file " + typed + ".mdb does not exist.  Do you wish to create it?");
    EXPECT_EQ(sheet.Dnc().HistoryFile(), typed + ".mdb");   // the file made, so the job host finds it
    sheet.Ok();
    std::string stored;
    CConfigRegistry().GetHistoryFile(stored);
    EXPECT_EQ(stored, typed + ".mdb");

    CJobHistoryDatabase history;
    // Opened as the job host's own file, the new history reports nothing created and no
    // machine-time field added, so it already has the job host's layout.
    const auto opened = history.Open(stored, CJobHistoryDatabase::Creator::JobHost);
    EXPECT_TRUE(opened.opened);
    EXPECT_FALSE(opened.created);
    EXPECT_FALSE(opened.machineTimeAdded);
}

TEST_F(DatabaseFieldsTest, ANewJobQueueFileIsOneTheJobHostAccepts)
{
    platform::ScriptedPrompt prompt{platform::IDYES};
    MainSheetModel sheet("");
    sheet.PageShown(MainSheetModel::kJobQueue);
    // The dialog answers without an extension. The request asks for .MDB as the default extension,
    // while the field ends in lower-case .mdb.
    FileDialog dialog((folder / "queues").string());
    // The prompt answers yes, so the missing file is created and then opens as a valid queue
    // database.
    sheet.JobQueue().BrowseFile(dialog, prompt);
    ASSERT_EQ(dialog.requests.size(), 1u);
    EXPECT_EQ(dialog.requests[0].defaultExtension, ".MDB");
    EXPECT_EQ(sheet.JobQueue().File(), (folder / "queues.mdb").string());
    CJobQueueDb queues;
    EXPECT_EQ(queues.Open(sheet.JobQueue().File()), CJobQueueDb::OpenStatus::Valid);
}

TEST_F(DatabaseFieldsTest, DecliningEmptiesTheFieldAndAnExistingFileIsTakenAsItIs)
{
    // Every question is answered no, so the missing file is not created and the field is emptied.
    platform::ScriptedPrompt prompt{platform::IDNO};
    MainSheetModel sheet("");
    sheet.PageShown(MainSheetModel::kJobQueue);
    sheet.JobQueue().SetFile((folder / "none.MDB").string());
    sheet.JobQueue().LeaveFile(prompt);
    EXPECT_EQ(sheet.JobQueue().File(), "");
    EXPECT_FALSE(fs::exists(folder / "none.MDB"));

    const std::string existing = (folder / "there.mdb").string();
    // An empty file that has the extension: an existing file is taken without a question, whatever
    // it holds.
    std::ofstream(existing) << "";
    sheet.JobQueue().SetFile(existing);
    sheet.JobQueue().LeaveFile(prompt);
    EXPECT_EQ(sheet.JobQueue().File(), existing);
    EXPECT_EQ(prompt.Shown().size(), 1u);   // no question for a file that exists
}

}  // namespace
}  // namespace motionpanel
