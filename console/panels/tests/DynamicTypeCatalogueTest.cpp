/*
 * Checks the dynamic type catalogue and the type selection dialog's model. The first tests pin the
 * record table: its count, unique ids, whole sample rows, the kinds offered and the category
 * order. The NCCatManager test checks that lookup succeeds only for types a registered category
 * holds. The PEditTypeModel tests drive the dialog through selections and function buttons. They
 * check its text through one summary string, including that the monitor/command choice for a type
 * persists across dialogs until ResetMonitorChoicesForTests clears it.
 */
#include "DynamicTypeCatalogue.h"
#include "NCCatManager.h"
#include "PEditTypeModel.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace ZEL {
namespace {

// Joins each entry as name, space, kind number, separated by ", ". For example, two entries give
// "Numeric 8, Button with Bitmap & Text 16", and an empty span gives "".
std::string Kinds(std::span<const NKindEntry> kinds)
{
    std::string text;
    for (const NKindEntry& entry : kinds)
        text += std::string(text.empty() ? "" : ", ") + entry.name + " " + std::to_string(entry.kind);
    return text;
}

// The set insert fails on a repeated id, and that failure names the duplicate record. The range
// check then expects ids 1 to 61 with exactly 6, 22 and 34 absent, which matches 61 - 3 = 58
// records.
TEST(DynamicTypeCatalogue, HoldsTheTypesWithUniqueIds)
{
    auto records = DynamicTypeRecords();
    ASSERT_EQ(records.size(), 58u);
    std::set<int> ids;
    for (const NDynamicTypeInfo& record : records)
        EXPECT_TRUE(ids.insert(record.dynamicTypeId).second) << record.name;
    for (int id = 1; id <= 61; ++id)
        EXPECT_EQ(ids.count(id), (id == 6 || id == 22 || id == 34) ? 0u : 1u) << id;
    // Spot checks of whole rows.
    const NDynamicTypeInfo& integer = records[54];
    EXPECT_STREQ(integer.name, "Integer");
    // Comparing vectors of fields reports a whole row's mismatch at once, in field order.
    EXPECT_EQ((std::vector<int>{integer.commandId, integer.dynamicTypeId, integer.messageClass, integer.statusItem,
                                integer.defaultIndex, integer.secondaryItem, integer.commandCode, integer.monitorChosen,
                                integer.bothOffered}),
              (std::vector<int>{528, 57, 33, 43, 1, 44, 30, 1, 1}));
    EXPECT_EQ(Kinds(integer.monitorKinds), "Bitmap 3, Numeric 1, Progress Bar 2, Meter 4");
    EXPECT_EQ(Kinds(integer.commandKinds), "Numeric 8, Button with Bitmap & Text 16");
    const NDynamicTypeInfo& toggle = records[47];
    EXPECT_STREQ(toggle.name, "Job Mode Toggle");
    EXPECT_EQ((std::vector<int>{toggle.commandId, toggle.dynamicTypeId, toggle.messageClass, toggle.statusItem,
                                toggle.secondaryItem, toggle.commandCode, toggle.monitorChosen, toggle.bothOffered}),
              (std::vector<int>{519, 39, 37, 37, 29, 6, 0, 0}));
    EXPECT_EQ(Kinds(toggle.monitorKinds), "");
    EXPECT_EQ(Kinds(toggle.commandKinds), "Button with Bitmap & Text 16");
}

// Collects every kind number offered across all records. It also requires that each record's
// current function offers at least one kind, and that bothOffered is nonzero exactly when both the
// monitor and command lists are non-empty.
TEST(DynamicTypeCatalogue, EveryKindOfferedIsOneEditTypeCanCreate)
{
    std::set<int> kinds;
    for (const NDynamicTypeInfo& record : DynamicTypeRecords()) {
        for (const NKindEntry& entry : record.monitorKinds)
            kinds.insert(entry.kind);
        for (const NKindEntry& entry : record.commandKinds)
            kinds.insert(entry.kind);
        EXPECT_FALSE(record.CurrentKinds().empty()) << record.name << " offers its function no kind";
        EXPECT_EQ(record.bothOffered != 0, !record.monitorKinds.empty() && !record.commandKinds.empty())
            << record.name;
    }
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5, 7, 8, 9, 13, 16, 17, 18, 19, 20}));
}

