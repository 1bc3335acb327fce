// The panel manager in the running console with a fresh profile: users logging on and off with their panel
// sets, the commands that need a user, the panel open dialog on the user's folders, design mode with its menu,
// the hidden job windows and the save questions on leaving it, and Close All. Message boxes are answered from
// a script, the user dialogs by a fake.

#include "AnsweringHook.h"
#include "CMainFrame.h"
#include "FakeUserDialogs.h"
#include "NFileListDialog.h"
#include "NPanelFileDialog.h"
#include "NIniFile.h"
#include "NPanelDoc.h"
#include "NPanelFrame.h"
#include "NPanelManager.h"
#include "NRegistryKey.h"
#include "PanelSamples.h"
#include "ScriptedPrompt.h"
#include "ShellCommandIds.h"
#include "ShellTestFixture.h"

#include <wx/aui/tabmdi.h>
#include <wx/listbox.h>
#include <wx/wx.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>

namespace ZEL {
namespace {

using namespace std::chrono_literals;

constexpr const char* kUser = "Default User";
const std::vector<std::string> kMainMenus = {"&File", "&Edit", "&View", "&Panel", "&Users", "&Help"};

// A user's panel set as the store holds it: the count, and the file each numbered panel key names ("" where the
// key names none).
struct StoredPanelSet {
    unsigned long count = 0;
    std::map<long, std::string> files;

    friend bool operator==(const StoredPanelSet&, const StoredPanelSet&) = default;
    friend std::ostream& operator<<(std::ostream& out, const StoredPanelSet& set)
    {
        out << "count " << set.count;
        for (const auto& [number, file] : set.files)
            out << ", Panel " << number << " \"" << file << "\"";
        return out;
    }
};

StoredPanelSet ReadStoredPanelSet(const std::string& userName)
{
    const NRegistryKey user(std::string("Panel Manager\\") + userName);
    StoredPanelSet set{user.GetDword("Panel Count", 0), {}};
    std::vector<std::string> keys;
    user.EnumSubKeys(keys);
    constexpr std::string_view prefix = "Panel ";
    for (const std::string& key : keys) {
        if (!key.starts_with(prefix) || key.size() == prefix.size() ||
            key.find_first_not_of("0123456789", prefix.size()) != std::string::npos)
            continue;
        NRegistryKey panel;
        if (user.OpenSubKey(key, panel))
            set.files[std::stol(key.substr(prefix.size()))] = panel.GetString("File", "");
    }
    return set;
}

class PanelManagerTest : public ShellTestFixture {
protected:
    void SetUp() override
    {
        ShellTestFixture::SetUp();
        ASSERT_TRUE(StartApp({}));
        // The first activation is over (a fresh profile logs nobody on), so that it cannot log a user on later.
        wxActivateEvent activate(wxEVT_ACTIVATE, true);
        Main().GetEventHandler()->ProcessEvent(activate);
        folder = std::filesystem::path(std::getenv("CNCSUITE_HOME")) / "panels";
        std::filesystem::create_directories(folder);
        auto owned = std::make_unique<NPanelManager>(
            NPanelManager::Services{Main(), prompt, App().GetPanelViewFactory(), userDialogs});
        manager = owned.get();
        Main().SetPanelManager(std::move(owned));
    }

    CMainFrame& Main() { return *App().GetMainFrame(); }
    NPanelDocTemplate& Template() { return manager->GetTemplate(); }

    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(&Main());
        Main().GetEventHandler()->ProcessEvent(event);
    }
    bool Enabled(int id)
    {
        wxUpdateUIEvent update(id);
        update.SetEventObject(&Main());
        Main().GetEventHandler()->ProcessEvent(update);
        return update.GetEnabled();
    }
    void LogOn(const std::string& name)
    {
        userDialogs.chosen = name;
        Command(ID_USER_LOG_ON);
    }
    std::vector<std::string> MenuTitles()
    {
        std::vector<std::string> titles;
        wxMenuBar* bar = Main().GetMenuBar();
        for (size_t i = 0; bar && i < bar->GetMenuCount(); ++i)
            titles.push_back(bar->GetMenuLabel(i).utf8_string());
        return titles;
    }
    bool UserPaneShows(const std::string& text)
    {
        return PumpUntil([&] { return Main().GetStatusBar()->GetStatusText(1).utf8_string() == text; });
    }
    bool AllPanelsGone()
    {
        return PumpUntil([&] { return Template().GetFrames().empty() && manager->GetOpenPanelCount() == 0; });
    }

