// The Job History view over a real JobHistory file: how many rows, newest first, the six texts, the focused
// row across refreshes, the count check, the refresh on a job's end, and no reading while closed.

#include "CJobHistoryView.h"

#include "CJobHistoryDatabase.h"
#include "ScriptedPrompt.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Builds a local time in March 2026: tm_year counts from 1900 and tm_mon from 0. tm_isdst -1 lets
// mktime choose daylight time itself, so At(3, 0) is midnight local on the 3rd.
std::time_t At(int day, int hour)
{
    std::tm local{};
    local.tm_year = 126;
    local.tm_mon = 2;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

class JobHistoryViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(history.Open(folder / "history.db", CJobHistoryDatabase::Creator::JobHost).opened);
    }
    void Add(const std::string& name, int day, int hours = 1)
    {
        // Each job starts at midnight of its day and ends hours later with status '0'. So day 3
        // with 25 hours ends at 01:00 on the 4th.
        history.AddJob(name, At(day, 0), At(day, 0) + hours * 3600, '0');
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& row : view.Rows())
            names.push_back(row.jobName);
        return names;
    }

    TempFolder folder;
    CJobHistoryDatabase history;
    platform::ScriptedPrompt prompt;
    // The view is given this formatter, so At(3, 0) shows as "03/03/2026 00.00" whatever the test
    // machine's locale.
    CJobHistoryView view{prompt, [](const std::tm& local) {
                             char text[32];
                             std::strftime(text, sizeof text, "%d/%m/%Y %H.%M", &local);
                             return std::string(text);
                         }};
};

TEST_F(JobHistoryViewTest, ShowsAtMostCountRowsNewestFirst)
{
    for (int day = 1; day <= 5; ++day)
        Add("job" + std::to_string(day), day);
    view.SetShown(true);
    view.SetDatabase(history.Connection());
    // With the default count all five rows show, newest start first. A count of 3 takes effect
    // only at the next Refresh.
    EXPECT_EQ(Names(), (std::vector<std::string>{"job5", "job4", "job3", "job2", "job1"}));
    ASSERT_TRUE(view.SetCountText("3"));
    view.Refresh();
    EXPECT_EQ(Names(), (std::vector<std::string>{"job5", "job4", "job3"}));
}

TEST_F(JobHistoryViewTest, RowsAreSixTextsWithLocaleDatesAndUnwrappedDurations)
{
    Add("/jobs/long.nc", 3, 25);
    view.SetShown(true);
    view.SetDatabase(history.Connection());
    ASSERT_EQ(view.Rows().size(), 1u);
    const auto& row = view.Rows()[0];
    EXPECT_EQ(row.jobName, "/jobs/long.nc");
    EXPECT_EQ(row.startTime, "03/03/2026 00.00");
    EXPECT_EQ(row.endTime, "04/03/2026 01.00");
    EXPECT_EQ(row.totalTime, "25:00:00");
    EXPECT_EQ(row.machineTime, "") << "no machine time yet";
    EXPECT_EQ(row.status, "Normal Completion");
}

TEST_F(JobHistoryViewTest, TheFocusedRowKeepsItsIndexWhenNewRowsPushTheOldOnesDown)
{
    Add("a", 1);
    Add("b", 2);
    view.SetShown(true);
    view.SetDatabase(history.Connection());
    // Row 1 is "b". After "c" is added and a job's end refreshes the view, the focus is still at
    // index 1, which now also holds "b".
    view.SetFocusedRow(1);
    Add("c", 3);
    view.OnPendantMessage("\x06" "E0\x06");
    EXPECT_EQ(Names(), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(view.FocusedRow(), 1);
}

TEST_F(JobHistoryViewTest, OnlyAJobsEndRefreshes)
{
    view.SetShown(true);
    view.SetDatabase(history.Connection());
    Add("a", 1);
    // None of these refresh the view: a start message, "E0" without the leading \x06, a lowercase
    // "e0", and an empty text. The later "\x06E4" does.
    for (const char* text : {"\x06" "S1", "E0", "\x06" "e0", ""}) {
        view.OnPendantMessage(text);
        EXPECT_TRUE(view.Rows().empty()) << text;
    }
    view.OnPendantMessage("\x06" "E4");
    EXPECT_EQ(Names(), std::vector<std::string>{"a"});
}

TEST_F(JobHistoryViewTest, NothingIsReadWhileTheWindowIsClosedOrTheDatabaseGone)
{
    Add("a", 1);
    view.SetDatabase(history.Connection());
    // While the window is not shown, a job's end reads nothing; showing the window reads the rows.
    view.OnPendantMessage("\x06" "E0");
    EXPECT_TRUE(view.Rows().empty());
    view.SetShown(true);
    EXPECT_EQ(Names(), std::vector<std::string>{"a"});
    view.SetDatabase(nullptr);
    history.Close();
    EXPECT_TRUE(view.Rows().empty());
    EXPECT_NO_THROW(view.OnPendantMessage("\x06" "E0"));
}

TEST_F(JobHistoryViewTest, ACountOutsideOneToAThousandIsRefusedAndTheLastValidOneStays)
{
    for (const char* bad : {"0", "1001", "", "12a", "-5", "99999"}) {
        EXPECT_FALSE(view.SetCountText(bad)) << bad;
        // Each refused text leaves the count at 100 and shows one prompt, six in all. "0042" is
        // accepted as 42.
        EXPECT_EQ(view.Count(), 100) << bad;
    }
    const auto shown = prompt.Shown();
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown[0].text, "Please enter an integer between 1 and 1000.");
    for (const char* good : {"1", "1000", "0042"})
        EXPECT_TRUE(view.SetCountText(good)) << good;
    EXPECT_EQ(view.Count(), 42);
}

}  // namespace
