/*
 * Tests SqliteConnection on real files, each test in its own new temporary folder: open modes,
 * error codes, bound values, the statement cache, table lookups, transactions and the busy
 * timeout. The fixture's CodeOf runs an action and turns a thrown SqliteError into its primary
 * code, or SQLITE_OK when nothing is thrown, so the expectations compare codes only. The last test
 * uses two connections to one file and a second thread to show that a busy timeout holds a writer
 * back until the lock holder commits.
 */
#include "SqliteConnection.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;
using platform::SqliteConnection;
using platform::SqliteError;
using Transaction = SqliteConnection::Transaction;

class SqliteConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "cncsuite-db-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place and creates the folder, so pattern then
        // holds the folder's real name.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::filesystem::remove_all(m_folder, ignored);
    }
    std::string File(const std::string& name) const { return (m_folder / name).string(); }

    // Only SqliteError is caught; any other exception escapes and fails the test.
    static int CodeOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const SqliteError& e) {
            return e.Code();
        }
        return SQLITE_OK;
    }

    std::filesystem::path m_folder;
};

TEST_F(SqliteConnectionTest, OpensWithOrWithoutCreating)
{
    const std::string path = File("jobs.db");
    EXPECT_EQ(CodeOf([&] { SqliteConnection db(path, SqliteConnection::OpenMode::ExistingOnly); }),
              SQLITE_CANTOPEN);
    // A failed open in ExistingOnly mode leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists(path));

    { SqliteConnection created(path); created.Execute("CREATE TABLE t (a INTEGER)"); }
    // The braced block above has already closed the creating connection.
    SqliteConnection existing(path, SqliteConnection::OpenMode::ExistingOnly);
    EXPECT_TRUE(existing.TableExists("t"));

    // A reader opens the file without the right to change it.
    SqliteConnection reader(path, SqliteConnection::OpenMode::ReadOnly);
    EXPECT_TRUE(reader.TableExists("t"));
    // The read-only open succeeds, and the failure comes with the first write.
    EXPECT_EQ(CodeOf([&] { reader.Execute("INSERT INTO t VALUES (1)"); }), SQLITE_READONLY);
    EXPECT_EQ(CodeOf([&] { SqliteConnection db(File("none.db"), SqliteConnection::OpenMode::ReadOnly); }),
              SQLITE_CANTOPEN);
}

TEST_F(SqliteConnectionTest, AFileThatIsNoDatabaseFailsAtTheFirstStatementWithItsCodeAndText)
{
    const std::string path = File("notes.txt");
    std::ofstream(path) << "This is plain text, long enough to be read as a header of a database file.\n";
    // Opening a file that is not a database succeeds; the fault only shows when the first
    // statement reads the file.
    SqliteConnection db(path, SqliteConnection::OpenMode::ExistingOnly);
    try {
        db.Execute("SELECT * FROM sqlite_master");
        FAIL() << "a text file was read as a database";
    } catch (const SqliteError& e) {
        EXPECT_EQ(e.Code(), SQLITE_NOTADB);
        EXPECT_NE(std::string(e.what()).find("not a database"), std::string::npos) << e.what();
    }
}

TEST_F(SqliteConnectionTest, BoundValuesAreStoredAsGivenAndReadBackByColumnName)
{
    SqliteConnection db(File("jobs.db"));
    db.Execute("CREATE TABLE Jobs (Name TEXT, Seconds INTEGER, Rate REAL, Note TEXT)");
    // Quotes, a semicolon, a comment marker and high bytes would break SQL built by joining
    // strings; bound as a parameter, the value is stored and read back unchanged.
    const std::string awkward = "O'Brien's \"part\"; DROP TABLE Jobs; --\x93\xE9";
    db.PrepareOnce("INSERT INTO Jobs VALUES (?1, ?2, ?3, ?4)")
        .Bind(1, awkward).Bind(2, std::int64_t{90000}).BindReal(3, 3725.9).BindNull(4).Run();
    EXPECT_EQ(db.LastInsertRowId(), 1);
    EXPECT_EQ(db.Changes(), 1);

    auto row = db.PrepareOnce("SELECT * FROM Jobs");
    ASSERT_TRUE(row.Step());
    EXPECT_EQ(row.Text("Name"), awkward);
    EXPECT_EQ(row.Int("Seconds"), 90000);
    EXPECT_DOUBLE_EQ(row.Real("Rate"), 3725.9);
    EXPECT_TRUE(row.IsNull("Note"));
    EXPECT_FALSE(row.IsNull("Name"));
    // A trailing space is not trimmed, so the lookup fails with SQLITE_RANGE.
    EXPECT_EQ(CodeOf([&] { row.Text("name "); }), SQLITE_RANGE);
    EXPECT_FALSE(row.Step());
}

