/*
 * Tests CreateJobQueueDatabase on a new path and on a path it has already filled. A new file holds
 * exactly one table, Version, whose single row marks it JobQ at version 1.1. A second call throws
 * platform::SqliteError and leaves that one row in place.
 */
#include "CreateJobQueueDatabase.h"
#include "SqliteConnection.h"
#include "SqliteError.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using platform::SqliteConnection;

TEST(CreateJobQueueDatabase, MakesAFileMarkedAsAJobQueueWithNoQueues)
{
    TempFolder folder;
    const std::string path = folder.Path() + "/queues.mdb";
    CreateJobQueueDatabase(path);

    SqliteConnection db(path, SqliteConnection::OpenMode::ExistingOnly);
    auto version = db.PrepareOnce("SELECT DbId, Ver FROM Version");
    ASSERT_TRUE(version.Step());
    EXPECT_EQ(version.Text(0), "JobQ");
    EXPECT_DOUBLE_EQ(version.Real(1), 1.1);
    // A second Step returning false shows the table holds only one row.
    EXPECT_FALSE(version.Step());
    auto tables = db.PrepareOnce("SELECT count(*) FROM sqlite_master WHERE type = 'table'");
    ASSERT_TRUE(tables.Step());
    // sqlite_master lists every table, so a count of one shows that no queue tables were made.
    EXPECT_EQ(tables.Int(0), 1);
}

TEST(CreateJobQueueDatabase, RefusesAFileThatIsAJobQueueAlready)
{
    TempFolder folder;
    const std::string path = folder.Path() + "/queues.mdb";
    CreateJobQueueDatabase(path);
    EXPECT_THROW(CreateJobQueueDatabase(path), platform::SqliteError);

    SqliteConnection db(path, SqliteConnection::OpenMode::ExistingOnly);
    auto rows = db.PrepareOnce("SELECT count(*) FROM Version");
    ASSERT_TRUE(rows.Step());
    EXPECT_EQ(rows.Int(0), 1);
}

}  // namespace
