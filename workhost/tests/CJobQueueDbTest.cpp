// JobQueue databases on temporary files: the Version check, the queue names (hostile ones included), the rows
// in sequence order, the old-table upgrade, the free sequence of a new entry and the all-or-nothing moves.

#include "CJobQueueDb.h"

#include "FileBytes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

using platform::SqliteConnection;
using OpenStatus = CJobQueueDb::OpenStatus;

// Each test gets a fresh database file in its own temporary folder. `queues` stays closed until a
// test calls Open.
class JobQueueDbTest : public ::testing::Test {
protected:
    // Create runs before every test body, so each test starts from a file that already holds the
    // Version row checked by the first test.
    void SetUp() override { CJobQueueDb::Create(path); }

    // Uses a second, separate connection, so tables, rows or triggers made here reach `queues`
    // only through the file, as if another program had made them.
    void Execute(const std::string& sql)
    {
        SqliteConnection db(path);
        db.Execute(sql);
    }
    // An ASSERT inside a helper ends only the helper, so a failed Open here still lets the calling
    // test continue.
    void Open() { ASSERT_EQ(queues.Open(path), OpenStatus::Valid); }
    std::vector<std::int64_t> Sequences(const std::string& queue)
    {
        std::vector<std::int64_t> sequences;
        for (const auto& row : queues.Rows(queue))
            sequences.push_back(row.sequence);
        return sequences;
    }
    std::vector<std::string> Names(const std::string& queue)
    {
        std::vector<std::string> names;
        for (const auto& row : queues.Rows(queue))
            names.push_back(row.job.jobName);
        return names;
    }
    // Creates the queue through the API, then writes rows with chosen sequences in raw SQL,
    // bypassing AddJob so gaps and unsorted insert order can be set up. Each row is named after
    // its sequence, so 5 gives "job5".
    void Fill(const std::string& queue, std::initializer_list<std::int64_t> sequences)
    {
        queues.CreateQueue(queue);
        SqliteConnection db(path);
        for (std::int64_t sequence : sequences)
            db.Execute("INSERT INTO " + CJobQueueDb::QuoteIdentifier(queue) +
                       " (Sequence, Jobname, Reps, Fixture, XOffset, YOffset, ZOffset) VALUES (" +
                       std::to_string(sequence) + ", 'job" + std::to_string(sequence) + "', 1, 0, 0, 0, 0)");
    }

    // `folder` is declared before `path`, so the path is built from a folder that already exists.
    TempFolder folder;
    std::string path = folder / "queues.db";
    CJobQueueDb queues;
};

TEST_F(JobQueueDbTest, ANewDatabaseHoldsItsVersionRowAndNoQueue)
{
    Open();
    EXPECT_TRUE(queues.QueueNames().empty());
    SqliteConnection db(path);
    auto version = db.PrepareOnce("SELECT DbId, Ver FROM Version");
    ASSERT_TRUE(version.Step());
    EXPECT_EQ(version.Text(0), "JobQ");
    // Ver is read as a real, so it is compared as a double.
    EXPECT_DOUBLE_EQ(version.Real(1), 1.1);
    // A second Step that yields nothing proves there is exactly one Version row.
    EXPECT_FALSE(version.Step());
}

TEST_F(JobQueueDbTest, TheVersionRowDecidesWhetherAFileIsAJobQueueDatabase)
{
    // DbId must match "JobQ" exactly, with no other letter case and no trailing space. Any Ver
    // from 1.0 up (7 included) opens, and 0.9 is too old. A missing or empty Version table, or one
    // with other columns, counts as no Version table.
    struct Case {
        const char* sql;   // run on a fresh SQLite file; null: the file is plain text
        OpenStatus expected;
    } cases[] = {
        {"CREATE TABLE Version (DbId TEXT(10), Ver Float); INSERT INTO Version VALUES ('JobQ', 1.0)", OpenStatus::Valid},
        {"CREATE TABLE Version (DbId TEXT(10), Ver Float); INSERT INTO Version VALUES ('JobQ', 7)", OpenStatus::Valid},
        {"CREATE TABLE Version (DbId TEXT(10), Ver Float); INSERT INTO Version VALUES ('jobq', 1.1)", OpenStatus::NotJobQ},
        {"CREATE TABLE Version (DbId TEXT(10), Ver Float); INSERT INTO Version VALUES ('JobQ ', 1.1)", OpenStatus::NotJobQ},
        {"CREATE TABLE Version (DbId TEXT(10), Ver Float); INSERT INTO Version VALUES ('JobQ', 0.9)", OpenStatus::TooOld},
        {"CREATE TABLE Version (DbId TEXT(10), Ver Float)", OpenStatus::NoVersionTable},
        {"CREATE TABLE Version (Name TEXT)", OpenStatus::NoVersionTable},
        {"CREATE TABLE Other (DbId TEXT(10), Ver Float)", OpenStatus::NoVersionTable},
        {nullptr, OpenStatus::NoVersionTable},
    };
    // The running count gives each case its own file (case0.db, case1.db, ...), so no case sees
    // another's tables.
    int n = 0;
    for (const Case& c : cases) {
        const std::string file = folder / ("case" + std::to_string(n++) + ".db");
        if (c.sql)
            SqliteConnection(file).Execute(c.sql);
        else
            WriteBytes(file, "This is a text file, long enough to look like something.\n");
        CJobQueueDb db;
        EXPECT_EQ(db.Open(file), c.expected) << (c.sql ? c.sql : "text file");
        // Only a Valid result leaves the database open.
        EXPECT_EQ(db.IsOpen(), c.expected == OpenStatus::Valid);
    }
}

