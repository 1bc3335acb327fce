// A user's panel set in a temporary profile: the panels written at log-off (one never saved without "File"),
// the old surplus panel keys removed, the lock tool, "Directory" and "Profile", and the set opened again at
// log-on with its placements, skipping what has no file or cannot be opened.

#include "NRegistryKey.h"
#include "PUserPanelSet.h"
#include "UserKeys.h"

#include "FakeUserPanelManager.h"
#include "MachineLoad.h"
#include "TempRegistryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

namespace ZEL {
namespace {

using Strings = std::vector<std::string>;

Strings SubKeys(const std::string& section)
{
    Strings names;
    NRegistryKey(section).EnumSubKeys(names);
    std::sort(names.begin(), names.end());
    return names;
}

class PUserPanelSetTest : public testing::Test {
protected:
    TempRegistryHome home;
    test::FakeUserPanelManager manager;
};

TEST_F(PUserPanelSetTest, ThreePanelsAreWrittenAndTheUnsavedOneIsSkippedAtTheNextLogOn)
{
    manager.panels = {{"/p/a.pdk", 10}, {"", 20}, {"/p/c.pdk", 30}};
    manager.lockTool = true;
    manager.directory = "/jobs";
    EXPECT_EQ(PUserPanelSet::Save("Bob", manager, manager.lockTool, manager.directory), 3);

    NRegistryKey user(UserSection("Bob"));
    EXPECT_EQ(SubKeys(UserSection("Bob")), (Strings{"Panel 1", "Panel 2", "Panel 3"}));
    EXPECT_EQ(user.GetDword("Panel Count", 0), 3u);
    EXPECT_EQ(user.GetDword("Toolbar", 0), 1u);
    EXPECT_EQ(user.GetString("Directory", ""), "/jobs");
    EXPECT_EQ(NRegistryKey(kPanelManagerSection).GetString("Profile", ""), "Bob");
    NRegistryKey::DWORD type = 0;
    EXPECT_FALSE(NRegistryKey(UserSection("Bob") + "\\Panel 2").GetValueType("File", type)) << "never saved";
    EXPECT_EQ(NRegistryKey(UserSection("Bob") + "\\Panel 2").GetDword("Left", 0), 20u) << "placed all the same";

    manager.panels.clear();
    const PUserPanelSet::Loaded loaded = PUserPanelSet::Load("Bob", manager);
    EXPECT_EQ(loaded.openedPanels, 2);
    EXPECT_TRUE(loaded.lockTool);
    EXPECT_EQ(loaded.directory, "/jobs");
    ASSERT_EQ(manager.panels.size(), 2u);
    EXPECT_EQ(manager.panels[0].file, "/p/a.pdk");
    EXPECT_EQ(manager.panels[0].left, 10);
    EXPECT_EQ(manager.panels[1].file, "/p/c.pdk");
    EXPECT_EQ(manager.panels[1].left, 30) << "each panel at its own placement";
    EXPECT_EQ(manager.openedWithLockTool, (std::vector<bool>{true, true}));
}

TEST_F(PUserPanelSetTest, AnOldLargerSetLeavesNoSurplusPanelKeys)
{
    manager.panels = {{"/p/1.pdk", 1}, {"/p/2.pdk", 2}, {"/p/3.pdk", 3}, {"/p/4.pdk", 4}, {"/p/5.pdk", 5}};
    PUserPanelSet::Save("Bob", manager, false, "");
    NRegistryKey(UserSection("Bob") + "\\Panel 4\\Deeper").SetString("x", "y");
    manager.panels = {{"/p/new.pdk", 7}, {"/p/2.pdk", 8}};
    EXPECT_EQ(PUserPanelSet::Save("Bob", manager, false, ""), 2);
    EXPECT_EQ(SubKeys(UserSection("Bob")), (Strings{"Panel 1", "Panel 2"}));
    EXPECT_EQ(NRegistryKey(UserSection("Bob") + "\\Panel 1").GetString("File", ""), "/p/new.pdk");
    EXPECT_EQ(NRegistryKey(UserSection("Bob")).GetDword("Toolbar", 1), 0u);
}

TEST_F(PUserPanelSetTest, APanelThatCannotBeOpenedIsNotCountedAndAnEmptyProfileOpensNothing)
{
    PUserPanelSet::Loaded nothing = PUserPanelSet::Load("Anna", manager);
    EXPECT_EQ(nothing.openedPanels, 0);
    EXPECT_FALSE(nothing.lockTool);
    EXPECT_EQ(nothing.directory, "");

    manager.panels = {{"/p/gone.pdk", 1}, {"/p/here.pdk", 2}};
    PUserPanelSet::Save("Anna", manager, false, "");
    manager.panels.clear();
    manager.unreadableFile = "/p/gone.pdk";
    EXPECT_EQ(PUserPanelSet::Load("Anna", manager).openedPanels, 1);
    ASSERT_EQ(manager.panels.size(), 1u);
    EXPECT_EQ(manager.panels[0].file, "/p/here.pdk");
}

TEST_F(PUserPanelSetTest, ARefusedUserNameWritesNothing)
{
    manager.panels = {{"/p/a.pdk", 1}};
    for (const char* user : {"", "Bob\\Panel 1"}) {
        EXPECT_EQ(PUserPanelSet::Save(user, manager, true, ""), 0) << user;
        EXPECT_EQ(PUserPanelSet::Load(user, manager).openedPanels, 0) << user;
    }
    EXPECT_TRUE(SubKeys(kPanelManagerSection).empty());
    EXPECT_EQ(NRegistryKey(kPanelManagerSection).GetString("Profile", "none"), "none");
}

// A damaged "Panel Count" must neither hang the log-on nor the log-off: the panels there are open, the user
// is told once, and the next save leaves a whole set.
TEST_F(PUserPanelSetTest, ADamagedPanelCountOpensThePanelsThereAndIsToldOnce)
{
    for (const NRegistryKey::DWORD damaged : {NRegistryKey::DWORD{4294967295u}, NRegistryKey::DWORD{20000}}) {
        manager.panels = {{"/p/a.pdk", 1}, {"/p/b.pdk", 2}};
        PUserPanelSet::Save("Bob", manager, false, "");
        NRegistryKey(UserSection("Bob")).SetDword("Panel Count", damaged);
        manager.panels.clear();
        manager.damage.clear();

        const auto start = std::chrono::steady_clock::now();
        manager.LoadUserSet("Bob");
        EXPECT_EQ(manager.panels.size(), 2u) << damaged;
        ASSERT_EQ(manager.damage.size(), 1u) << damaged;
        EXPECT_NE(manager.damage[0].find("user \"Bob\""), std::string::npos) << manager.damage[0];
        EXPECT_NE(manager.damage[0].find(std::to_string(damaged)), std::string::npos) << manager.damage[0];

        EXPECT_EQ(PUserPanelSet::Save("Bob", manager, false, ""), 2);
        EXPECT_LT(std::chrono::steady_clock::now() - start, platform::LoadScaled(std::chrono::seconds(5))) << damaged;
        EXPECT_EQ(NRegistryKey(UserSection("Bob")).GetDword("Panel Count", 0), 2u);
        EXPECT_EQ(SubKeys(UserSection("Bob")), (Strings{"Panel 1", "Panel 2"}));
    }
    manager.damage.clear();
    manager.panels.clear();
    manager.LoadUserSet("Bob");
    EXPECT_TRUE(manager.damage.empty()) << "mended by the save";
}

// A stored panel whose file is not there at log-on (a folder mounted late, a set from another computer) is named
// once and stays in the set: the log-off keeps the stored set, with the open panels' new placements, as long as
// the user has not changed which panels are open; a changed set is saved as what is open.
TEST_F(PUserPanelSetTest, APanelNotFoundAtLogOnIsNamedAndKeptUntilTheUserChangesTheSet)
{
    struct Case {
        const char* name;
        std::function<void(std::vector<test::FakeUserPanelManager::Panel>&)> change;
        Strings filesAfter;   // "File" of "Panel 1" .. "Panel n" after the log-off
    };
    const std::vector<Case> cases = {
        {"unchanged", [](auto&) {}, {"/p/a.pdk", "/mnt/gone.pdk", "/p/c.pdk"}},
        {"one closed", [](auto& panels) { panels.pop_back(); }, {"/p/a.pdk"}},
        {"one opened", [](auto& panels) { panels.push_back({"/p/d.pdk", 77}); },
         {"/p/a.pdk", "/p/c.pdk", "/p/d.pdk"}},
        {"another file in a frame", [](auto& panels) { panels[1].file = "/p/e.pdk"; }, {"/p/a.pdk", "/p/e.pdk"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager.panels = {{"/p/a.pdk", 10}, {"/mnt/gone.pdk", 20}, {"/p/c.pdk", 30}};
        PUserPanelSet::Save("Bob", manager, false, "");
        manager.panels.clear();
        manager.damage.clear();
        manager.missingFiles = {"/mnt/gone.pdk"};

        manager.LoadUserSet("Bob");
        ASSERT_EQ(manager.panels.size(), 2u);
        ASSERT_EQ(manager.damage.size(), 1u);
        EXPECT_NE(manager.damage[0].find("user \"Bob\""), std::string::npos) << manager.damage[0];
        EXPECT_NE(manager.damage[0].find("\n/mnt/gone.pdk\n"), std::string::npos) << manager.damage[0];
        manager.panels[0].left = 11;   // moved by the user
        c.change(manager.panels);
        manager.SaveUserSet("Bob");

        const NRegistryKey user(UserSection("Bob"));
        EXPECT_EQ(user.GetDword("Panel Count", 0), c.filesAfter.size());
        Strings files;
        for (std::size_t i = 1; i <= c.filesAfter.size(); ++i)
            files.push_back(NRegistryKey(UserSection("Bob") + "\\Panel " + std::to_string(i)).GetString("File", ""));
        EXPECT_EQ(files, c.filesAfter);
        EXPECT_EQ(NRegistryKey(UserSection("Bob") + "\\Panel 1").GetDword("Left", 0), 11u);
        EXPECT_EQ(NRegistryKey(kPanelManagerSection).GetString("Profile", ""), "Bob");
    }

    // Mounted at last: the kept set opens whole, where it was.
    manager.panels = {{"/p/a.pdk", 10}, {"/mnt/gone.pdk", 20}, {"/p/c.pdk", 30}};
    PUserPanelSet::Save("Bob", manager, false, "");
    manager.panels.clear();
    manager.missingFiles = {"/mnt/gone.pdk"};
    manager.LoadUserSet("Bob");
    manager.SaveUserSet("Bob");
    manager.panels.clear();
    manager.damage.clear();
    manager.missingFiles.clear();
    manager.LoadUserSet("Bob");
    ASSERT_EQ(manager.panels.size(), 3u);
    EXPECT_EQ(manager.panels[1].file, "/mnt/gone.pdk");
    EXPECT_EQ(manager.panels[1].left, 20);
    EXPECT_TRUE(manager.damage.empty());
}

TEST_F(PUserPanelSetTest, SavingKeepsTheUsersOtherKeys)
{
    NRegistryKey(UserSection("Bob") + "\\Dialog Paths").SetDword("Count", 0);
    NRegistryKey(UserSection("Bob") + "\\Panel X").SetDword("Left", 0);
    manager.panels = {{"/p/a.pdk", 1}};
    PUserPanelSet::Save("Bob", manager, false, "");
    EXPECT_EQ(SubKeys(UserSection("Bob")), (Strings{"Dialog Paths", "Panel 1", "Panel X"}));
}

}  // namespace
}  // namespace ZEL
