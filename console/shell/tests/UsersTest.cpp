// Users in a temporary profile: the names a key can take, listing (and creating "Default User"), creating,
// deleting and copying user keys with names compared as the profile compares them, and logging on and off
// through the user profile and the panel manager's session, with its built-in panel names and its refusals.

#include "BuiltInPanelNames.h"
#include "NRegistryKey.h"
#include "PPathStore.h"
#include "PUserSession.h"
#include "UserKeys.h"

#include "FakeUserPanelManager.h"
#include "TempRegistryHome.h"

#include <gtest/gtest.h>

namespace ZEL {
namespace {

using Strings = std::vector<std::string>;

// Reads the user keys straight from the panel manager section, so unlike ListUsers it never
// creates "Default User" and shows what the profile really holds.
Strings Users()
{
    Strings names;
    NRegistryKey(kPanelManagerSection).EnumSubKeys(names);
    return names;
}

// Returns only the names of a user's store; the paths list filled alongside is dropped.
Strings StoreNames(const std::string& user, const char* storeName)
{
    Strings names;
    Strings paths;
    PPathStore::CopyListsOut(user, storeName, names, paths);
    return names;
}

// The temporary profile is declared before the fake manager, so it is built first and torn down
// last; the listing test shows it starts with no user keys.
class UsersTest : public testing::Test {
protected:
    TempRegistryHome home;
    test::FakeUserPanelManager manager;
};

// Needs no profile, so it is a plain test: a name must be non-empty, not all blanks and free of
// backslashes, while blanks around it are allowed.
TEST(UserNamesTest, ANameMustBeOneKeyName)
{
    struct Case {
        const char* name;
        bool valid;
    };
    const Case cases[] = {
        {"Bob", true}, {"Default User", true}, {" Anna ", true}, {"", false}, {"   ", false}, {"\t", false},
        {"Default User\\Dialog Paths", false}, {"\\", false}, {"bob\\", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidUserName(c.name), c.valid) << '"' << c.name << '"';
    // Names compare ignoring letter case, and a prefix is no match.
    EXPECT_TRUE(IsSameUserName("bob", "BOB"));
    EXPECT_TRUE(IsSameUserName("Default User", "default user"));
    EXPECT_FALSE(IsSameUserName("bob", "bobby"));
    EXPECT_FALSE(IsSameUserName("B\xc3\x96", "b\xc3\xb6")) << "only ASCII letters fold, as in the profile";
}

TEST_F(UsersTest, AFreshProfileListsAndCreatesDefaultUser)
{
    EXPECT_TRUE(Users().empty());
    EXPECT_EQ(ListUsers(), Strings{"Default User"});
    EXPECT_EQ(Users(), Strings{"Default User"}) << "created by the listing";
    EXPECT_TRUE(CreateUserKey("Bob"));
    EXPECT_EQ(ListUsers().size(), 2u);
}

TEST_F(UsersTest, UserKeysAreFoundAndDeletedAsTheProfileComparesNames)
{
    ASSERT_TRUE(CreateUserKey("Bob"));
    ASSERT_TRUE(CreateUserKey("Default User"));
    // Gives "Default User" a stored entry, so the refused delete of a path into it can be seen to
    // leave that store intact.
    PPathStore::ReplaceLists("Default User", PPathStore::kDialogPaths, {"Tool Change Dialog"}, {"/p/tool.pdk"});

    EXPECT_TRUE(UserExists("bob"));
    EXPECT_TRUE(UserExists("Bob"));
    EXPECT_FALSE(UserExists("Bobby"));
    EXPECT_FALSE(UserExists("Default User\\Dialog Paths")) << "a path into another user is no user";
    // A name with a backslash is refused by every call, so none of them can reach or remove a
    // subkey of another user.
    EXPECT_FALSE(DeleteUserKey("Default User\\Dialog Paths"));
    EXPECT_EQ(StoreNames("Default User", PPathStore::kDialogPaths), Strings{"Tool Change Dialog"});
    EXPECT_FALSE(CreateUserKey("Default User\\Extra"));
    EXPECT_FALSE(CreateUserKey(""));
    EXPECT_FALSE(DeleteUserKey(""));

    // Deleting by a name in another case removes the key created as "Bob".
    EXPECT_TRUE(DeleteUserKey("bob"));
    EXPECT_FALSE(UserExists("Bob"));
    EXPECT_EQ(Users(), Strings{"Default User"});
}

TEST_F(UsersTest, ACopiedUserHasTheSameSetLockToolAndPathStores)
{
    // The second panel has an empty file, and only one panel comes back after the copy and load.
    manager.panels = {{"/p/main.pdk", 10}, {"", 20}};
    manager.lockTool = true;
    manager.SaveUserSet("Default User");
    PPathStore::ReplaceLists("Default User", PPathStore::kPanelPaths, {"Viewed Job"}, {"/p/viewed.pdk"});
    ASSERT_TRUE(CreateUserKey("Anna"));
    // A value only Anna has, to show that the copy adds to the target key rather than replacing
    // it.
    NRegistryKey(UserSection("Anna")).SetString("Kept", "own");

    EXPECT_TRUE(CopyUserKey("Default User", "Anna"));
    // Clears the manager, so the panels and lock flag seen next can only come from loading Anna's
    // set.
    manager.panels.clear();
    manager.lockTool = false;
    manager.LoadUserSet("Anna");
    ASSERT_EQ(manager.panels.size(), 1u);
    EXPECT_EQ(manager.panels[0].file, "/p/main.pdk");
    EXPECT_EQ(manager.panels[0].left, 10);
    EXPECT_TRUE(manager.lockTool);
    Strings names;
    Strings paths;
    PPathStore::CopyListsOut("Anna", PPathStore::kPanelPaths, names, paths);
    EXPECT_EQ(paths, Strings{"/p/viewed.pdk"});
    EXPECT_EQ(NRegistryKey(UserSection("Anna")).GetString("Kept", ""), "own") << "the target's own values stay";

    EXPECT_FALSE(CopyUserKey("Nobody", "Carl")) << "no source";
    EXPECT_FALSE(UserExists("Carl"));
    EXPECT_FALSE(CopyUserKey("Default User", "Bad\\Name"));
}

TEST_F(UsersTest, LogOnLoadsTheSetAndAddsTheBuiltInNamesOnce)
{
    // Bob gets a path store but no CreateUserKey call, and the log-on still succeeds.
    PPathStore::ReplaceLists("Bob", PPathStore::kDialogPaths, {"Set Surface Dialog"}, {"/p/surface.pdk"});
    PUserSession session(manager);
    EXPECT_FALSE(session.IsLoggedOn());
    EXPECT_TRUE(session.LogOnUser("Bob"));
    EXPECT_TRUE(session.IsLoggedOn());
    EXPECT_EQ(session.GetUserName(), "Bob");
    EXPECT_EQ(manager.log, Strings{"load Bob"});

    Strings names;
    Strings paths;
    PPathStore::CopyListsOut("Bob", PPathStore::kDialogPaths, names, paths);
    // The built-in dialog names are appended after the stored one, each with the unassigned
    // marker; the panel store gets its two built-in names.
    EXPECT_EQ(names, (Strings{"Set Surface Dialog", "Tool Change Dialog", "Error Message Dialog"}));
    EXPECT_EQ(paths, (Strings{"/p/surface.pdk", "<Not Assigned>", "<Not Assigned>"})) << "an assigned one stays";
    EXPECT_EQ(StoreNames("Bob", PPathStore::kPanelPaths), (Strings{"Preloaded Job", "Viewed Job"}));

    // A second log-on must find the built-in names present and not append them again.
    session.LogOffUser();
    EXPECT_TRUE(session.LogOnUser("Bob"));
    EXPECT_EQ(StoreNames("Bob", PPathStore::kDialogPaths).size(), 3u) << "not added twice";
}

TEST_F(UsersTest, ALogOnWithDamagedStoredCountsTellsEachOnceAndMendsThem)
{
    PPathStore::ReplaceLists("Bob", PPathStore::kDialogPaths, {"Set Surface Dialog"}, {"/p/surface.pdk"});
    // Both counts are set to the largest 32-bit value, far beyond the entries stored.
    NRegistryKey(UserSection("Bob") + "\\Dialog Paths").SetDword("Count", 4294967295u);
    NRegistryKey(UserSection("Bob")).SetDword("Panel Count", 4294967295u);
    PUserSession session(manager);
    EXPECT_TRUE(session.LogOnUser("Bob"));
    // One report for each damaged count, the panel count first, then the dialog store.
    ASSERT_EQ(manager.damage.size(), 2u);
    EXPECT_NE(manager.damage[0].find("the panels of user \"Bob\""), std::string::npos) << manager.damage[0];
    EXPECT_NE(manager.damage[1].find("\"Dialog Paths\" of user \"Bob\""), std::string::npos) << manager.damage[1];
    EXPECT_EQ(StoreNames("Bob", PPathStore::kDialogPaths).front(), "Set Surface Dialog") << "what was readable";

    session.LogOffUser();
    manager.damage.clear();
    EXPECT_TRUE(session.LogOnUser("Bob"));
    EXPECT_TRUE(manager.damage.empty()) << "told once: the log-on and log-off mended both counts";
}

TEST_F(UsersTest, AnotherUsersLogOnLogsTheCurrentOneOffFirstUnlessItCannotGo)
{
    PUserSession session(manager);
    ASSERT_TRUE(session.LogOnUser("Bob"));
    // Bob has a panel, design mode is on, and the fake manager will cancel the save question.
    manager.panels = {{"/p/bob.pdk", 5}};
    manager.designMode = true;
    manager.cancelSaveQuestion = true;
    manager.log.clear();

    // Cancelling the save question refuses the switch after the request to leave design mode, with
    // Bob's name, mode and panels unchanged.
    EXPECT_FALSE(session.LogOnChosen("Anna"));
    EXPECT_EQ(session.GetUserName(), "Bob");
    EXPECT_TRUE(manager.designMode);
    EXPECT_EQ(manager.panels.size(), 1u);
    EXPECT_EQ(manager.log, Strings{"leave design mode"});

    manager.cancelSaveQuestion = false;
    manager.log.clear();
    EXPECT_TRUE(session.LogOnChosen("Anna"));
    EXPECT_EQ(session.GetUserName(), "Anna");
    // Bob is logged off first, leaving design mode, saving his set and closing everything, before
    // Anna's set is loaded.
    EXPECT_EQ(manager.log, (Strings{"leave design mode", "save Bob", "close all", "load Anna"}));
    // Loading Anna's set did not rewrite this value.
    EXPECT_EQ(NRegistryKey(kPanelManagerSection).GetString("Profile", ""), "Bob") << "the set saved last";
}

TEST_F(UsersTest, TheLogOnChoiceOfNobodyOrTheCurrentUserDoesNothing)
{
    PUserSession session(manager);
    ASSERT_TRUE(session.LogOnUser("Bob"));
    manager.log.clear();
    // An empty name, and the current user's name in any case, are refused without any call to the
    // manager.
    for (const char* name : {"", "Bob", "BOB"})
        EXPECT_FALSE(session.LogOnChosen(name)) << name;
    EXPECT_FALSE(session.LogOnChosen("Bad\\Name"));
    EXPECT_TRUE(manager.log.empty());
    EXPECT_EQ(session.GetUserName(), "Bob");
}

TEST_F(UsersTest, TheLastUserIsLoggedOnAtStartAndLogOffNeedsTheUsersConsent)
{
    {
        // The first session lives in its own block, so it is destroyed before the next one is made
        // over the same profile and manager.
        PUserSession session(manager);
        EXPECT_FALSE(session.LogOnLastUser()) << "a fresh profile names nobody";
        EXPECT_FALSE(session.IsLoggedOn());
        // Log-off with nobody logged on reports false.
        EXPECT_FALSE(session.LogOffIfAllowed());
        ASSERT_TRUE(session.LogOnUser("Anna"));
        manager.designMode = true;
        manager.cancelSaveQuestion = true;
        EXPECT_FALSE(session.LogOffIfAllowed());
        EXPECT_TRUE(session.IsLoggedOn());
        manager.cancelSaveQuestion = false;
        EXPECT_TRUE(session.LogOffIfAllowed());
        EXPECT_FALSE(session.IsLoggedOn());
        EXPECT_EQ(session.GetUserName(), "");
    }
    PUserSession next(manager);
    // The new session finds Anna in the profile as the last user, though the first session logged
    // her off.
    EXPECT_TRUE(next.LogOnLastUser());
    EXPECT_EQ(next.GetUserName(), "Anna");
}

}  // namespace
}  // namespace ZEL