TEST_F(JobQueueDbTest, OpeningAMissingFileNeverCreatesIt)
{
    const std::string missing = folder / "missing.db";
    EXPECT_EQ(queues.Open(missing), OpenStatus::CannotOpen);
    // Checks that a failed Open did not create the file as a side effect.
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_FALSE(queues.IsOpen());
}

// Letters, digits, underscore, comma and braces pass. 63 characters pass and 64 fail, and the
// empty name fails.
TEST_F(JobQueueDbTest, QueueNamesFollowTheAddNewRule)
{
    struct Case {
        std::string name;
        bool valid;
    } cases[] = {
        {"q_1,{a}", true}, {"Queue7", true}, {std::string(63, 'a'), true}, {std::string(64, 'a'), false},
        {"", false}, {"a b", false}, {"a-b", false}, {"a.b", false}, {"a/b", false}, {"..", false},
        {"a\"b", false}, {"a'b", false}, {"a\\b", false}, {"a?b", false}, {"a[b]", false}, {"a;b", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CJobQueueDb::IsValidQueueName(c.name), c.valid) << c.name;
}

TEST_F(JobQueueDbTest, HostileQueueNamesStayNamesInEveryStatement)
{
    Open();
    // Another program may make any table; its name must never become SQL.
    const std::string hostile = "q\"; DROP TABLE Version; --";
    const std::string blank = "my \"queue\"";
    // CreateQueue takes names that IsValidQueueName rejects, as tables made by other programs may
    // carry them.
    queues.CreateQueue(hostile);
    queues.CreateQueue(blank);
    queues.CreateQueue("q_1,{a}");
    auto names = queues.QueueNames();
    // No order is relied on from QueueNames. In byte order, 'm' sorts before 'q', and '"' (0x22)
    // sorts before '_' (0x5f), which gives the expected order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{blank, hostile, "q_1,{a}"}));

    // The fields go name, reps, fixture, then X, Y, Z offsets, so -2.5 is the Y offset. The
    // apostrophes test that values are bound, not spliced into SQL.
    queues.AddJob(blank, {"/jobs/o'brien's part.nc", 2, 3, 1.5, -2.5, 0.25});
    const auto rows = queues.Rows(blank);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].job.jobName, "/jobs/o'brien's part.nc");
    EXPECT_EQ(rows[0].job.reps, 2);
    EXPECT_EQ(rows[0].job.fixture, 3);
    EXPECT_DOUBLE_EQ(rows[0].job.yOffset, -2.5);
    queues.EditJob(blank, rows[0].sequence, {"/jobs/x\"; DELETE FROM x; --", 4, 5, 0, 0, 9});
    EXPECT_EQ(Names(blank), std::vector<std::string>{"/jobs/x\"; DELETE FROM x; --"});

    queues.DropQueue(hostile);
    EXPECT_EQ(queues.QueueNames().size(), 2u);
    queues.Close();
    // Reopening succeeds only if the Version table outlived every statement built from the hostile
    // name.
    EXPECT_EQ(queues.Open(path), OpenStatus::Valid) << "the Version table survives";
}

TEST_F(JobQueueDbTest, TheVersionTableIsNoQueueInAnyLetterCaseButItsLookalikesAre)
{
    Open();
    Execute("CREATE TABLE Versions (a)");
    Execute("CREATE TABLE Version_ (a)");
    // Names that merely resemble Version are listed as ordinary queues.
    auto names = queues.QueueNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Version_", "Versions"}));
}

