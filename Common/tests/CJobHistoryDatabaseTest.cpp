/*
 * Exercises CJobHistoryDatabase, which keeps a JobHistory table in a SQLite file. Open creates or
 * upgrades the table according to the Creator that asks: the job host's table ends in a
 * MachineTime column, and the station settings' table lacks it until a job host opens the file.
 * AddJob inserts one row with local date strings and a duration and returns its rowid.
 * SetMachineTime later fills that same row by id, and LookupLastRun returns the newest start for
 * an exact name. The helpers read rows and indexes through the raw connection the object exposes.
 */
#include "CJobHistoryDatabase.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <future>

namespace {

using namespace std::chrono_literals;
using Creator = CJobHistoryDatabase::Creator;
using platform::SqliteConnection;

// Builds a local time_t. tm_isdst = -1 lets mktime decide whether daylight saving applies, so the
// expected strings below are the same wall-clock times the rows show.
std::time_t Local(int year, int month, int day, int hour, int minute, int second)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Sorted by name so the comparison does not depend on the order the indexes were created in.
std::vector<std::string> Indexes(SqliteConnection& db)
{
    std::vector<std::string> names;
    auto query = db.PrepareOnce("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'JobHistory' "
                                "ORDER BY name");
    while (query.Step()) names.push_back(query.Text(0));
    return names;
}

struct Row {
    std::string name, start, stop, total, status, machine;
};

// The rowid is an integer, so appending it to the SQL needs no quoting. A missing row fails the
// test through EXPECT_TRUE, but the function still returns.
Row ReadRow(SqliteConnection& db, std::int64_t rowId)
{
    auto query = db.PrepareOnce("SELECT * FROM JobHistory WHERE rowid = " + std::to_string(rowId));
    EXPECT_TRUE(query.Step());
    return {query.Text("Jobname"), query.Text("StartTime"), query.Text("StopTime"), query.Text("TotalTime"),
            query.Text("JobStatus"), query.Text("MachineTime")};
}

// Each test gets its own temporary folder, so every database file starts absent.
class JobHistoryTest : public ::testing::Test {
protected:
    TempFolder m_folder;
    std::string m_path = m_folder / "JobHistory.db";
};

// A new file reports created and no upgrade, because the job host creates MachineTime together
// with the table.
TEST_F(JobHistoryTest, ANewFileGetsTheTableAndThreeIndexesAsEachCreatorMakesIt)
{
    CJobHistoryDatabase host;
    const auto opened = host.Open(m_path, Creator::JobHost);
    ASSERT_TRUE(opened.opened) << opened.error;
    EXPECT_TRUE(opened.created);
    EXPECT_FALSE(opened.machineTimeAdded);
    EXPECT_EQ(host.Connection()->TableColumns("JobHistory"),
              (std::vector<std::string>{"Jobname", "StartTime", "StopTime", "TotalTime", "JobStatus", "MachineTime"}));
    EXPECT_EQ(Indexes(*host.Connection()), (std::vector<std::string>{"JobName", "JobStatus", "StartTime"}));

    // The station settings creator makes the same three indexes but one column fewer.
    TempFolder other;
    CJobHistoryDatabase station;
    ASSERT_TRUE(station.Open(other / "JobHistory.db", Creator::StationSettings).opened);
    EXPECT_EQ(station.Connection()->TableColumns("JobHistory").size(), 5u);
    EXPECT_EQ(Indexes(*station.Connection()).size(), 3u);
}

// The first block creates the older five-column file and closes it when the object leaves scope.
// Reopening as station settings never adds the column.
TEST_F(JobHistoryTest, TheJobHostAddsMachineTimeToAnOlderTableOnce)
{
    { CJobHistoryDatabase station; ASSERT_TRUE(station.Open(m_path, Creator::StationSettings).opened); }
    {
        CJobHistoryDatabase station;
        EXPECT_FALSE(station.Open(m_path, Creator::StationSettings).machineTimeAdded);
    }
    CJobHistoryDatabase host;
    auto first = host.Open(m_path, Creator::JobHost);
    EXPECT_TRUE(first.opened);
    EXPECT_FALSE(first.created);
    EXPECT_TRUE(first.machineTimeAdded);
    // Close lets the same object open the file again. The second open finds MachineTime and
    // reports no upgrade, and the column comes after the older ones.
    host.Close();
    auto second = host.Open(m_path, Creator::JobHost);
    EXPECT_TRUE(second.opened);
    EXPECT_FALSE(second.machineTimeAdded);
    EXPECT_EQ(host.Connection()->TableColumns("JobHistory").back(), "MachineTime");
}

TEST_F(JobHistoryTest, AFileThatIsNoDatabaseIsNotOpenedAndSaysWhy)
{
    // The file holds text rather than a SQLite database, so Open fails with SQLite's own message.
    // A lookup on the unopened object then gives no result instead of failing.
    std::ofstream(m_path) << "Jobname,StartTime\npart.plt,yesterday\n......................................\n";
    CJobHistoryDatabase host;
    const auto opened = host.Open(m_path, Creator::JobHost);
    EXPECT_FALSE(opened.opened);
    EXPECT_FALSE(host.IsOpen());
    EXPECT_NE(opened.error.find("not a database"), std::string::npos) << opened.error;
    EXPECT_EQ(host.LookupLastRun("part.plt"), std::nullopt);
}

TEST(JobHistoryStatus, EveryCompletionCodeHasItsText)
{
    // Codes are matched with case: R has its text but r falls into the unknown form, which shows
    // the code itself in parentheses, as 8 does.
    const std::pair<char, const char*> table[] = {
        {'0', "Normal Completion"},           {'1', "Pause: Cancelled"},
        {'2', "Limit Detect: Cancelled"},     {'3', "Power Fail: Cancelled"},
        {'4', "EStop: Cancelled"},            {'5', "User: Cancel All"},
        {'6', "User: Cancelled"},             {'7', "OBounds Detect: Cancelled"},
        {'9', "ProxRestart: Point Not Found"}, {'R', "MachineTool RESET"},
        {'8', "Unknown Completion Code (8)"}, {'r', "Unknown Completion Code (r)"},
        {'L', "Link Lost: Cut Off"},          {'N', "File Not Found: Skipped"},
    };
    for (const auto& [code, text] : table) {
        EXPECT_EQ(CJobHistoryDatabase::StatusText(code), text) << code;
    }
}

TEST_F(JobHistoryTest, ARowHoldsTheJobItsTimesAndAnUnwrappedDuration)
{
    CJobHistoryDatabase host;
    ASSERT_TRUE(host.Open(m_path, Creator::JobHost).opened);
    // The stop is 25 hours after the start, so the dates differ by a day, and TotalTime keeps
    // counting hours past 24 instead of wrapping to 01:00:00.
    const std::time_t start = Local(2026, 3, 1, 8, 0, 0);
    // The apostrophes check that the name passes through the insert and the lookup unchanged.
    const std::string name = "/home/op/DNC/O'Neil's part.plt";
    const auto id = host.AddJob(name, start, start + 25 * 3600, '8');
    const Row row = ReadRow(*host.Connection(), id);
    EXPECT_EQ(row.name, name);
    EXPECT_EQ(row.start, "2026-03-01 08:00:00");
    EXPECT_EQ(row.stop, "2026-03-02 09:00:00");
    EXPECT_EQ(row.total, "25:00:00");
    EXPECT_EQ(row.status, "Unknown Completion Code (8)");
    EXPECT_EQ(row.machine, "");

    const auto last = host.LookupLastRun(name);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->startTime, "2026-03-01 08:00:00");
    EXPECT_EQ(last->totalTime, "25:00:00");
    // The lookup matches the name exactly, case included.
    EXPECT_EQ(host.LookupLastRun("/home/op/DNC/o'neil's part.plt"), std::nullopt);
}

