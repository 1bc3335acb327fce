/*
 * Tests of the configuration store that run against a TempRegistryHome, which each test builds
 * first. Each test writes through CConfigRegistry's named accessors and checks the raw keys and
 * values with KeyExists, RegGetString and RegGetDword. Several tests lean on the missing values
 * and length limits of the ConfigValues.h lists. The last test starts two writer processes with
 * posix_spawn and holds each on a stdin pipe that the parent closes only once both exist.
 */
#include "CConfigRegistry.h"
#include "ConfigTestConnections.h"

#include <TempRegistryHome.h>

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

// Passed to posix_spawn so that each writer runs with this process's environment.
extern char** environ;

using namespace platform;

namespace {

// Opens the key under HKEY_CURRENT_USER only to learn whether it opens, then closes the handle at
// once; any failure to open reads as absent, not only a missing key.
bool KeyExists(const std::string& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, path, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

TEST(CConfigRegistryTest, AWorkspaceIsLaidOutLikeTheRootAndHoldsItsOwnRootValues)
{
    TempRegistryHome home;
    {
        // The inner block ends this object before the raw reads below check what it left.
        CConfigRegistry workspace("Shop W");
        for (auto key : {CConfigRegistry::Key::Root, CConfigRegistry::Key::Connections, CConfigRegistry::Key::Workspaces,
                         CConfigRegistry::Key::Dnc, CConfigRegistry::Key::Rq, CConfigRegistry::Key::RqStartup})
            EXPECT_TRUE(workspace.IsOpen(key));
        EXPECT_TRUE(workspace.SetSelectedConnection("0003"));
        EXPECT_TRUE(workspace.SetPath("/jobs/"));
        EXPECT_TRUE(workspace.SetQuickfeed(2));
    }
    // A workspace's root lies under Workspaces\<name> and carries the same subkeys as the
    // top-level root.
    const std::string base = "Control Panel\\Motionpanel\\Workspaces\\Shop W";
    for (const char* below : {"", "\\Connections", "\\DNC", "\\RQ", "\\RQ\\Startup"})
        EXPECT_TRUE(KeyExists(base + below)) << below;
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, base, "SelectedConnection"), "0003");
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, base + "\\DNC", "Path"), "/jobs/");
    EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, base + "\\RQ", "Quickfeed"), 2u);

    // The root sees none of the workspace's values: a failed string read empties its output
    // ("stale" becomes ""), and a number reads its missing value, 0.
    CConfigRegistry root;
    std::string text = "stale";
    EXPECT_FALSE(root.GetSelectedConnection(text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(root.GetQuickfeed(), 0);
    CConfigRegistry again("Shop W");
    EXPECT_TRUE(again.GetSelectedConnection(text));
    EXPECT_EQ(text, "0003");
    // An empty workspace name is the root.
    CConfigRegistry unnamed("");
    EXPECT_TRUE(unnamed.SetSelectedWorkspace("Shop W"));
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, CConfigRegistry::kRootPath, "SelectedWorkspace"), "Shop W");
}