TEST_F(JobQueueDbTest, RowsComeInSequenceOrderAndANewEntryTakesTheSmallestFreeSequence)
{
    Open();
    Fill("q", {5, 2, 1});
    // Rows come back sorted by sequence (1, 2, 5) even though they were inserted as 5, 2, 1.
    EXPECT_EQ(Sequences("q"), (std::vector<std::int64_t>{1, 2, 5}));
    // The smallest free sequence is 3, which falls in the gap rather than after 5.
    EXPECT_EQ(queues.AddJob("q", {"new", 1, 0, 0, 0, 0}), 3);
    EXPECT_EQ(Names("q"), (std::vector<std::string>{"job1", "job2", "new", "job5"}));
    EXPECT_EQ(queues.AddJob("q", {"next", 1, 0, 0, 0, 0}), 4);
    // After the delete, sequences 2 to 5 are taken, so the next entry gets 1, not 6.
    queues.DeleteJob("q", 1);
    EXPECT_EQ(queues.AddJob("q", {"first", 1, 0, 0, 0, 0}), 1);
    queues.CreateQueue("empty");
    // An empty queue starts at sequence 1.
    EXPECT_EQ(queues.AddJob("empty", {"one", 1, 0, 0, 0, 0}), 1);
}

TEST_F(JobQueueDbTest, MovesSwapNeighboursThroughTheirSequences)
{
    Open();
    Fill("q", {1, 3, 4});
    queues.MoveUp("q", 1, 3);   // job3 above job1
    EXPECT_EQ(Names("q"), (std::vector<std::string>{"job3", "job1", "job4"}));
    // From 1, 3, 4 the rows end at 1, 2, 4. job3 takes its neighbour's 1, and job1 moves to 2
    // rather than to job3's old 3.
    EXPECT_EQ(Sequences("q"), (std::vector<std::int64_t>{1, 2, 4}));
    queues.MoveDown("q", 4, 2);   // job1 below job4
    EXPECT_EQ(Names("q"), (std::vector<std::string>{"job3", "job4", "job1"}));
    // Mirrored case: job1 goes from 2 to job4's 4, and job4 takes 3.
    EXPECT_EQ(Sequences("q"), (std::vector<std::int64_t>{1, 3, 4}));
}

TEST_F(JobQueueDbTest, AMoveThatFailsHalfWayLeavesEverySequenceAsItWas)
{
    Open();
    Fill("q", {1, 2, 3});
    // The second of the three updates (the moved row onto its neighbour's place) fails.
    Execute("CREATE TRIGGER refuse BEFORE UPDATE ON q WHEN OLD.Sequence = 3 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The trigger aborts any update of the row whose sequence is 3. The SqliteError propagates,
    // and the earlier update is undone with it.
    EXPECT_THROW(queues.MoveUp("q", 2, 3), platform::SqliteError);
    EXPECT_EQ(Sequences("q"), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(Names("q"), (std::vector<std::string>{"job1", "job2", "job3"}));
    // This move also touches the row at sequence 3, so it fails the same way and leaves the names
    // in place.
    EXPECT_THROW(queues.MoveDown("q", 3, 2), platform::SqliteError);
    EXPECT_EQ(Names("q"), (std::vector<std::string>{"job1", "job2", "job3"}));
}

TEST_F(JobQueueDbTest, AnOldTableGainsItsOffsetsOnceAndKeepsItsRows)
{
    Open();
    Execute("CREATE TABLE \"old q\" (Sequence INTEGER, Jobname TEXT(255), Reps INTEGER, Fixture INTEGER)");
    Execute("INSERT INTO \"old q\" VALUES (1, 'a.nc', 2, 1)");
    // Returns true only on the call that adds the offset columns, so the second call reports
    // nothing.
    EXPECT_TRUE(queues.UpgradeQueue("old q"));
    EXPECT_FALSE(queues.UpgradeQueue("old q"));
    const auto rows = queues.Rows("old q");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].job.jobName, "a.nc");
    EXPECT_EQ(rows[0].job.reps, 2);
    // The existing row reads back with zero offsets.
    EXPECT_DOUBLE_EQ(rows[0].job.zOffset, 0.0);

    // Only the missing columns are added, and then the change is not announced.
    Execute("CREATE TABLE half (Sequence INTEGER, Jobname TEXT(255), Reps INTEGER, Fixture INTEGER, xoffset DOUBLE)");
    // The lowercase xoffset counts as XOffset, because SQLite column names ignore letter case.
    // Only the other two columns are added, and the result is false.
    EXPECT_FALSE(queues.UpgradeQueue("half"));
    EXPECT_NO_THROW(queues.Rows("half"));
    queues.CreateQueue("new");
    // A queue made by CreateQueue already has every column.
    EXPECT_FALSE(queues.UpgradeQueue("new"));
}

TEST_F(JobQueueDbTest, FailuresCarrySqlitesDescription)
{
    Open();
    queues.CreateQueue("q");
    try {
        // SQLite table names ignore letter case, so "Q" collides with the existing "q".
        queues.CreateQueue("Q");
        FAIL() << "a second table of the same name in other letters";
    } catch (const platform::SqliteError& failure) {
        EXPECT_NE(std::string(failure.what()).find("already exists"), std::string::npos) << failure.what();
    }
    queues.Close();
    // After Close, Rows throws instead of returning an empty list.
    EXPECT_THROW(queues.Rows("q"), platform::SqliteError);
}

}  // namespace
