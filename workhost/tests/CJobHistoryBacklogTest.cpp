// The rows kept while the JobHistory database refuses them: their file reads back as written for any name and
// time, a file that is no such list is refused whole, and the rows reach the database in one transaction.

#include "CJobHistoryBacklog.h"
#include "FileBytes.h"
#include "SqliteConnection.h"
#include "SqliteError.h"
#include "TempFolder.h"
#include "TextFileIo.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <random>

namespace {

namespace fs = std::filesystem;
using Row = CJobHistoryBacklog::Row;

TEST(JobHistoryBacklogTest, AnyRowsReadBackAsTheyWereWritten)
{
    std::mt19937 random(75);
    const std::string codes = "0123456789RLNG";
    for (int round = 0; round < 200; ++round) {
        std::vector<Row> rows(random() % 6);
        for (Row& row : rows) {
            const std::size_t length = random() % 40;
            for (std::size_t i = 0; i < length; ++i)
                row.jobName += static_cast<char>(random() % 256);   // every byte, separators and '%' among them
            if (random() % 2)
                row.start = static_cast<std::time_t>(random() % 2'000'000'000);
            row.stop = static_cast<std::time_t>(random() % 2'000'000'000);
            row.code = codes[random() % codes.size()];
            if (random() % 2)
                row.machineSeconds = static_cast<double>(random() % 3'600'000);
        }
        const auto read = CJobHistoryBacklog::Parse(CJobHistoryBacklog::Format(rows));
        ASSERT_TRUE(read) << "round " << round;
        EXPECT_EQ(*read, rows) << "round " << round;
    }
}

TEST(JobHistoryBacklogTest, AFileThatIsNoListOfRowsIsRefusedWhole)
{
    const std::string header = "WorkHost JobHistory rows not yet written 1\n";
    const struct {
        const char* why;
        std::string text;
    } cases[] = {
        {"another file", "JobName,StartTime\n"},
        {"a line cut off", header + "0\t\t100\t\tpart.nc"},
        {"too few fields", header + "0\t100\tpart.nc\n"},
        {"a code of two characters", header + "00\t\t100\t\tpart.nc\n"},
        {"a start that is no number", header + "0\tsoon\t100\t\tpart.nc\n"},
        {"a negative stop", header + "0\t\t-5\t\tpart.nc\n"},
        {"a stop past the year 9999", header + "0\t\t99999999999999\t\tpart.nc\n"},
        {"a machine time past its range", header + "0\t\t100\t9999999999\tpart.nc\n"},
        {"an escape cut off", header + "0\t\t100\t\tpart%2\n"},
        {"an escape that is no byte", header + "0\t\t100\t\tpart%zz\n"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(CJobHistoryBacklog::Parse(c.text)) << c.why;
    EXPECT_TRUE(CJobHistoryBacklog::Parse(header));
}

TEST(JobHistoryBacklogTest, KeptRowsAreWrittenOnceTheDatabaseTakesThemAndTheirFileGoes)
{
    TempFolder home{true};
    const std::string path = home / "jobs.db";
    CJobHistoryDatabase database;
    ASSERT_TRUE(database.Open(path, CJobHistoryDatabase::Creator::JobHost, std::chrono::milliseconds(50)).opened);
    CJobHistoryBacklog backlog;
    std::string error;
    ASSERT_TRUE(backlog.Attach(CJobHistoryBacklog::FileFor(path), error)) << error;
    ASSERT_TRUE(backlog.Add({"/jobs/a.nc", 1'800'000'000, 1'800'000'065, '0', std::nullopt}, error)) << error;
    ASSERT_TRUE(backlog.Add({"/jobs/b\tc.nc", std::nullopt, 1'800'000'100, '4', std::nullopt}, error)) << error;
    ASSERT_TRUE(backlog.SetLastMachineTime(61.9, error)) << error;

    // Another program holds the database: nothing is written, everything is kept.
    {
        platform::SqliteConnection locker(path);
        locker.Execute("BEGIN EXCLUSIVE");
        EXPECT_THROW(backlog.WriteInto(database), platform::SqliteError);
        EXPECT_EQ(backlog.Rows().size(), 2u);
    }
    // A host started again finds the rows in the file.
    CJobHistoryBacklog later;
    ASSERT_TRUE(later.Attach(CJobHistoryBacklog::FileFor(path), error)) << error;
    EXPECT_EQ(later.Rows(), backlog.Rows());
    EXPECT_EQ(later.WriteInto(database), 2u);
    EXPECT_TRUE(later.Empty());
    EXPECT_FALSE(fs::exists(CJobHistoryBacklog::FileFor(path)));

    auto rows = database.Connection()->PrepareOnce(
        "SELECT JobName, StartTime, TotalTime, JobStatus, COALESCE(MachineTime, '') FROM JobHistory ORDER BY rowid");
    std::vector<std::string> texts;
    while (rows.Step())
        texts.push_back(rows.Text(0) + "|" + rows.Text(2) + "|" + rows.Text(3) + "|" + rows.Text(4));
    EXPECT_EQ(texts, (std::vector<std::string>{"/jobs/a.nc|00:01:05|Normal Completion|",
                                               "/jobs/b\tc.nc|00:00:00|EStop: Cancelled|00:01:01"}));
}

// The file beside the database cannot be written (its disk is full): the rows go to the second place in the
// user's data folder, and a host started again finds them there, once, with those beside the database before them.
TEST(JobHistoryBacklogTest, RowsTheFileBesideTheDatabaseCannotTakeGoToTheSecondPlace)
{
    TempFolder home{true};
    const std::string path = home / "shop/jobs.db";
    fs::create_directories(home / "shop");
    const std::string beside = CJobHistoryBacklog::FileFor(path);
    const std::string second = CJobHistoryBacklog::FallbackFileFor(path, home / "data");
    EXPECT_EQ(second, CJobHistoryBacklog::FallbackFileFor(path, home / "data")) << "the same at every start";
    EXPECT_NE(second, CJobHistoryBacklog::FallbackFileFor(home / "shop/other.db", home / "data"));
    const Row a{"/jobs/a.nc", 1'800'000'000, 1'800'000'065, '0', std::nullopt};
    const Row b{"/jobs/b.nc", 1'800'000'100, 1'800'000'200, '6', std::nullopt};
    const Row c{"/jobs/c.nc", std::nullopt, 1'800'000'300, 'G', std::nullopt};

    CJobHistoryBacklog backlog;
    std::string error;
    ASSERT_TRUE(backlog.Attach(beside, second, error)) << error;
    ASSERT_TRUE(backlog.Add(a, error)) << error;
    EXPECT_EQ(backlog.File(), beside);
    fs::remove(beside);
    fs::create_directories(beside + "/full");   // stands in for a disk that takes no more
    ASSERT_TRUE(backlog.Add(b, error)) << error;
    EXPECT_TRUE(backlog.Kept());
    EXPECT_EQ(backlog.File(), second);
    EXPECT_EQ(CJobHistoryBacklog::Parse(ReadBytes(second)), (std::vector<Row>{a, b}));

    // A place that cannot be read (here the folder in the way) is told; the rows of the other are taken.
    std::string why;
    const auto attached = [&] {
        CJobHistoryBacklog later;
        why.clear();
        const bool read = later.Attach(beside, second, why);
        EXPECT_EQ(read, why.empty());
        return later.Rows();
    };
    EXPECT_EQ(attached(), (std::vector<Row>{a, b}));
    EXPECT_NE(why.find(beside), std::string::npos) << why;

    // Neither place takes it: the row is held in memory, and the next save that can puts all of them in a file.
    fs::create_directories(home / "data");
    fs::remove(second);
    fs::create_directories(second + "/full");
    EXPECT_FALSE(backlog.Add(c, error));
    EXPECT_FALSE(backlog.Kept());
    EXPECT_NE(error.find(beside), std::string::npos) << error;
    EXPECT_NE(error.find(second), std::string::npos) << error;
    fs::remove_all(beside);
    ASSERT_TRUE(backlog.Save(error)) << error;
    EXPECT_TRUE(backlog.Kept());
    EXPECT_EQ(backlog.File(), beside);
    fs::remove_all(second);
    EXPECT_EQ(attached(), (std::vector<Row>{a, b, c}));
    EXPECT_EQ(why, "");

    // Two lists that are not one the start of the other (two hosts, or a list left from before) are both kept.
    ASSERT_TRUE(ReplaceFileContents(second, CJobHistoryBacklog::Format({c, a}), error)) << error;
    EXPECT_EQ(attached(), (std::vector<Row>{a, b, c, c, a}));
}

// Two WorkHosts (one per machine) on one database that another program holds: each keeps its rows, and neither's
// save replaces the other's; once the database takes rows, whichever writes first writes them all, once.
TEST(JobHistoryBacklogTest, TwoWorkHostsOnOneDatabaseKeepBothTheirRows)
{
    TempFolder home{true};
    const std::string path = home / "jobs.db";
    CJobHistoryDatabase database;
    ASSERT_TRUE(database.Open(path, CJobHistoryDatabase::Creator::JobHost, std::chrono::milliseconds(50)).opened);
    const std::string beside = CJobHistoryBacklog::FileFor(path);
    const std::string second = CJobHistoryBacklog::FallbackFileFor(path, home / "data");
    CJobHistoryBacklog a, b;
    std::string error;
    ASSERT_TRUE(a.Attach(beside, second, error)) << error;
    ASSERT_TRUE(b.Attach(beside, second, error)) << error;
    const Row a1{"/jobs/A-1.nc", 1'800'000'000, 1'800'000'060, '0', std::nullopt};
    const Row b1{"/jobs/B-1.nc", 1'800'000'010, 1'800'000'070, '0', std::nullopt};
    const Row a2{"/jobs/A-2.nc", 1'800'000'080, 1'800'000'090, '6', std::nullopt};
    ASSERT_TRUE(a.Add(a1, error)) << error;
    ASSERT_TRUE(b.Add(b1, error)) << error;
    ASSERT_TRUE(a.Add(a2, error)) << error;
    // A's machine time goes to A's last row, though B's came after A's first.
    ASSERT_TRUE(a.SetLastMachineTime(7, error)) << error;
    // Both stop: each saves what it holds.
    ASSERT_TRUE(b.Save(error)) << error;
    ASSERT_TRUE(a.Save(error)) << error;
    Row a2Timed = a2;
    a2Timed.machineSeconds = 7;
    EXPECT_EQ(CJobHistoryBacklog::Parse(ReadBytes(beside)), (std::vector<Row>{a1, b1, a2Timed}));

    {
        platform::SqliteConnection locker(path);
        locker.Execute("BEGIN EXCLUSIVE");
        EXPECT_THROW(b.WriteInto(database), platform::SqliteError);
    }
    EXPECT_EQ(a.WriteInto(database), 3u);
    EXPECT_EQ(b.WriteInto(database), 0u) << "a row written twice";
    EXPECT_FALSE(fs::exists(beside));
    auto rows = database.Connection()->PrepareOnce(
        "SELECT JobName, COALESCE(MachineTime, '') FROM JobHistory ORDER BY rowid");
    std::vector<std::string> texts;
    while (rows.Step())
        texts.push_back(rows.Text(0) + "|" + rows.Text(1));
    EXPECT_EQ(texts, (std::vector<std::string>{"/jobs/A-1.nc|", "/jobs/B-1.nc|", "/jobs/A-2.nc|00:00:07"}));
}

// Another WorkHost holds the kept rows (it writes them while the database makes it wait): a row kept meanwhile
// waits for their lock no longer than the patience, and is held in memory until a file takes it.
TEST(JobHistoryBacklogTest, ARowKeptWhileAnotherWorkHostHoldsTheRowsWaitsInMemory)
{
    TempFolder home{true};
    const std::string beside = CJobHistoryBacklog::FileFor(home / "jobs.db");
    CJobHistoryBacklog backlog;
    std::string error;
    ASSERT_TRUE(backlog.Attach(beside, error)) << error;
    backlog.SetLockPatience(std::chrono::milliseconds(50));
    const Row row{"/jobs/A-1.nc", 1'800'000'000, 1'800'000'060, '0', std::nullopt};
    {
        const int holder = ::open(CJobHistoryBacklog::LockFileFor(beside).c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
        ASSERT_GE(holder, 0);
        ASSERT_EQ(::flock(holder, LOCK_EX), 0);
        EXPECT_FALSE(backlog.Add(row, error));
        EXPECT_NE(error.find("another WorkHost"), std::string::npos) << error;
        EXPECT_FALSE(backlog.Kept());
        EXPECT_EQ(backlog.Rows(), std::vector<Row>{row});
        ::close(holder);
    }
    ASSERT_TRUE(backlog.Save(error)) << error;
    EXPECT_EQ(CJobHistoryBacklog::Parse(ReadBytes(beside)), std::vector<Row>{row});
}

}  // namespace
