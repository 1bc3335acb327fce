/*
 * Checks a list of folder paths. The list is loaded from and saved to numbered registry subkeys,
 * lists and finds files by wildcard across its folders in list order, names the folders it cannot
 * read with a reason, and compares paths with exact letter case. The fixture builds the same small
 * tree under the folder that CNCSUITE_HOME names before each test, so the file tests can rely on
 * fixed names.
 */
#include "NDirectoryList.h"
#include "NRegistryKey.h"

#include "TempRegistryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace ZEL {
namespace {

using Strings = std::vector<std::string>;

class NDirectoryListTest : public testing::Test {
protected:
    void SetUp() override
    {
        root = std::filesystem::path(std::getenv("CNCSUITE_HOME")) / "folders";
        std::filesystem::create_directories(root / "one");
        // A directory whose name matches *.pdk, so listing and FindFile must show that they pass
        // over directories.
        std::filesystem::create_directories(root / "two" / "x.pdk");
        // Upper case on purpose: the pattern m?in.* below still finds it, so matching ignores
        // case.
        Touch("one/MAIN.PDK");
        Touch("one/both.pdk");
        Touch("one/notes.txt");
        Touch("two/both.pdk");
    }
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // any test reads the folder.
    void Touch(const std::string& name) { std::ofstream(root / name) << "x"; }
    std::string Folder(const std::string& name) const { return (root / name).string(); }

    TempRegistryHome home;
    std::filesystem::path root;
};

// Path 1, 2 and 4 exist. Load stops at the missing Path 3 and also drops the /stale entry added
// before it, so exactly two folders remain.
TEST_F(NDirectoryListTest, LoadingStopsAtTheFirstGap)
{
    NRegistryKey key("Panel Manager\\bob\\Jobs");
    for (int number : {1, 2, 4})
        NRegistryKey(key, "Path " + std::to_string(number)).SetString("Name", "/jobs/" + std::to_string(number));
    NDirectoryList list;
    list.Add("/stale");
    list.Load(key);
    EXPECT_EQ(list.GetFolders(), (Strings{"/jobs/1", "/jobs/2"}));

    // Path 3 now exists but its Name is empty; Load still stops there instead of going on to Path
    // 4.
    NRegistryKey(key, "Path 3").SetString("Name", "");
    NRegistryKey(key, "Path 3").SetString("Other", "x");
    list.Load(key);
    EXPECT_EQ(list.GetFolders().size(), 2u) << "an empty name ends the list too";
}

TEST_F(NDirectoryListTest, SavingTwoFoldersOverFiveLeavesExactlyTwo)
{
    NRegistryKey key("Panel Manager\\bob\\Panels");
    NDirectoryList five;
    for (const char* folder : {"/a", "/b", "/c", "/d", "/e"})
        five.Add(folder);
    five.Save(key);
    NDirectoryList two;
    two.Add("/x");
    two.Add("/y");
    // Saving two over five must also remove the old Path 3 to Path 5 subkeys.
    two.Save(key);
    Strings subkeys;
    key.EnumSubKeys(subkeys);
    std::sort(subkeys.begin(), subkeys.end());
    EXPECT_EQ(subkeys, (Strings{"Path 1", "Path 2"}));
    NDirectoryList loaded;
    loaded.Load(key);
    EXPECT_EQ(loaded.GetFolders(), (Strings{"/x", "/y"}));

    NRegistryKey closed;
    two.Save(closed);  // writes nothing, fails nothing
}

TEST_F(NDirectoryListTest, FilesAreListedPerFolderAndTheEarlierFolderWins)
{
    NDirectoryList list;
    list.Add(Folder("two"));
    list.Add(Folder("one"));
    list.Add(Folder("missing"));
    Strings names;
    // Folders are listed in list order, two before one, and a name present in two folders appears
    // once per folder; the missing folder is passed over and does not make the call fail.
    ASSERT_TRUE(list.ListFiles(names, "*.pdk"));
    EXPECT_EQ(names, (Strings{"both.pdk", "MAIN.PDK", "both.pdk"})) << "no folder named x.pdk, no .txt";
    std::string path;
    // both.pdk lies in two folders; the earlier one in the list, two, wins.
    ASSERT_TRUE(list.FindFile("both.pdk", path));
    EXPECT_EQ(path, Folder("two") + "/both.pdk");
    ASSERT_TRUE(list.FindFile("MAIN.PDK", path));
    EXPECT_EQ(path, Folder("one") + "/MAIN.PDK");
    EXPECT_FALSE(list.FindFile("x.pdk", path)) << "a folder is no file";
    // A pattern with no match returns false and also clears the three names left from the previous
    // call.
    EXPECT_FALSE(list.ListFiles(names, "*.bmp"));
    EXPECT_TRUE(names.empty());
    ASSERT_TRUE(list.ListFiles(names, "m?in.*"));
    EXPECT_EQ(names, (Strings{"MAIN.PDK"}));
}

// A folder that is not there (a share not mounted yet) or is no folder is named with the reason; the folders
// that can be read are not.
TEST_F(NDirectoryListTest, FoldersThatCannotBeReadAreNamedWithTheReason)
{
    NDirectoryList list;
    list.Add(Folder("one"));
    list.Add(Folder("missing"));
    list.Add(Folder("one/notes.txt"));
    list.Add(Folder("two"));
    EXPECT_EQ(list.UnreadableFolders(), (Strings{Folder("missing") + ": No such file or directory",
                                                 Folder("one/notes.txt") + ": Not a directory"}));
    NDirectoryList readable;
    readable.Add(Folder("one"));
    EXPECT_TRUE(readable.UnreadableFolders().empty());
}

TEST_F(NDirectoryListTest, FoldersCompareExactly)
{
    NDirectoryList list;
    // Add returns false only for a path already present in the same case; Remove returns false
    // when nothing was removed, and CopyTo returns false for an empty list.
    EXPECT_TRUE(list.Add("/Jobs"));
    EXPECT_TRUE(list.Add("/jobs")) << "another letter case is another folder";
    EXPECT_FALSE(list.Add("/Jobs"));
    EXPECT_TRUE(list.Contains("/jobs"));
    EXPECT_FALSE(list.Contains("/JOBS"));
    EXPECT_TRUE(list.Remove("/Jobs"));
    EXPECT_FALSE(list.Remove("/Jobs"));
    Strings folders;
    EXPECT_TRUE(list.CopyTo(folders));
    EXPECT_EQ(folders, (Strings{"/jobs"}));
    list.Remove("/jobs");
    EXPECT_FALSE(list.CopyTo(folders));
}

}  // namespace
}  // namespace ZEL