TEST_F(JobHistoryTest, AJobNeverSentStartsAndStopsAtItsEnd)
{
    CJobHistoryDatabase host;
    ASSERT_TRUE(host.Open(m_path, Creator::JobHost).opened);
    const std::time_t stop = Local(2026, 5, 4, 12, 30, 15);
    // Without a start time, the row's start is its stop time, so the duration is zero.
    const Row row = ReadRow(*host.Connection(), host.AddJob("part.trj", std::nullopt, stop, 'R'));
    EXPECT_EQ(row.start, "2026-05-04 12:30:15");
    EXPECT_EQ(row.stop, row.start);
    EXPECT_EQ(row.total, "00:00:00");
    EXPECT_EQ(row.status, "MachineTool RESET");
}

TEST_F(JobHistoryTest, TheMachineTimeGoesToTheRowJustInsertedEvenWhenItsNameChanged)
{
    CJobHistoryDatabase host;
    ASSERT_TRUE(host.Open(m_path, Creator::JobHost).opened);
    const std::time_t start = Local(2026, 6, 1, 10, 0, 0);
    // Two identical rows that only their ids tell apart. The rename below shows that
    // SetMachineTime finds its row by id, not by name.
    const auto older = host.AddJob("part.trj", start, start + 60, '0');
    const auto id = host.AddJob("part.trj", start, start + 60, '0');
    host.Connection()->Execute("UPDATE JobHistory SET JobName = 'Out/part.trj' WHERE rowid = " + std::to_string(id));

    // Seconds become hours, minutes and seconds with the fraction dropped: 3725.9 is 1 hour, 2
    // minutes and 5.9 seconds, shown as 01:02:05. 90000 seconds is 25 hours, not wrapped.
    const std::pair<double, const char*> times[] = {{3725.9, "01:02:05"}, {90000, "25:00:00"}, {0, "00:00:00"}};
    for (const auto& [seconds, text] : times) {
        EXPECT_TRUE(host.SetMachineTime(id, seconds));
        EXPECT_EQ(ReadRow(*host.Connection(), id).machine, text) << seconds;
    }
    // Negative, overlarge, infinite and NaN seconds are refused and leave the stored value as it
    // was, here the last accepted 00:00:00.
    for (double refused : {-1.0, 1e300, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_FALSE(host.SetMachineTime(id, refused)) << refused;
    EXPECT_EQ(ReadRow(*host.Connection(), id).machine, "00:00:00");
    // The older row with the same original name keeps its empty machine time.
    EXPECT_EQ(ReadRow(*host.Connection(), older).machine, "");
}

TEST_F(JobHistoryTest, TheLastRunIsTheLatestStartAcrossAYearEnd)
{
    CJobHistoryDatabase host;
    ASSERT_TRUE(host.Open(m_path, Creator::JobHost).opened);
    // The December run is added after the January one but started earlier, so the lookup must
    // compare start times across the year end rather than take the last row added. The January
    // run's 90 seconds give 00:01:30.
    const std::time_t december = Local(2025, 12, 31, 23, 59, 0);
    const std::time_t january = Local(2026, 1, 1, 0, 1, 0);
    host.AddJob("part.trj", january, january + 90, '0');
    host.AddJob("part.trj", december, december + 30, '6');
    // A later start under another name must not count.
    host.AddJob("other.trj", january + 60, january + 120, '0');
    const auto last = host.LookupLastRun("part.trj");
    ASSERT_TRUE(last);
    EXPECT_EQ(last->startTime, "2026-01-01 00:01:00");
    EXPECT_EQ(last->totalTime, "00:01:30");
    EXPECT_EQ(host.LookupLastRun("missing.trj"), std::nullopt);
}

TEST_F(JobHistoryTest, AnotherProgramsWriteLockIsWaitedOut)
{
    CJobHistoryDatabase host;
    ASSERT_TRUE(host.Open(m_path, Creator::JobHost).opened);
    // A second connection to the same file. BEGIN IMMEDIATE takes the write lock at once and holds
    // it until COMMIT.
    SqliteConnection viewer(m_path);
    viewer.Execute("BEGIN IMMEDIATE");
    // AddJob runs on its own thread, so the test can see it still blocked after 200 ms and then
    // see it finish once the lock is released. A positive rowid shows the insert went through
    // rather than giving up.
    auto add = std::async(std::launch::async, [&] { return host.AddJob("part.trj", std::nullopt, 0, '0'); });
    EXPECT_EQ(add.wait_for(200ms), std::future_status::timeout);
    viewer.Execute("COMMIT");
    ASSERT_EQ(add.wait_for(30s), std::future_status::ready);
    EXPECT_GT(add.get(), 0);
}

}  // namespace
