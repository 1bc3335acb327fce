/*
 * Checks the models behind three Options pages without any window. PUnitPreferences reads each
 * group's preferred unit from an NUnitTable, and its Apply writes back only a changed choice.
 * PPanelPathRows turns parallel name and path lists into sorted rows and back again.
 * PDirectoryCategories loads and saves each category's folders under a user's key in a temporary
 * registry home.
 */
#include "NRegistryKey.h"
#include "NUnitTable.h"
#include "PDirectoryCategories.h"
#include "PPanelPathRows.h"
#include "PUnitPreferences.h"

#include "TempRegistryHome.h"

#include <gtest/gtest.h>

namespace ZEL {
namespace {

using Strings = std::vector<std::string>;

TEST(UnitPreferences, OnlyAChangedGroupIsSetAndReported)
{
    NUnitTable table;
    PUnitPreferences unchanged(table);
    // Apply returns whether it changed any group, so a model applied just as it was read reports
    // no change.
    EXPECT_FALSE(unchanged.Apply(table)) << "OK without a change";

    PUnitPreferences preferences(table);
    const auto& groups = preferences.GetGroups();
    ASSERT_EQ(groups.size(), 7u);
    EXPECT_EQ(groups[0].name, "Dimension");
    EXPECT_EQ(groups[4].name, "Time");
    EXPECT_EQ(groups[4].units[groups[4].chosen].first, "Milliseconds") << "the current preferred unit";
    // Model group 2 shows the table's group 5, so model positions and table group numbers differ.
    EXPECT_EQ(groups[2].ChosenUnit(), table.GroupPreferredUnit(5));
    preferences.SelectGroup(4);
    preferences.SelectUnit(2);
    EXPECT_EQ(groups[4].ChosenUnit(), 1026);
    // SelectGroup and SelectUnit picked the third Time row, and Apply stores its id under table
    // group 7.
    EXPECT_TRUE(preferences.Apply(table));
    EXPECT_EQ(table.GroupPreferredUnit(7), 1026);
    EXPECT_EQ(table.GroupPreferredUnit(3), 1) << "the other groups are as they were";
    EXPECT_FALSE(PUnitPreferences(table).Apply(table)) << "the sheet opened again starts on Minutes";
}

TEST(PanelPathRows, RowsSortSplitAtTheFirstEqualsAndRebuildTheLists)
{
    PPanelPathRows rows;
    rows.Fill({"Viewed Job", "preloaded Job", "A"}, {"/v.pdk", "<Not Assigned>", "/x=y.pdk"});
    // Rows read "name = path" in case-insensitive order. In byte order, "Viewed Job" would come
    // before "preloaded Job".
    EXPECT_EQ(rows.GetRows(), (Strings{"A = /x=y.pdk", "preloaded Job = <Not Assigned>", "Viewed Job = /v.pdk"}));
    // No row is selected after Fill, so the path field is off.
    EXPECT_FALSE(rows.IsPathEnabled());
    rows.Select(0);
    EXPECT_TRUE(rows.IsPathEnabled());
    // The path itself holds an equals sign, yet the split at the first one keeps it whole.
    EXPECT_EQ(rows.GetNameField(), "A");
    EXPECT_EQ(rows.GetPathField(), "/x=y.pdk");

    rows.Select(2);
    // An emptied path is stored as "<Not Assigned>" and drops the selection.
    rows.PathEdited("");
    EXPECT_FALSE(rows.GetSelection().has_value());
    EXPECT_EQ(rows.GetRows()[2], "Viewed Job = <Not Assigned>") << "an emptied path";

    rows.Select(1);
    EXPECT_EQ(rows.BrowseStart(), "") << "not assigned counts as empty";
    rows.PathChosen("/panels/pre.pdk");
    EXPECT_EQ(rows.GetPathField(), "/panels/pre.pdk");
    rows.PathEdited("/ignored.pdk");  // the row is no longer selected
    Strings names;
    Strings paths;
    // The lists come back in sorted row order, not in the order given to Fill.
    rows.TakeLists(names, paths);
    EXPECT_EQ(names, (Strings{"A", "preloaded Job", "Viewed Job"}));
    EXPECT_EQ(paths, (Strings{"/x=y.pdk", "/panels/pre.pdk", "<Not Assigned>"}));
}

class DirectoryCategoriesTest : public testing::Test {
protected:
    TempRegistryHome home;
};

TEST_F(DirectoryCategoriesTest, OpensOnImagesAndSavesEachCategoryUnderTheUser)
{
    NRegistryKey(NRegistryKey("Panel Manager\\bob\\Jobs"), "Path 1").SetString("Name", "/jobs");
    NRegistryKey(NRegistryKey("Panel Manager\\bob\\Images"), "Path 1").SetString("Name", "/pictures");
    PDirectoryCategories page("bob");
    page.Load();
    EXPECT_EQ(PDirectoryCategories::Categories()[page.GetCategoryIndex()].word, std::string("Images"));
    EXPECT_EQ(page.GetFolders(), (Strings{"/pictures"}));
    EXPECT_FALSE(page.IsRemoveEnabled());

    page.SelectCategory(1);
    EXPECT_EQ(page.GetFolders(), (Strings{"/jobs"}));
    // Add refuses an empty folder and one the category already holds, and it selects a folder it
    // does add.
    EXPECT_FALSE(page.Add(""));
    EXPECT_FALSE(page.Add("/jobs"));
    EXPECT_TRUE(page.Add("/more"));
    EXPECT_EQ(page.GetSelectedFolder(), "/more");
    EXPECT_TRUE(page.IsRemoveEnabled());

    page.SelectCategory(0);
    page.SelectFolder("/pictures");
    EXPECT_EQ(PDirectoryCategories::RemoveQuestion("/pictures"),
              "This will remove /pictures.\nAre you sure you want to remove /pictures ?");
    page.RemoveSelected();
    EXPECT_TRUE(page.GetFolders().empty());
    EXPECT_FALSE(page.IsRemoveEnabled());
    // Save writes every category, not only the current one: the Jobs folder added before switching
    // to Images is read back below.
    page.Save();

    Strings subkeys;
    NRegistryKey("Panel Manager\\bob\\Images").EnumSubKeys(subkeys);
    EXPECT_TRUE(subkeys.empty()) << "the last folder gone leaves no Path subkeys";
    PDirectoryCategories again("bob");
    again.Load();
    EXPECT_EQ(again.GetList(PDirectoryCategories::kJobs).GetFolders(), (Strings{"/jobs", "/more"}));
}

TEST_F(DirectoryCategoriesTest, WithoutAUserNothingIsReadOrWritten)
{
    // A folder key directly under Panel Manager, outside any user.
    NRegistryKey(NRegistryKey("Panel Manager\\Jobs"), "Path 1").SetString("Name", "/beside");
    PDirectoryCategories page("");
    page.Load();
    EXPECT_FALSE(page.HasUser());
    page.SelectCategory(1);
    EXPECT_TRUE(page.GetFolders().empty());
    // With no user, Add and Save change nothing, and the check below finds no Images key created.
    page.Add("/new");
    page.Save();
    NRegistryKey manager("Panel Manager");
    NRegistryKey images;
    EXPECT_FALSE(manager.OpenSubKey("Images", images));
}

}  // namespace
}  // namespace ZEL
