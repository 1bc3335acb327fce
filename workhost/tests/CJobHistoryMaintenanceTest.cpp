// Clearing and repairing the JobHistory database: Clear beside the host's open connection, Repair that ends
// with the three indexes, a .BAK of the old file and the host's database open again, and a failed compact that
// leaves the original in place.

#include "CJobHistoryMaintenance.h"

#include "CErrorLog.h"
#include "CJobHistoryDatabase.h"
#include "CSessionLog.h"
#include "FileBytes.h"
#include "SqliteConnection.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using platform::SqliteConnection;

// Each test starts from history.db in a fresh folder, opened by the host with two jobs added. The
// maintenance object gets two callbacks that close or reopen that host and record each call in
// hostCalls, so a test can check whether Clear or Repair asked for the host's connection and in
// what order.
class JobHistoryMaintenanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        log.SetSessionLogFile("RQ1");
        // ASSERT stops the test if the host cannot open, since every row count below assumes these
        // two jobs are in the file.
        ASSERT_TRUE(host.Open(path, CJobHistoryDatabase::Creator::JobHost).opened);
        host.AddJob("a.trj", std::nullopt, 1'800'000'000, '0');
        host.AddJob("b.trj", std::nullopt, 1'800'000'100, '1');
    }

    // Indexes opens its own ExistingOnly connection, so it reads the file as it lies on disk. It
    // sorts names by ORDER BY, so the expected vector is alphabetical whatever order the indexes
    // were created in.
    static std::vector<std::string> Indexes(const std::string& file)
    {
        SqliteConnection db(file, SqliteConnection::OpenMode::ExistingOnly);
        auto query = db.PrepareOnce("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name");
        std::vector<std::string> names;
        while (query.Step())
            names.push_back(query.Text(0));
        return names;
    }

    static std::int64_t Rows(const std::string& file)
    {
        SqliteConnection db(file, SqliteConnection::OpenMode::ExistingOnly);
        auto query = db.PrepareOnce("SELECT COUNT(*) FROM JobHistory");
        // A count query that yields no row gives -1, so a failed read cannot pass for an empty
        // table (0).
        return query.Step() ? query.Int(0) : -1;
    }

    std::string LogText() const { return ReadBytes(log.Path()); }

    TempFolder home{true};
    std::string path = home / "history.db";
    CErrorLog errorLog;
    CSessionLog log{errorLog, home.Path()};
    CJobHistoryDatabase host;
    // Holds "close" and "open" in the order the maintenance object called them; an empty vector
    // means the host was never touched.
    std::vector<std::string> hostCalls;
    CJobHistoryMaintenance maintenance{{log,
                                        [this] {
                                            hostCalls.push_back("close");
                                            host.Close();
                                        },
                                        [this] {
                                            hostCalls.push_back("open");
                                            // Reopens the same path with the same creator as
                                            // SetUp, so after a repair the host is back on the
                                            // repaired file.
                                            host.Open(path, CJobHistoryDatabase::Creator::JobHost);
                                        }}};
};

TEST_F(JobHistoryMaintenanceTest, ClearWithTheHostsConnectionOpenDeletesEveryRow)
{
    EXPECT_TRUE(maintenance.Clear(path));
    EXPECT_EQ(Rows(path), 0);
    EXPECT_TRUE(host.IsOpen());
    // Clear deletes the rows through its own means while the host's connection stays open, and
    // neither callback runs.
    EXPECT_TRUE(hostCalls.empty());
}

TEST_F(JobHistoryMaintenanceTest, ClearOfAFileThatIsNoDatabaseIsAnErrorEntry)
{
    const std::string other = home / "other.db";
    // Plain text where a database file is expected; Clear must return false and write an entry
    // containing "Error: " to the session log.
    WriteBytes(other, "not a database at all, not even close to one");
    EXPECT_FALSE(maintenance.Clear(other));
    EXPECT_NE(LogText().find("Error: "), std::string::npos);
}