// The category order and ids are pinned as listed, ids not ascending. The Job Download category is
// reached through JobDownloadCategory, not GetCategories; it holds four members, the last being
// Download Progress.
TEST(DynamicTypeCatalogue, CategoriesInTheirOrder)
{
    std::vector<std::string> names;
    std::vector<int> ids;
    NCCatManager catalogue;
    for (const NControlCategory* category : catalogue.GetCategories()) {
        names.push_back(category->name);
        ids.push_back(category->categoryId);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Analog IO", "Digital IO", "Keys & Buttons", "Messages", "Position",
                                               "Feedrate", "Dwells", "Tools", "Job Execution Mode", "Job Execution",
                                               "Pre-loaded Jobs", "Application Specific", "Diagnostics", "Advanced"}));
    EXPECT_EQ(ids, (std::vector<int>{4, 3, 7, 8, 1, 2, 5, 17, 14, 10, 12, 16, 9, 15}));
    const NControlCategory& jobDownload = JobDownloadCategory();
    EXPECT_STREQ(jobDownload.name, "Job Download");
    EXPECT_EQ(jobDownload.categoryId, 11);
    ASSERT_EQ(jobDownload.members.size(), 4u);
    EXPECT_STREQ(jobDownload.members[3]->name, "Download Progress");
}

TEST(NCCatManager, LooksUpEveryTypeThatARegisteredCategoryHolds)
{
    NCCatManager catalogue;
    for (const NDynamicTypeInfo& record : DynamicTypeRecords()) {
        NDynamicTypeInfo found{};
        const int id = record.dynamicTypeId;
        // Types 29, 30, 31, 43 and 44 have records but no registered category holds them, so
        // LookUp must return false for them.
        const bool expected = id != 29 && id != 30 && id != 31 && id != 43 && id != 44;
        ASSERT_EQ(catalogue.LookUp(id, found), expected) << record.name;
        if (expected) {
            EXPECT_STREQ(found.name, record.name);
            EXPECT_EQ(found.commandCode, record.commandCode);
        }
    }
    NDynamicTypeInfo none{};
    // Both the ids missing from the table and the ids outside 1 to 61 must fail lookup.
    for (int id : {0, 6, 22, 34, 62, -1})
        EXPECT_FALSE(catalogue.LookUp(id, none)) << id;
    // Type 42 is held by more than one category; FindCategoryOf returns the first in order, id 12.
    EXPECT_EQ(catalogue.FindCategoryOf(42)->categoryId, 12) << "the first category that holds it";
}

class PEditTypeModelTest : public ::testing::Test {
protected:
    // Monitor choices are shared by every PEditTypeModel instance, so they are cleared before and
    // after each test to keep tests independent.
    void SetUp() override { ResetMonitorChoicesForTests(); }
    void TearDown() override { ResetMonitorChoicesForTests(); }

    // Builds "category / component / Monitor or Command, plus (both) when the function buttons are
    // enabled / listed kinds / selected kind". Any empty list shows as "-".
    static std::string Shown(const PEditTypeModel& dialog)
    {
        auto selected = [](const std::vector<PEditTypeModel::ListEntry>& list, std::size_t index) {
            return list.empty() ? std::string("-") : list.at(index).text;
        };
        std::string kinds;
        for (const auto& entry : dialog.GetKindList())
            kinds += (kinds.empty() ? "" : ",") + entry.text;
        return selected(dialog.GetCategoryList(), dialog.GetCategorySelection()) + " / " +
               selected(dialog.GetComponentList(), dialog.GetComponentSelection()) + " / " +
               (dialog.IsMonitorChecked() ? "Monitor" : "Command") +
               (dialog.AreFunctionButtonsEnabled() ? " (both)" : "") + " / " + kinds + " / " +
               selected(dialog.GetKindList(), dialog.GetKindSelection());
    }

    // A text that is not listed records a failure and returns 0, so the test continues on the
    // first entry instead of crashing.
    static std::size_t IndexOf(const std::vector<PEditTypeModel::ListEntry>& list, const std::string& text)
    {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].text == text)
                return i;
        }
        ADD_FAILURE() << text << " is not listed";
        return 0;
    }
};

