// The shared pieces of the job sources: the Tarvo-line guard and the sorted folder listing.

#include "IsTarvoSafe.h"
#include "SortedFolderListing.h"

#include "FileBytes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>

namespace {

namespace fs = std::filesystem;

TEST(IsTarvoSafeTest, RefusesEveryControlByteAndDeleteOnly)
{
    const struct {
        std::string text;
        bool safe;
    } cases[] = {
        {"part1.nc", true},
        {"", true},
        {"a b~", true},
        {"caf\xC3\xA9 \xAF.nc", true},  // UTF-8 and the accept byte are text
        {"a\nb", false},
        {"a\rb", false},
        {"\tx", false},
        {std::string("a\0b", 3), false},
        {"x\x1F", false},
        {"x\x7F", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsTarvoSafe(c.text), c.safe) << c.text;
}

TEST(FolderNameLessTest, FoldsCaseThenBreaksTiesByBytes)
{
    EXPECT_TRUE(FolderNameLess("apple", "Banana"));
    EXPECT_TRUE(FolderNameLess("a1", "B"));  // not by bytes: "B" is below "a"
    EXPECT_FALSE(FolderNameLess("B", "a1"));
    EXPECT_TRUE(FolderNameLess("ABC", "abc"));  // same folded: bytes, upper case first
    EXPECT_FALSE(FolderNameLess("abc", "ABC"));
    EXPECT_TRUE(FolderNameLess("ab", "ABC"));    // shorter first
    EXPECT_FALSE(FolderNameLess("x", "x"));
    // Windows-1252 E acute folds like its lower case, so the next letter decides.
    EXPECT_TRUE(FolderNameLess("\xC9ta", "\xE9tb"));
    EXPECT_TRUE(FolderNameLess("\xE9ta", "\xC9tb"));
}

TEST(SortedFolderListingTest, FoldersThenFilesByFoldedNameWithoutUnsafeNames)
{
    TempFolder dir;
    for (const char* name : {"zeta.nc", "Alpha.nc", "alpha.NC", "beta.txt", "bad\nname.nc", "del\x7F.nc"})
        WriteBytes(dir / name, "x");
    for (const char* name : {"Sub", "archive", "line\rfolder"})
        fs::create_directory(dir / name);

    const FolderListing listing = SortedFolderListing(dir.Path());
    ASSERT_TRUE(listing.readable);
    std::vector<std::string> folders, files;
    for (const auto& item : listing.folders)
        folders.push_back(item.name);
    for (const auto& item : listing.files)
        files.push_back(item.name);
    EXPECT_EQ(folders, (std::vector<std::string>{"archive", "Sub"}));
    EXPECT_EQ(files, (std::vector<std::string>{"Alpha.nc", "alpha.NC", "beta.txt", "zeta.nc"}));
    EXPECT_EQ(listing.unsafeNames, 3);
    EXPECT_EQ(listing.files.front().path, dir.Path() + "/Alpha.nc");
}

// The listing sorts large folders its own way; it must agree with FolderNameLess on names that differ only in
// case, in Windows-1252 letters or in length.
TEST(SortedFolderListingTest, OrderIsFolderNameLessOnManyNames)
{
    TempFolder dir;
    const std::string alphabet = "aAbB\xC9\xE9_.1";
    std::mt19937 random(56);
    std::set<std::string> names;
    while (names.size() < 400) {
        std::string name(1 + random() % 5, ' ');
        for (char& c : name)
            c = alphabet[random() % alphabet.size()];
        if (name != "." && name != ".." && names.insert(name).second)
            WriteBytes(dir / name, "x");
    }
    std::vector<std::string> expected(names.begin(), names.end());
    std::sort(expected.begin(), expected.end(), FolderNameLess);

    const FolderListing listing = SortedFolderListing(dir.Path());
    std::vector<std::string> files;
    for (const auto& item : listing.files) {
        files.push_back(item.name);
        EXPECT_EQ(item.path, dir.Path() + "/" + item.name);
    }
    EXPECT_EQ(files, expected);
}

TEST(SortedFolderListingTest, MissingFolderIsUnreadableAndEmpty)
{
    TempFolder dir;
    const FolderListing listing = SortedFolderListing(dir / "gone/");
    EXPECT_FALSE(listing.readable);
    EXPECT_TRUE(listing.folders.empty());
    EXPECT_TRUE(listing.files.empty());
}

}  // namespace