    // A copy of a sample panel in the test's own folder.
    std::string CopyOfSample(const std::string& sample, const std::string& name)
    {
        const std::filesystem::path path = folder / name;
        std::filesystem::copy_file(PanelSample(sample), path, std::filesystem::copy_options::overwrite_existing);
        return path.string();
    }
    NPanelDoc* Open(const std::string& path)
    {
        NPanelDoc* document = manager->OpenPanel(&path);
        EXPECT_NE(document, nullptr) << path;
        return document;
    }
    // A design change: the panel's first item removed.
    static void ChangeDesign(NPanelDoc& document)
    {
        document.RemoveItem(document.GetItems().front()->GetId());
        ASSERT_TRUE(document.IsModified());
    }

    platform::ScriptedPrompt prompt;
    test::FakeUserDialogs userDialogs;
    NPanelManager* manager = nullptr;
    std::filesystem::path folder;
};

TEST_F(PanelManagerTest, DesignModeOpenAndLogOffWaitForAUser)
{
    const struct {
        int id;
        bool withoutUser;
        bool withUser;
    } commands[] = {
        {ID_DESIGN_MODE, false, true}, {ID_PANEL_OPEN, false, true}, {ID_USER_LOG_OFF, false, true},
        {ID_USER_LOG_ON, true, true},  {ID_USER_EDIT, true, true},
    };
    for (const auto& c : commands)
        EXPECT_EQ(Enabled(c.id), c.withoutUser) << c.id;
    EXPECT_TRUE(UserPaneShows("No User Logged On"));
    // Without a user the design-mode command is refused even when it comes.
    Command(ID_DESIGN_MODE);
    EXPECT_FALSE(manager->IsDesignMode());

    // A cancelled Log On logs nobody on.
    LogOn("");
    EXPECT_FALSE(manager->IsUserLoggedOn());

    LogOn(kUser);
    EXPECT_EQ(manager->GetUserName(), kUser);
    for (const auto& c : commands)
        EXPECT_EQ(Enabled(c.id), c.withUser) << c.id;
    EXPECT_TRUE(UserPaneShows(kUser));
    Command(ID_USER_EDIT);
    EXPECT_EQ(userDialogs.editedWith, std::vector<std::string>{kUser});
}

// Three panels, one never saved, over a set that had five: three panel keys, the new panel's without "File",
// and the old fourth and fifth gone; at the next log-on the saved two come back where they stood.
TEST_F(PanelManagerTest, LogOffSavesTheOpenPanelsAndLogOnBringsTheSavedOnesBack)
{
    {
        NRegistryKey user(std::string("Panel Manager\\") + kUser);
        user.SetDword("Panel Count", 5);
        for (int i = 1; i <= 5; ++i)
            NRegistryKey(user, "Panel " + std::to_string(i)).SetDword("Left", 10);
    }
    LogOn(kUser);
    ASSERT_TRUE(manager->IsUserLoggedOn());
    EXPECT_TRUE(Template().GetFrames().empty()) << "stored panels without a file open nothing";

    const std::string first = CopyOfSample("Operator.pdk", "first.pdk");
    const std::string second = CopyOfSample("MachineOperator.pdk", "second.pdk");
    ASSERT_NE(Open(first), nullptr);
    ASSERT_NE(Open(second), nullptr);
    ASSERT_NE(manager->OpenPanel(nullptr), nullptr);
    std::vector<wxRect> placed;
    for (NPanelFrame* frame : Template().GetFrames()) {
        ASSERT_TRUE(PumpUntil([&] { return frame->IsShown(); }));
        placed.push_back(frame->GetRect());
    }

    Command(ID_USER_LOG_OFF);
    EXPECT_FALSE(manager->IsUserLoggedOn());
    EXPECT_TRUE(UserPaneShows("No User Logged On"));
    EXPECT_TRUE(AllPanelsGone());
    EXPECT_EQ(ReadStoredPanelSet(kUser), (StoredPanelSet{3, {{1, first}, {2, second}, {3, ""}}}))
        << "the old fourth and fifth keys go, the new panel names no file";
    EXPECT_EQ(NRegistryKey("Panel Manager").GetString("Profile", ""), kUser);

    LogOn(kUser);
    ASSERT_EQ(Template().GetFrames().size(), 2u);
    EXPECT_EQ(manager->GetOpenPanelCount(), 2);
    for (std::size_t i = 0; i < 2; ++i) {
        NPanelFrame* frame = Template().GetFrames()[i];
        EXPECT_EQ(frame->GetDocument().GetPathName(), i == 0 ? first : second);
        EXPECT_TRUE(PumpUntil([&] { return frame->IsShown() && frame->GetRect() == placed[i]; }))
            << i << ": " << frame->GetRect().GetLeft() << "," << frame->GetRect().GetTop();
    }
}

// A set whose first panel lies in a folder not mounted yet: the log-on opens the other, names the missing one in
// one box, and the log-off leaves the set as it was stored, so the panel comes back once its folder is there.
TEST_F(PanelManagerTest, APanelNotFoundAtLogOnIsNamedOnceAndStaysInTheSet)
{
    const std::string missing = (folder / "not mounted" / "cell.pdk").string();
    const std::string here = CopyOfSample("Operator.pdk", "here.pdk");
    {
        NRegistryKey user(std::string("Panel Manager\\") + kUser);
        user.SetDword("Panel Count", 2);
        NRegistryKey(user, "Panel 1").SetString("File", missing);
        NRegistryKey(user, "Panel 2").SetString("File", here);
    }
    LogOn(kUser);
    ASSERT_EQ(Template().GetFrames().size(), 1u);
    EXPECT_EQ(Template().GetFrames()[0]->GetDocument().GetPathName(), here);
    ASSERT_EQ(prompt.Shown().size(), 1u);
    EXPECT_NE(prompt.Shown()[0].text.find("\n" + missing + "\n"), std::string::npos) << prompt.Shown()[0].text;

    Command(ID_USER_LOG_OFF);
    EXPECT_TRUE(AllPanelsGone());
    EXPECT_EQ(ReadStoredPanelSet(kUser), (StoredPanelSet{2, {{1, missing}, {2, here}}}));
    const NRegistryKey user(std::string("Panel Manager\\") + kUser);
    NRegistryKey panel;
    ASSERT_TRUE(user.OpenSubKey("Panel 2", panel));
    EXPECT_NE(panel.GetDword("Right", 0), 0u) << "the open panel's placement is written";
}

// A new panel's Save As, and Select, start in the user's first panel folder that is there, until a panel prompt
// has chosen a folder; never in the folder PanelDeck was started from.
TEST_F(PanelManagerTest, APanelPromptStartsInTheUsersPanelFolder)
{
    LogOn(kUser);
    {
        NRegistryKey panels(std::string("Panel Manager\\") + kUser + "\\Panels");
        NRegistryKey(panels, "Path 1").SetString("Name", (folder / "not mounted").string());
        NRegistryKey(panels, "Path 2").SetString("Name", folder.string());
    }
    ASSERT_TRUE(NPanelFileDialog::LastPanelFolder().empty());
    EXPECT_EQ(manager->InPanelFolder("Untitled1"), (folder / "Untitled1").string());
    EXPECT_EQ(manager->InPanelFolder(""), folder.string() + "/");
    EXPECT_EQ(manager->InPanelFolder("/elsewhere/main.pdk"), "/elsewhere/main.pdk") << "a file's own folder wins";
    NPanelFileDialog::SetLastPanelFolder("/last");
    EXPECT_EQ(manager->InPanelFolder("Untitled1"), "Untitled1") << "the last folder chosen wins";
    NPanelFileDialog::SetLastPanelFolder("");
}

TEST_F(PanelManagerTest, OpenOffersThePanelFilesOfTheUsersFolders)
{
    LogOn(kUser);
    const std::string chosen = CopyOfSample("Operator.pdk", "b.pdk");
    CopyOfSample("Operator.pdk", "a.pdk");
    std::ofstream(folder / "notes.txt") << "not a panel";
    NRegistryKey(std::string("Panel Manager\\") + kUser + "\\Panels\\Path 1").SetString("Name", folder.string());

    std::vector<std::string> listed;
    wxTheApp->CallAfter([&] {
        NFileListDialog* dialog = nullptr;
        for (wxWindow* window : wxTopLevelWindows) {
            if (auto* candidate = dynamic_cast<NFileListDialog*>(window); candidate && candidate->IsModal())
                dialog = candidate;
        }
        ASSERT_NE(dialog, nullptr);
        wxListBox* files = dialog->GetFileList();
        for (const wxString& name : files->GetStrings())
            listed.push_back(name.utf8_string());
        files->SetStringSelection("b.pdk");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->GetEventHandler()->ProcessEvent(ok);
    });
    Command(ID_PANEL_OPEN);

    EXPECT_EQ(listed, (std::vector<std::string>{"a.pdk", "b.pdk"}));
    ASSERT_EQ(Template().GetFrames().size(), 1u);
    EXPECT_EQ(Template().GetFrames()[0]->GetDocument().GetPathName(), chosen);
    EXPECT_EQ(manager->GetOpenPanelCount(), 1);
}

// Select shows another file in the current panel's frame once the panel's save question agrees; Hide and
// Show act on every open panel.
TEST_F(PanelManagerTest, SelectAsksAboutChangesThenShowsTheOtherFileInTheSameFrame)
{
    LogOn(kUser);
    const std::string first = CopyOfSample("Operator.pdk", "first.pdk");
    const std::string other = CopyOfSample("MachineOperator.pdk", "other.pdk");
    NPanelDoc* document = Open(first);
    ASSERT_NE(document, nullptr);
    NPanelFrame* frame = Template().FrameOf(*document);
    ASSERT_TRUE(PumpUntil([&] { return frame->IsShown(); }));
    ChangeDesign(*document);
    const std::size_t firstItems = document->GetItems().size();

    test::AnsweringHook hook([&](wxDialog& dialog) {
        auto& files = dynamic_cast<wxFileDialog&>(dialog);
        EXPECT_EQ(files.GetMessage(), "Select");
        files.SetPath(wxString::FromUTF8(other));
        // The desktop's chooser takes a path once it has looked at the folder.
        EXPECT_TRUE(PumpUntil([&] { return files.GetPath().utf8_string() == other; }));
        return wxID_OK;
    });
    prompt.Script(platform::IDCANCEL);
    Command(ID_PANEL_SELECT);
    ASSERT_EQ(prompt.Shown().size(), 1u);
    EXPECT_EQ(prompt.Shown()[0].text, "Save changes to " + first + "?");
    EXPECT_EQ(document->GetPathName(), first);
    EXPECT_EQ(document->GetItems().size(), firstItems);

    prompt.Script(platform::IDNO);
    Command(ID_PANEL_SELECT);
    EXPECT_EQ(hook.shown, 2);
    EXPECT_EQ(document->GetPathName(), other);
    EXPECT_FALSE(document->IsModified());
    EXPECT_NE(document->GetItems().size(), firstItems);
    ASSERT_EQ(Template().GetFrames().size(), 1u);
    EXPECT_EQ(Template().GetFrames()[0], frame);

    Command(ID_HIDE_PANELS);
    EXPECT_FALSE(frame->IsShown());
    Command(ID_SHOW_PANELS);
    EXPECT_TRUE(frame->IsShown());
}

// Entering design mode swaps in the design menu and hides the job windows; leaving asks each panel's save
// question: Cancel stays in design mode, No shows the panel's file again, and the dialog panels close.
TEST_F(PanelManagerTest, LeavingDesignModeAsksEachPanelAndRestoresTheMainWindow)
{
    LogOn(kUser);
    const std::string jobPath = (folder / "part.gm").string();
    std::ofstream(jobPath) << "G0 X0 Y0\n";
    ASSERT_TRUE(App().OpenDocumentFile(jobPath));
    wxAuiMDIChildFrame* job = Main().GetActiveChild();
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return job->IsShownOnScreen(); }));
    const std::string path = CopyOfSample("Operator.pdk", "design.pdk");
    NPanelDoc* document = Open(path);
    ASSERT_NE(document, nullptr);
    const std::size_t items = document->GetItems().size();
    const std::string dialogPath = PanelSample("ToolChange.pdk");
    ASSERT_NE(Template().OpenPanel(&dialogPath, false, nullptr, true), nullptr);

    Command(ID_DESIGN_MODE);
    ASSERT_TRUE(manager->IsDesignMode());
    EXPECT_EQ(MenuTitles(), (std::vector<std::string>{"&File", "&Edit", "&Panel", "&Controls", "&Align", "&View",
                                                       "&Users", "&Help"}));
    EXPECT_NE(Main().GetMenuBar()->FindItem(ID_PANEL_NEW), nullptr);
    EXPECT_TRUE(PumpUntil([&] { return Main().GetBarManager().GetPane("Controls").IsShown(); }));
    EXPECT_FALSE(job->IsShownOnScreen());
    ChangeDesign(*document);

    prompt.Script(platform::IDCANCEL);
    Command(ID_DESIGN_MODE);
    ASSERT_EQ(prompt.Shown().size(), 1u);
    EXPECT_EQ(prompt.Shown()[0].text, "Save changes to " + path + "?");
    EXPECT_TRUE(manager->IsDesignMode());
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(MenuTitles()[2], "&Panel");
    EXPECT_EQ(MenuTitles().size(), 8u);

    prompt.Script(platform::IDNO);
    Command(ID_DESIGN_MODE);
    EXPECT_EQ(prompt.Shown().size(), 2u);
    EXPECT_FALSE(manager->IsDesignMode());
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(document->GetItems().size(), items);
    EXPECT_EQ(MenuTitles(), kMainMenus);
    EXPECT_TRUE(PumpUntil([&] { return job->IsShownOnScreen(); }));
    EXPECT_TRUE(PumpUntil([&] { return !Main().GetBarManager().GetPane("Controls").IsShown(); }));
    ASSERT_TRUE(PumpUntil([&] { return Template().GetFrames().size() == 1u; })) << "the dialog panel closes";
    EXPECT_EQ(&Template().GetFrames()[0]->GetDocument(), document);
}