TEST_F(PEditTypeModelTest, OpensOnThePreselection)
{
    struct Case {
        int kind;
        int type;
        std::string shown;
    };
    // Each case is a preselected kind and type. When the kind is not in the shown function's list,
    // the first listed kind is selected, as with kind 16 on type 42. Types 29 and 44 both open on
    // Analog Input.
    const Case cases[] = {
        {1, 1, "Position / Actual Position / Monitor / Numeric,Progress Bar,Meter / Numeric"},
        {1, 57, "Application Specific / Integer / Monitor (both) / Bitmap,Numeric,Progress Bar,Meter / Numeric"},
        {8, 57, "Application Specific / Integer / Command (both) / Numeric,Button with Bitmap & Text / Numeric"},
        {4, 5, "Feedrate / Feed Override / Monitor (both) / Numeric,Progress Bar,Meter / Meter"},
        {16, 29, "Analog IO / Analog Input / Monitor / Numeric,Progress Bar,Meter / Numeric"},
        {16, 44, "Analog IO / Analog Input / Monitor / Numeric,Progress Bar,Meter / Numeric"},
        {16, 42, "Pre-loaded Jobs / Download Progress / Monitor / Numeric,Progress Bar,Meter / Numeric"},
        {16, 28, "Job Execution / Run Job / Command / Button with Bitmap & Text / Button with Bitmap & Text"},
    };
    for (const Case& c : cases) {
        // Cleared per case, because an earlier dialog's function choice would change which
        // function a later case opens on.
        ResetMonitorChoicesForTests();
        PEditTypeModel dialog(c.kind, c.type);
        EXPECT_EQ(Shown(dialog), c.shown) << c.kind << "/" << c.type;
    }
}

// Feed Override opens on Command. Clicking Monitor switches to the monitor list and kind 1.
// Choosing index 2 there selects kind 4, and a second click on the already checked Monitor keeps
// it. Moving to another component and back keeps Monitor but reselects the first kind. A new
// dialog for the same type opens on Monitor too.
TEST_F(PEditTypeModelTest, TheFunctionChosenStaysWithTheTypeForTheRun)
{
    PEditTypeModel dialog(1, 1);
    dialog.OnCategorySelected(IndexOf(dialog.GetCategoryList(), "Feedrate"));
    EXPECT_EQ(Shown(dialog), "Feedrate / Actual Feed / Monitor / Numeric,Progress Bar,Meter / Numeric");
    dialog.OnComponentSelected(IndexOf(dialog.GetComponentList(), "Feed Override"));
    EXPECT_EQ(Shown(dialog), "Feedrate / Feed Override / Command (both) / Numeric,Rotary / Numeric");
    EXPECT_EQ(dialog.GetChosenKind(), 8);
    dialog.OnMonitorClicked();
    EXPECT_EQ(Shown(dialog), "Feedrate / Feed Override / Monitor (both) / Numeric,Progress Bar,Meter / Numeric");
    EXPECT_EQ(dialog.GetChosenKind(), 1);
    dialog.OnKindSelected(2);
    dialog.OnMonitorClicked();
    EXPECT_EQ(dialog.GetChosenKind(), 4) << "clicking the checked function changes nothing";
    EXPECT_EQ(dialog.GetChosenDynamicType(), 5);

    dialog.OnComponentSelected(0);
    dialog.OnComponentSelected(1);
    EXPECT_EQ(Shown(dialog), "Feedrate / Feed Override / Monitor (both) / Numeric,Progress Bar,Meter / Numeric");
    PEditTypeModel another(1, 1);
    another.OnCategorySelected(IndexOf(another.GetCategoryList(), "Feedrate"));
    another.OnComponentSelected(1);
    EXPECT_TRUE(another.IsMonitorChecked()) << "another dialog shows the last choice too";
    another.OnCommandClicked();
    EXPECT_EQ(another.GetChosenKind(), 8);
    PEditTypeModel third(19, 5);
    EXPECT_EQ(Shown(third), "Feedrate / Feed Override / Command (both) / Numeric,Rotary / Rotary");
}

// Actual Position offers only monitor kinds and Jog Key only command kinds, so clicks on the other
// function change nothing. Index 99 is past every list, and all three handlers ignore it.
TEST_F(PEditTypeModelTest, OneFunctionTypesIgnoreTheButtons)
{
    PEditTypeModel dialog(1, 1);
    dialog.OnCommandClicked();
    EXPECT_TRUE(dialog.IsMonitorChecked());
    EXPECT_EQ(dialog.GetChosenKind(), 1);
    dialog.OnCategorySelected(IndexOf(dialog.GetCategoryList(), "Keys & Buttons"));
    dialog.OnComponentSelected(IndexOf(dialog.GetComponentList(), "Jog Key"));
    dialog.OnMonitorClicked();
    EXPECT_EQ(Shown(dialog), "Keys & Buttons / Jog Key / Command / Button / Button");
    EXPECT_EQ(dialog.GetChosenKind(), 7);
    EXPECT_EQ(dialog.GetChosenDynamicType(), 7);
    dialog.OnCategorySelected(99);
    dialog.OnComponentSelected(99);
    dialog.OnKindSelected(99);
    EXPECT_EQ(dialog.GetChosenDynamicType(), 7) << "selections beyond the lists are ignored";
}

}  // namespace
}  // namespace ZEL
