/*
 * Creates the file if it is missing, waits up to five seconds on a locked database, and writes the
 * Version table and its JobQ row in one write transaction.
 */
#include "CreateJobQueueDatabase.h"

#include "SqliteConnection.h"

#include <chrono>

void CreateJobQueueDatabase(const std::string& path)
{
    using platform::SqliteConnection;
    SqliteConnection db(path, SqliteConnection::OpenMode::CreateIfMissing);
    db.SetBusyTimeout(std::chrono::seconds(5));
    SqliteConnection::Transaction create(db, SqliteConnection::Transaction::Write);
    db.Execute("CREATE TABLE Version (DbId TEXT(10), Ver Float)");
    db.Execute("INSERT INTO Version (DbID,Ver) VALUES ('JobQ', 1.1)");
    create.Commit();
}
