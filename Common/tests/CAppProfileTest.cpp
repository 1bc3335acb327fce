/*
 * Checks how CAppProfile maps sections and values onto the current user's registry. The empty
 * section is the root key and any other section is a subkey, with names matched regardless of
 * case. Missing values, and values of the other kind, read as the caller's default. Binary data
 * keeps its bytes, and SetRegistryKey moves later reads and writes to a new root while leaving the
 * old values in place.
 */
#include "CAppProfile.h"

#include "TempFolder.h"

#include <Registry.h>

#include <gtest/gtest.h>

namespace {

using namespace platform;

class AppProfileTest : public ::testing::Test {
protected:
    TempFolder home{true};
};

TEST_F(AppProfileTest, SectionEmptyIsTheRootAndOthersAreSubkeys)
{
    CAppProfile profile("Quorvanta", "WorkHost");
    EXPECT_EQ(profile.RootPath(), "Software\\Quorvanta\\WorkHost");
    ASSERT_TRUE(profile.WriteProfileString("", "Database", "/srv/jobs/JobHistory.db"));
    ASSERT_TRUE(profile.WriteProfileInt("Folderloop", "AutoStart", 1));

    // The raw registry calls confirm where the values were stored, independently of CAppProfile's
    // own reads.
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, "Software\\Quorvanta\\WorkHost", "Database"), "/srv/jobs/JobHistory.db");
    EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, "Software\\Quorvanta\\WorkHost\\Folderloop", "AutoStart"), 1u);
    EXPECT_EQ(profile.GetProfileString("", "database"), "/srv/jobs/JobHistory.db");
    EXPECT_EQ(profile.GetProfileInt("FOLDERLOOP", "AutoStart", 0), 1u);
}

TEST_F(AppProfileTest, MissingValuesAndValuesOfTheOtherKindGiveTheDefault)
{
    CAppProfile profile("Quorvanta", "WorkHost");
    ASSERT_TRUE(profile.WriteProfileString("", "Count", "7"));
    ASSERT_TRUE(profile.WriteProfileInt("", "Name", 7));
    // A string "7" is not converted when read as an int; the default 3 comes back.
    EXPECT_EQ(profile.GetProfileInt("", "Count", 3), 3u);
    EXPECT_EQ(profile.GetProfileString("", "Name", "none"), "none");
    EXPECT_EQ(profile.GetProfileString("Missing", "Value", "fallback"), "fallback");
    // The all-ones default survives as an unsigned value, so it cannot be mistaken for a stored -1
    // read back.
    EXPECT_EQ(profile.GetProfileInt("Missing", "Value", 0xFFFFFFFFu), 0xFFFFFFFFu);
}

TEST_F(AppProfileTest, BinaryValuesKeepTheirBytesAndOtherKindsReadAsNone)
{
    CAppProfile profile("Quorvanta", "PathScope");
    const std::uint8_t bytes[] = {0, 1, 0xFF, 0x80, 0};
    ASSERT_TRUE(profile.WriteProfileBinary("Defaults", "Raw", bytes, sizeof bytes));
    EXPECT_EQ(profile.GetProfileBinary("defaults", "Raw"), (std::vector<std::uint8_t>{0, 1, 0xFF, 0x80, 0}));
    // A zero-length write with a null pointer reads back as an empty vector, which is distinct
    // from the falsy result a missing value gives.
    ASSERT_TRUE(profile.WriteProfileBinary("", "Empty", nullptr, 0));
    EXPECT_EQ(profile.GetProfileBinary("", "Empty"), std::vector<std::uint8_t>{});
    ASSERT_TRUE(profile.WriteProfileInt("Defaults", "Number", 7));
    EXPECT_FALSE(profile.GetProfileBinary("Defaults", "Number"));
    EXPECT_FALSE(profile.GetProfileBinary("Missing", "Raw"));
    EXPECT_EQ(profile.GetProfileInt("Defaults", "Raw", 3), 3u);
}

TEST_F(AppProfileTest, AnotherRegistryKeyMovesEveryLaterReadAndWrite)
{
    CAppProfile profile("Quorvanta", "WorkHost");
    ASSERT_TRUE(profile.WriteProfileString("", "ProjectFile", "default.qva"));
    // The new root is the given key under Software with the application name appended; the value
    // written before stays under the old root.
    profile.SetRegistryKey("Quorvanta\\WorkHost\\Workspaces\\Line2");
    EXPECT_EQ(profile.RootPath(), "Software\\Quorvanta\\WorkHost\\Workspaces\\Line2\\WorkHost");
    EXPECT_EQ(profile.GetProfileString("", "ProjectFile"), "");
    ASSERT_TRUE(profile.WriteProfileString("", "ProjectFile", "line2.qva"));
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, "Software\\Quorvanta\\WorkHost", "ProjectFile"), "default.qva");
}

}  // namespace
