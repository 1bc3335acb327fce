/*
 * Creates and opens the station's SQLite local log and writes its rows. AddRow inserts a row with
 * status 'X' for each engraved serial number and returns its rowid, and RecordJobEnd later fills
 * that same row by the rowid once the job ends. Create must have made the file before the
 * constructor can open it, since the constructor refuses a database without the LocalLog table.
 */
#include "LocalLogDatabase.h"

#include "DataFile.h"
#include "SqliteError.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace serialmark {

using platform::SqliteConnection;

void LocalLogDatabase::Create(const std::string& path)
{
    std::error_code ignored;
    // Whether the file was there before decides the cleanup below: only a file this call made is
    // removed on failure, and an existing one is kept.
    const bool existed = std::filesystem::exists(path, ignored);
    try {
        auto db = OpenDataFile(path, DataFileKind::LocalLog, SqliteConnection::OpenMode::CreateIfMissing);
        SqliteConnection::Transaction create(*db, SqliteConnection::Transaction::Write);
        db->Execute("CREATE TABLE LocalLog (Jobname TEXT, EventTime TEXT, UserID TEXT, StationID TEXT, "
                    "SerialNumber TEXT, CycleTime INTEGER, Status TEXT, ElapsedTimeA INTEGER, ElapsedTimeB INTEGER)");
        db->Execute("CREATE INDEX BySerialNumber ON LocalLog(SerialNumber)");
        create.Commit();
    } catch (...) {
        if (!existed) {
            std::filesystem::remove(path, ignored);
        }
        throw;
    }
}

LocalLogDatabase::LocalLogDatabase(const std::string& path) : m_db(OpenDataFile(path, DataFileKind::LocalLog))
{
    if (!m_db->TableExists("LocalLog")) {
        // A database without the table is reported as a SQLite error, so callers handle it like
        // any other.
        throw platform::SqliteError(SQLITE_ERROR, "no such table: LocalLog");
    }
}

std::int64_t LocalLogDatabase::AddRow(const std::string& jobName, const std::string& eventTime, const std::string& userId,
                              const std::string& stationId, const std::string& serialNumber)
{
    m_db->Prepare("INSERT INTO LocalLog (Jobname, EventTime, UserID, StationID, SerialNumber, Status) "
                  "VALUES (?1, ?2, ?3, ?4, ?5, 'X')")
        .Bind(1, jobName)
        .Bind(2, eventTime)
        .Bind(3, userId)
        .Bind(4, stationId)
        .Bind(5, serialNumber)
        .Run();
    // CycleTime and the elapsed counters stay Null until RecordJobEnd finds the row by this key.
    return m_db->LastInsertRowId();
}

void LocalLogDatabase::RecordJobEnd(std::int64_t rowId, char letter, long cycleTime,
                                    std::int64_t elapsedA, std::int64_t elapsedB)
{
    m_db->Prepare("UPDATE LocalLog SET Status = ?1, CycleTime = ?2, ElapsedTimeA = ?3, ElapsedTimeB = ?4 "
                  "WHERE rowid = ?5")
        .Bind(1, std::string(1, letter))
        .Bind(2, std::int64_t{cycleTime})
        .Bind(3, elapsedA)
        .Bind(4, elapsedB)
        .Bind(5, rowId)
        .Run();
}

std::string LocalLogDatabase::NormalisedPath(const std::string& typed)
{
    if (typed.empty()) {
        return typed;
    }
    // Only the last four characters are lowered and compared: "Log.MDB" is kept, "log" becomes
    // "log.mdb", and "a.mdbx" becomes "a.mdbx.mdb".
    std::string tail = typed.size() >= 4 ? typed.substr(typed.size() - 4) : typed;
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".mdb" ? typed : typed + ".mdb";
}

}  // namespace serialmark