TEST_F(JobHistoryMaintenanceTest, RepairRebuildsLostIndexesKeepsABackupAndReopensTheHost)
{
    // All three indexes are dropped so that only Repair can bring them back. The stale .BAK bytes
    // check that the backup is replaced, not kept.
    host.Connection()->Execute("DROP INDEX StartTime");
    host.Connection()->Execute("DROP INDEX JobName");
    host.Connection()->Execute("DROP INDEX JobStatus");
    WriteBytes(path + ".BAK", "an older backup");

    EXPECT_TRUE(maintenance.Repair(path)) << LogText();
    EXPECT_EQ(hostCalls, (std::vector<std::string>{"close", "open"}));
    EXPECT_TRUE(host.IsOpen());
    EXPECT_EQ(Indexes(path), (std::vector<std::string>{"JobName", "JobStatus", "StartTime"}));
    EXPECT_EQ(Rows(path), 2);
    // Two rows and no indexes in the .BAK show it is the file as it was before the repair. The old
    // "an older backup" bytes would fail Rows.
    EXPECT_EQ(Rows(path + ".BAK"), 2) << "the backup is the old database";
    EXPECT_TRUE(Indexes(path + ".BAK").empty());
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    // A positive id from AddJob shows the reopened host can write to the repaired file.
    EXPECT_EQ(host.AddJob("c.trj", std::nullopt, 1'800'000'200, '0') > 0, true);
}

// What the folder saw during a repair: the database file is never renamed away or deleted, so a host that dies
// at any moment of it finds its history at the next start; the repaired file comes in by one rename.
TEST_F(JobHistoryMaintenanceTest, TheDatabaseIsNeverAwayDuringARepair)
{
    // With a non-blocking descriptor, read returns -1 once the queued events are drained, which
    // ends the loop below after Repair has finished.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, home.Path().c_str(), IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE), 0);
    EXPECT_TRUE(maintenance.Repair(path)) << LogText();
    std::vector<std::string> events;
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t length; (length = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            const std::string name = event->len > 0 ? event->name : "";
            // Keeps history.db and the names that start with it, such as history.db.tmp and
            // history.db.BAK, but skips SQLite's -journal files. Each kept event is tagged "from",
            // "to" or "gone".
            if (name.rfind("history.db", 0) == 0 && name.find("-journal") == std::string::npos)
                events.push_back((event->mask & IN_MOVED_FROM ? "from " : event->mask & IN_MOVED_TO ? "to " : "gone ") +
                                 name);
            // Each record is the fixed header followed by len bytes of name, so this steps to the
            // next event in the buffer.
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    for (const std::string& event : events)
        EXPECT_NE(event, "from history.db") << "the database was renamed away";
    EXPECT_NE(std::find(events.begin(), events.end(), "to history.db"), events.end());
    EXPECT_EQ(std::count(events.begin(), events.end(), "gone history.db"), 0);
    EXPECT_EQ(Rows(path), 2);
    EXPECT_EQ(Rows(path + ".BAK"), 2);
    EXPECT_EQ(Indexes(path), (std::vector<std::string>{"JobName", "JobStatus", "StartTime"}));
}

TEST_F(JobHistoryMaintenanceTest, AFailedCompactLeavesTheOriginalInPlaceAndTheHostOpen)
{
    // A non-empty folder at the .tmp path means the compacted copy cannot be written. Repair
    // fails, yet the host is still closed and reopened, and no .BAK is made.
    fs::create_directories(path + ".tmp/blocker");  // VACUUM INTO cannot write here
    EXPECT_FALSE(maintenance.Repair(path));
    EXPECT_EQ(hostCalls, (std::vector<std::string>{"close", "open"}));
    EXPECT_TRUE(host.IsOpen());
    EXPECT_EQ(Rows(path), 2);
    EXPECT_FALSE(fs::exists(path + ".BAK"));
    EXPECT_NE(LogText().find("   ("), std::string::npos) << LogText();
}

TEST_F(JobHistoryMaintenanceTest, ABackupThatCannotBeWrittenLeavesTheOriginalAndNoCopy)
{
    // A non-empty folder where the backup copy would go makes the copy fail. The original and the
    // host stay as they were, no .tmp or .BAK is left, and "Cannot copy" is logged.
    fs::create_directories(path + ".BAK.tmp/blocker");   // the backup cannot be copied here
    EXPECT_FALSE(maintenance.Repair(path));
    EXPECT_TRUE(host.IsOpen());
    EXPECT_EQ(Rows(path), 2);
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    EXPECT_FALSE(fs::exists(path + ".BAK"));
    EXPECT_NE(LogText().find("Cannot copy"), std::string::npos) << LogText();
}

TEST_F(JobHistoryMaintenanceTest, ADamagedDatabaseIsReportedAndLeftAlone)
{
    // The host is closed first, so the check below shows that Repair reopens the host's own
    // database even after failing on another file, whose bytes stay untouched.
    host.Close();
    const std::string other = home / "other.db";
    WriteBytes(other, "not a database at all, not even close to one");
    EXPECT_FALSE(maintenance.Repair(other));
    EXPECT_EQ(ReadBytes(other), "not a database at all, not even close to one");
    EXPECT_FALSE(fs::exists(other + ".BAK"));
    EXPECT_TRUE(host.IsOpen()) << "the host's own database is opened again";
    EXPECT_NE(LogText().find("   ("), std::string::npos);
}

}  // namespace