// A log-on that would need the current user to go, while a save question is cancelled, changes nothing; so
// does choosing the user who is logged on (in any letter case) or nobody.
// A panel file too large to be one is refused with its size and the largest a panel file may be.
TEST_F(PanelManagerTest, AnOversizedPanelFileIsRefusedWithItsSizeAndTheLimit)
{
    const std::string path = (folder / "huge.pdk").string();
    const std::size_t size = NIniFile::kMaxFileBytes + 10;
    std::ofstream(path) << "[Panel]\r\n" << std::string(size - 9, 'x');
    ASSERT_EQ(std::filesystem::file_size(path), size);
    EXPECT_EQ(Template().OpenPanel(&path, false, nullptr, true), nullptr);
    ASSERT_EQ(prompt.Shown().size(), 1u);
    const std::string text = prompt.Shown()[0].text;
    EXPECT_NE(text.find(path), std::string::npos) << text;
    EXPECT_NE(text.find(std::to_string(size) + " bytes"), std::string::npos) << text;
    EXPECT_NE(text.find("at most " + std::to_string(NIniFile::kMaxFileBytes) + " bytes"), std::string::npos) << text;
}

TEST_F(PanelManagerTest, ALogOnThatCannotOrNeedNotChangeTheUserChangesNothing)
{
    LogOn(kUser);
    NPanelDoc* document = Open(CopyOfSample("Operator.pdk", "mine.pdk"));
    ASSERT_NE(document, nullptr);
    Command(ID_DESIGN_MODE);
    ASSERT_TRUE(manager->IsDesignMode());
    ChangeDesign(*document);

    const struct {
        std::string chosen;
        bool asked;
    } cases[] = {{"Operator", true}, {"default user", false}, {"", false}};
    for (const auto& c : cases) {
        const std::size_t shown = prompt.Shown().size();
        if (c.asked)
            prompt.Script(platform::IDCANCEL);
        LogOn(c.chosen);
        EXPECT_EQ(prompt.Shown().size(), shown + (c.asked ? 1 : 0)) << c.chosen;
        EXPECT_EQ(manager->GetUserName(), kUser) << c.chosen;
        EXPECT_TRUE(manager->IsDesignMode()) << c.chosen;
        ASSERT_EQ(Template().GetFrames().size(), 1u) << c.chosen;
        EXPECT_EQ(&Template().GetFrames()[0]->GetDocument(), document) << c.chosen;
        EXPECT_TRUE(document->IsModified()) << c.chosen;
    }
    NRegistryKey other;
    EXPECT_FALSE(NRegistryKey("Panel Manager").OpenSubKey("Operator", other)) << "nothing of the other user";
    EXPECT_EQ(prompt.UnusedAnswers(), 0u);
}