TEST_F(SqliteConnectionTest, CachedStatementsAreResetAndUnboundForTheNextUse)
{
    SqliteConnection db(File("jobs.db"));
    db.Execute("CREATE TABLE t (a TEXT)");
    for (const char* value : {"one", "two"}) {
        // Prepare with the same SQL hands back the cached statement each time.
        db.Prepare("INSERT INTO t VALUES (?1)").Bind(1, std::string(value)).Run();
    }
    db.Prepare("INSERT INTO t VALUES (?1)").Run();   // the binding of the last use is gone: NULL
    auto count = db.PrepareOnce("SELECT count(*), count(a) FROM t");
    ASSERT_TRUE(count.Step());
    // count(*) counts all 3 rows, while count(a) skips the NULL row and gives 2.
    EXPECT_EQ(count.Int(0), 3);
    EXPECT_EQ(count.Int(1), 2);
}

TEST_F(SqliteConnectionTest, ErrorsCarryTheirCode)
{
    SqliteConnection db(File("jobs.db"));
    db.Execute("CREATE TABLE t (a INTEGER UNIQUE)");
    db.Execute("INSERT INTO t VALUES (1)");
    // A unique violation gives the primary code SQLITE_CONSTRAINT, not an extended one.
    EXPECT_EQ(CodeOf([&] { db.Execute("INSERT INTO t VALUES (1)"); }), SQLITE_CONSTRAINT);
    // The syntax error is thrown while the statement is prepared, before any step.
    EXPECT_EQ(CodeOf([&] { db.PrepareOnce("SELEKT 1"); }), SQLITE_ERROR);
    EXPECT_EQ(CodeOf([&] { db.Execute("ALTER TABLE t ADD COLUMN a TEXT"); }), SQLITE_ERROR);
}

TEST_F(SqliteConnectionTest, TableColumnsListsTheDeclaredOrderOrNothing)
{
    SqliteConnection db(File("jobs.db"));
    db.Execute("CREATE TABLE JobHistory (JobName TEXT, StartTime TEXT, Code TEXT)");
    EXPECT_EQ(db.TableColumns("JobHistory"), (std::vector<std::string>{"JobName", "StartTime", "Code"}));
    EXPECT_TRUE(db.TableColumns("Missing").empty());
    // TableExists ignores case.
    EXPECT_TRUE(db.TableExists("jobhistory"));
    EXPECT_FALSE(db.TableExists("Missing"));
}

TEST_F(SqliteConnectionTest, ATransactionLeftWithoutCommitIsRolledBack)
{
    SqliteConnection db(File("jobs.db"));
    db.Execute("CREATE TABLE t (a INTEGER)");
    {
        // This transaction is destroyed without Commit, so its row 1 is rolled back.
        Transaction write(db, Transaction::Write);
        db.Execute("INSERT INTO t VALUES (1)");
    }
    {
        Transaction write(db, Transaction::Write);
        db.Execute("INSERT INTO t VALUES (2)");
        write.Commit();
    }
    auto rows = db.PrepareOnce("SELECT group_concat(a) FROM t");
    ASSERT_TRUE(rows.Step());
    // Only the committed row is left; had row 1 survived, the result would read "1,2".
    EXPECT_EQ(rows.Text(0), "2");
}

TEST_F(SqliteConnectionTest, TheBusyTimeoutWaitsOutAnotherConnectionsWriteLock)
{
    const std::string path = File("jobs.db");
    SqliteConnection holder(path);
    holder.Execute("CREATE TABLE t (a INTEGER)");
    SqliteConnection waiter(path);

    // BEGIN IMMEDIATE takes the write lock at once instead of at the first write.
    holder.Execute("BEGIN IMMEDIATE");
    // With no busy timeout set, the waiter fails at once.
    EXPECT_EQ(CodeOf([&] { waiter.Execute("INSERT INTO t VALUES (1)"); }), SQLITE_BUSY);

    waiter.SetBusyTimeout(20s);
    // The promise makes sure the thread has started before the 200 ms check, so a timeout there
    // means the insert is waiting on the lock.
    std::promise<void> started;
    auto insert = std::async(std::launch::async, [&] {
        started.set_value();
        waiter.Execute("INSERT INTO t VALUES (2)");
    });
    started.get_future().wait();
    // The writer must still be waiting while the lock is held; it cannot finish before the commit.
    EXPECT_EQ(insert.wait_for(200ms), std::future_status::timeout);
    holder.Execute("COMMIT");
    ASSERT_EQ(insert.wait_for(30s), std::future_status::ready);
    // get() rethrows any exception the insert raised on the other thread.
    EXPECT_NO_THROW(insert.get());
}

}  // namespace