TEST(CConfigRegistryTest, EveryValueRoundTripsUnderItsNameAndReadsItsMissingValueFirst)
{
    TempRegistryHome home;
    CConfigRegistry store;
    int n = 0;
// CNCSUITE_CONFIG_VALUES expands CHECK_VALUE once per listed value, and CHECK_##kind picks
// CHECK_String or CHECK_Number, so a value added to the list is tested here with no change to this
// file.
#define CHECK_String(name)                                                         \
    {                                                                              \
        std::string out = "x";                                                     \
        EXPECT_FALSE(store.Get##name(out)) << #name;                               \
        EXPECT_TRUE(store.Set##name(std::string(#name) + " text")) << #name;       \
        EXPECT_TRUE(store.Get##name(out)) << #name;                                \
        EXPECT_EQ(out, std::string(#name) + " text");                              \
    }
// n gives each number its own negative value (-100, -101, ...), so a value written under another's
// name would show, and a negative must come back unchanged through the store.
#define CHECK_Number(name)                                                         \
    {                                                                              \
        EXPECT_EQ(store.Get##name(), 0) << #name;                                  \
        EXPECT_TRUE(store.Set##name(-100 - n)) << #name;                           \
        EXPECT_EQ(store.Get##name(), -100 - n) << #name;                           \
        ++n;                                                                       \
    }
#define CHECK_VALUE(key, name, kind, missing, limit) CHECK_##kind(name)
    CNCSUITE_CONFIG_VALUES(CHECK_VALUE)
#undef CHECK_VALUE
#undef CHECK_String
#undef CHECK_Number
    // Each landed in its key under its own name, strings as REG_SZ and numbers as REG_DWORD.
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, "Control Panel\\Motionpanel\\RQ", "DefaultConnection"),
              "DefaultConnection text");
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, "Control Panel\\Motionpanel\\DNC", "TarvoExtension"),
              "TarvoExtension text");
    // FolderloopEmptyOutbox is the thirteenth number in the list, so n was 12 and it holds -112,
    // nonzero as a DWORD.
    EXPECT_TRUE(RegGetDword(HKEY_CURRENT_USER, "Control Panel\\Motionpanel\\RQ", "FolderloopEmptyOutbox"));
}

TEST(CConfigRegistryTest, ConnectionValuesReadTheirMissingValuesAndAWriteCreatesTheConnection)
{
    TempRegistryHome home;
    CConfigRegistry store;
    // Parity's missing value is -1 in the connection list; every other number's is 0.
    EXPECT_EQ(store.GetParity("0000"), -1);
    EXPECT_EQ(store.GetBaud("0000"), 0);
    std::string port = "x";
    EXPECT_FALSE(store.GetPort("0000", port));
    EXPECT_EQ(port, "");
    EXPECT_FALSE(KeyExists("Control Panel\\Motionpanel\\Connections\\0000"));   // reads create nothing

    EXPECT_TRUE(store.SetBaud("0007", 19200));
    EXPECT_TRUE(KeyExists("Control Panel\\Motionpanel\\Connections\\0007"));
    EXPECT_EQ(store.GetBaud("0007"), 19200);
    EXPECT_EQ(store.GetParity("0007"), -1);   // a connection without the value
    EXPECT_TRUE(store.SetParity("0007", 2));
    EXPECT_TRUE(store.SetType("0007", 2));
    EXPECT_TRUE(store.SetIPPort("0007", 8000));
    EXPECT_TRUE(store.SetIP("0007", "192.168.1.20"));
    EXPECT_TRUE(store.SetDescription("0007", "Engraver"));
    std::string text;
    EXPECT_TRUE(store.GetIP("0007", text));
    EXPECT_EQ(text, "192.168.1.20");
    EXPECT_TRUE(store.GetDescription("0007", text));
    EXPECT_EQ(text, "Engraver");
    EXPECT_EQ(store.GetParity("0007"), 2);
    EXPECT_EQ(store.GetType("0007"), 2);
    EXPECT_EQ(store.GetIPPort("0007"), 8000);
    // An empty connection name must not fall through to values on the connections key itself.
    EXPECT_EQ(store.GetBaud(""), 0);   // no name: no connection, not the connections key
}

TEST(CConfigRegistryTest, StringsLongerThanTheirLimitReadAsMissing)
{
    TempRegistryHome home;
    CConfigRegistry store;
    struct Case {
        std::size_t length;
        bool reads;
    };
    // Both values allow 254 characters: the write of a longer string succeeds, but the read
    // reports it missing and empties its output.
    for (const Case& c : {Case{254, true}, Case{255, false}, Case{1000, false}}) {
        const std::string text(c.length, 'p');
        ASSERT_TRUE(store.SetFolderloopInboxDir(text));
        std::string out = "x";
        EXPECT_EQ(store.GetFolderloopInboxDir(out), c.reads) << c.length;
        EXPECT_EQ(out, c.reads ? text : "") << c.length;
        ASSERT_TRUE(store.SetDescription("0001", text));
        EXPECT_EQ(store.GetDescription("0001", out), c.reads) << c.length;
    }
    // Port and IP allow 68 characters, so 69 reads as missing.
    for (const Case& c : {Case{68, true}, Case{69, false}}) {
        const std::string text(c.length, '1');
        ASSERT_TRUE(store.SetPort("0001", text));
        ASSERT_TRUE(store.SetIP("0001", text));
        std::string out;
        EXPECT_EQ(store.GetPort("0001", out), c.reads) << c.length;
        EXPECT_EQ(store.GetIP("0001", out), c.reads) << c.length;
    }
}

TEST(CConfigRegistryTest, FontColoursByIndexOneToThreeOnly)
{
    TempRegistryHome home;
    CConfigRegistry store;
    // Indexes 1, 2 and 3 write FontColorNormal, FontColorErrors and FontColorNonPrint.
    EXPECT_TRUE(store.SetFontColor(1, 0x000000FF));
    EXPECT_TRUE(store.SetFontColor(2, 0x0000FF00));
    EXPECT_TRUE(store.SetFontColor(3, 0x00FF0000));
    EXPECT_EQ(store.GetFontColorNormal(), 0x000000FF);
    EXPECT_EQ(store.GetFontColorErrors(), 0x0000FF00);
    EXPECT_EQ(store.GetFontColorNonPrint(), 0x00FF0000);
    EXPECT_EQ(store.GetFontColor(3), 0x00FF0000);
    // An index outside 1 to 3 is refused on write and reads 0.
    for (int index : {0, 4, -1}) {
        EXPECT_FALSE(store.SetFontColor(index, 0x00123456)) << index;
        EXPECT_EQ(store.GetFontColor(index), 0) << index;
    }
    EXPECT_EQ(store.GetFontColorNormal(), 0x000000FF);   // untouched by the refused writes
}

TEST(CConfigRegistryTest, ConnectionsEnumerateInTheStoresOrderAndDelete)
{
    TempRegistryHome home;
    CConfigRegistry store;
    std::string name;
    EXPECT_FALSE(store.EnumConnection(0, name));
    // Written out of name order; enumeration gives name order, so after 0001 is deleted index 1 is
    // 0002.
    for (const char* number : {"0002", "0000", "0001"})
        ASSERT_TRUE(store.SetType(number, 1));
    std::vector<std::string> names;
    for (unsigned i = 0; store.EnumConnection(i, name); ++i)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"0000", "0001", "0002"}));
    EXPECT_FALSE(store.EnumConnection(3, name));

    EXPECT_EQ(store.DeleteConnection("0001"), ERROR_SUCCESS);
    // A second delete of the same connection fails because it is already gone.
    EXPECT_NE(store.DeleteConnection("0001"), ERROR_SUCCESS);
    EXPECT_NE(store.DeleteConnection(""), ERROR_SUCCESS);   // never the connections key itself
    EXPECT_EQ(store.GetType("0001"), 0);
    ASSERT_TRUE(store.EnumConnection(1, name));
    EXPECT_EQ(name, "0002");
}

TEST(CConfigRegistryTest, OpenKeysMovesTheObjectToAnotherWorkspace)
{
    TempRegistryHome home;
    CConfigRegistry store;
    ASSERT_TRUE(store.SetDefaultConnection("0001"));
    // OpenKeys reopens every key under the named workspace, where the root's DefaultConnection is
    // not seen.
    store.OpenKeys("Second");
    std::string out;
    EXPECT_FALSE(store.GetDefaultConnection(out));
    ASSERT_TRUE(store.SetDefaultConnection("0002"));
    // With the keys closed, string reads fail, writes are refused and numbers read their missing
    // value.
    store.CloseKeys();
    EXPECT_FALSE(store.IsOpen(CConfigRegistry::Key::Rq));
    EXPECT_FALSE(store.GetDefaultConnection(out));
    EXPECT_FALSE(store.SetDefaultConnection("0003"));   // a closed key takes no write
    EXPECT_EQ(store.GetFolderloopRefreshTime(), 0);
    // An empty name reopens the root, which still holds 0001; the 0002 written earlier went to
    // Second.
    store.OpenKeys({});
    EXPECT_TRUE(store.GetDefaultConnection(out));
    EXPECT_EQ(out, "0001");
}

// The child's stdin is the read end of a fresh pipe and the child closes its copy of the write
// end, so it sees end of input only when the parent closes startPipe; the parent keeps only that
// write end.
pid_t SpawnWriter(const std::string& value, int& startPipe)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::vector<char*> argv = {const_cast<char*>(CONFIG_TEST_WRITER), const_cast<char*>(value.c_str()), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, CONFIG_TEST_WRITER, &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    startPipe = fds[1];
    return pid;
}

// -1 when the wait fails or the child did not exit normally, so a child killed by a signal never
// counts as a pass.
int ExitCode(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Motionpanel and Serialmark may write one connection at the same time: both programs create the
// connections' subkeys together and write their own value many times over, and neither loses its writes.
TEST(CConfigRegistryProcessTest, TwoProgramsWritingOneConnectionAtOnceLoseNeitherValue)
{
    TempRegistryHome home;
    int startBaud = -1;
    int startDescription = -1;
    const pid_t baud = SpawnWriter("Baud", startBaud);
    const pid_t description = SpawnWriter("Description", startDescription);
    ASSERT_GT(baud, 0);
    ASSERT_GT(description, 0);
    // Both pipes close only after both writers are spawned, so each writer sees end of input at
    // nearly the same moment and their writes overlap.
    close(startBaud);
    close(startDescription);
    EXPECT_EQ(ExitCode(baud), 0);
    EXPECT_EQ(ExitCode(description), 0);

    CConfigRegistry store;
    std::string text;
    // Each of the 20 connections must hold both writers' values, Baud 9600 + i and Description
    // "Station i", so neither process's writes were lost.
    for (int i = 0; i < 20; ++i) {
        const std::string connection = ConnectionName(i);
        EXPECT_EQ(store.GetBaud(connection), 9600 + i) << connection;
        EXPECT_TRUE(store.GetDescription(connection, text)) << connection;
        EXPECT_EQ(text, "Station " + std::to_string(i));
    }
}

}  // namespace