// In design mode Close All asks each modified panel first, and Cancel keeps every panel; outside it, it
// closes at once.
TEST_F(PanelManagerTest, CloseAllInDesignModeAsksFirstAndCancelKeepsEveryPanel)
{
    LogOn(kUser);
    NPanelDoc* first = Open(CopyOfSample("Operator.pdk", "one.pdk"));
    NPanelDoc* second = Open(CopyOfSample("Operator.pdk", "two.pdk"));
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(Enabled(ID_PANEL_CLOSE_ALL));
    Command(ID_DESIGN_MODE);
    ChangeDesign(*first);
    ChangeDesign(*second);

    prompt.Script(platform::IDNO);
    prompt.Script(platform::IDCANCEL);
    Command(ID_PANEL_CLOSE_ALL);
    EXPECT_EQ(prompt.Shown().size(), 2u);
    PumpFor(200ms);
    EXPECT_EQ(Template().GetFrames().size(), 2u);
    EXPECT_TRUE(first->IsModified());
    EXPECT_TRUE(second->IsModified());

    prompt.Script(platform::IDNO);
    prompt.Script(platform::IDNO);
    Command(ID_PANEL_CLOSE_ALL);
    EXPECT_EQ(prompt.Shown().size(), 4u);
    EXPECT_TRUE(AllPanelsGone());
    EXPECT_FALSE(Enabled(ID_PANEL_CLOSE_ALL));

    Command(ID_DESIGN_MODE);
    ASSERT_FALSE(manager->IsDesignMode());
    NPanelDoc* third = Open(CopyOfSample("Operator.pdk", "three.pdk"));
    ASSERT_NE(third, nullptr);
    third->SetModifiedFlag();
    Command(ID_PANEL_CLOSE_ALL);
    EXPECT_TRUE(AllPanelsGone());
    EXPECT_EQ(prompt.Shown().size(), 4u);
}

