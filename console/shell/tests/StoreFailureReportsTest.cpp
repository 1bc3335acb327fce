// The boxes of a registry store that fails: only a store found damaged is said to wait for repair or removal.

#include "StoreFailureReports.h"

#include <gtest/gtest.h>

namespace ZEL {
namespace {

using platform::RegStoreProblem;

// For a Damaged store, the flag decides only the middle clause ("runs without" for true, "cannot
// read or keep" for false); the ending about repair or removal stays the same.
TEST(StoreFailureReportsTest, RemovalIsAdvisedOnlyForADamagedStore)
{
    const std::string sentence = "The registry store of HKEY_CURRENT_USER (/h/HKEY_CURRENT_USER.db) is damaged: x.";
    EXPECT_EQ(StoreFailureReports::BoxText({sentence, RegStoreProblem::Damaged}, true),
              sentence + "\n\nPanelDeck runs without the settings, users and panels kept there until the store is "
                         "repaired or removed.");
    EXPECT_EQ(StoreFailureReports::BoxText({sentence, RegStoreProblem::Damaged}, false),
              sentence + "\n\nPanelDeck cannot read or keep the settings, users and panels kept there until the store "
                         "is repaired or removed.");

    // Each kind other than Damaged has its own closing clause, and its box adds that the store
    // must not be removed.
    const struct {
        RegStoreProblem problem;
        const char* until;
    } whole[] = {
        {RegStoreProblem::NoSpace, "until the disk has room again"},
        {RegStoreProblem::ReadOnly, "until its file system can be written again"},
        {RegStoreProblem::NoPermission, "until you may read and write the store again"},
        {RegStoreProblem::Locked, "until the other program lets go of the store"},
    };
    const std::string full = "The registry store of HKEY_CURRENT_USER (/h/HKEY_CURRENT_USER.db) cannot be written: "
                             "the disk is full (No space left on device).";
    // One sentence for every kind, so the text after it depends only on the kind.
    for (const auto& c : whole) {
        const std::string text = StoreFailureReports::BoxText({full, c.problem}, true);
        EXPECT_EQ(text, full + "\n\nPanelDeck runs without the settings, users and panels kept there " + c.until +
                            ". The store itself is not damaged: do not remove it.");
    }
    // Unusable, with false, gives a text that never mentions removing.
    const std::string other = StoreFailureReports::BoxText({full, RegStoreProblem::Unusable}, false);
    EXPECT_EQ(other.find("remove"), std::string::npos) << other;
}

TEST(StoreFailureReportsTest, EachFailureIsKeptOnceWithItsKind)
{
    StoreFailureReports reports;
    // Keep returns true for a sentence not kept before and false for a repeat, even with the same
    // kind.
    EXPECT_TRUE(reports.Keep("a", RegStoreProblem::NoSpace));
    EXPECT_FALSE(reports.Keep("a", RegStoreProblem::NoSpace));
    EXPECT_TRUE(reports.Keep("b", RegStoreProblem::Damaged));
    // TakeWaiting returns the kept failures in the order kept and empties the list, as the second
    // call shows.
    const auto waiting = reports.TakeWaiting();
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_EQ(waiting[0].problem, RegStoreProblem::NoSpace);
    EXPECT_EQ(waiting[1].sentence, "b");
    EXPECT_EQ(waiting[1].problem, RegStoreProblem::Damaged);
    EXPECT_TRUE(reports.TakeWaiting().empty());
}

}  // namespace
}  // namespace ZEL