// The console's own panel manager at start: the user whose set was saved last is logged on at the main
// window's first activation, and the stored panel opens where it stood.
class PanelManagerStartTest : public ShellTestFixture {};

TEST_F(PanelManagerStartTest, TheLastUserIsLoggedOnAtTheFirstActivationWithTheirPanels)
{
    const std::filesystem::path folder = std::filesystem::path(std::getenv("CNCSUITE_HOME")) / "panels";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "start.pdk").string();
    std::filesystem::copy_file(PanelSample("Operator.pdk"), path);
    NRegistryKey("Panel Manager").SetString("Profile", kUser);
    {
        NRegistryKey user(std::string("Panel Manager\\") + kUser);
        user.SetDword("Panel Count", 1);
        NRegistryKey panel(user, "Panel 1");
        panel.SetString("File", path);
        panel.SetDword("Left", 100);
        panel.SetDword("Top", 80);
        panel.SetDword("Right", 700);
        panel.SetDword("Bottom", 500);
    }
    ASSERT_TRUE(StartApp({}));
    CMainFrame& main = *App().GetMainFrame();
    // Without a window manager the activation may not come by itself; a second one changes nothing.
    wxActivateEvent activate(wxEVT_ACTIVATE, true);
    main.GetEventHandler()->ProcessEvent(activate);

    EXPECT_EQ(main.GetPanelManager().GetUserName(), kUser);
    EXPECT_TRUE(PumpUntil([&] { return main.GetStatusBar()->GetStatusText(1).utf8_string() == kUser; }));
    auto* manager = dynamic_cast<NPanelManager*>(&main.GetPanelManager());
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->GetTemplate().GetFrames().size(), 1u);
    NPanelFrame* frame = manager->GetTemplate().GetFrames()[0];
    EXPECT_EQ(frame->GetDocument().GetPathName(), path);
    EXPECT_TRUE(PumpUntil([&] { return frame->IsShown() && frame->GetRect() == wxRect(100, 80, 600, 420); }));
}

}  // namespace
}  // namespace ZEL
