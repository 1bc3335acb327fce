#include "CJobHistoryMaintenance.h"

#include "CSessionLog.h"
#include "SqliteConnection.h"
#include "SqliteError.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <sqlite3.h>

namespace {

using platform::SqliteConnection;
using platform::SqliteError;

void RenameOrThrow(const std::string& from, const std::string& to)
{
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        const int error = errno;
        throw std::system_error(error, std::generic_category(),
                                fmt::format("Cannot rename {} to {}", from, to));
    }
}

}  // namespace

CJobHistoryMaintenance::CJobHistoryMaintenance(Services services) : m_services(std::move(services)) {}

bool CJobHistoryMaintenance::Clear(const std::string& path)
{
    try {
        SqliteConnection db(path, SqliteConnection::OpenMode::ExistingOnly);
        db.SetBusyTimeout(std::chrono::seconds(5));
        db.Execute("DELETE FROM JobHistory");
        return true;
    } catch (const SqliteError& failure) {
        m_services.log.LogEntry(fmt::format("Error: {}", failure.what()), true, true);
        return false;
    }
}

bool CJobHistoryMaintenance::Repair(const std::string& path)
{
    if (m_services.closeHostDatabase)
        m_services.closeHostDatabase();
    bool repaired = false;
    try {
        repaired = CompactAndReplace(path);
        if (repaired)
            RebuildIndexes(path);
    } catch (const SqliteError& failure) {
        LogError(failure.what(), failure.Code());
        repaired = false;
    } catch (const std::system_error& failure) {
        LogError(failure.what(), failure.code().value());
        repaired = false;
    }
    if (m_services.openHostDatabase)
        m_services.openHostDatabase();
    return repaired;
}

bool CJobHistoryMaintenance::CompactAndReplace(const std::string& path)
{
    const std::string compacted = path + ".tmp";
    const std::string backup = path + ".BAK";
    {
        SqliteConnection db(path, SqliteConnection::OpenMode::ExistingOnly);
        db.SetBusyTimeout(std::chrono::seconds(5));
        std::string verdict = "no answer";
        {
            auto check = db.PrepareOnce("PRAGMA integrity_check");
            if (check.Step())
                verdict = check.Text(0);
        }  // a statement still running would stop the vacuum
        if (verdict != "ok") {
            LogError("The Job History database is damaged and was left as it is: " + verdict, SQLITE_CORRUPT);
            return false;
        }
        std::error_code ignored;
        std::filesystem::remove(compacted, ignored);
        db.PrepareOnce("VACUUM INTO ?").Bind(1, compacted).Run();
    }
    std::error_code ignored;
    std::filesystem::remove(backup, ignored);
    RenameOrThrow(path, backup);
    try {
        RenameOrThrow(compacted, path);
    } catch (const std::system_error&) {
        std::rename(backup.c_str(), path.c_str());
        throw;
    }
    return true;
}

void CJobHistoryMaintenance::RebuildIndexes(const std::string& path)
{
    SqliteConnection db(path, SqliteConnection::OpenMode::ExistingOnly);
    db.SetBusyTimeout(std::chrono::seconds(5));
    db.Execute("DROP INDEX IF EXISTS StartTime");
    db.Execute("DROP INDEX IF EXISTS JobName");
    db.Execute("DROP INDEX IF EXISTS JobStatus");
    db.Execute("CREATE INDEX StartTime ON JobHistory(StartTime)");
    db.Execute("CREATE INDEX JobName   ON JobHistory(JobName)");
    db.Execute("CREATE INDEX JobStatus ON JobHistory(JobStatus)");
}

void CJobHistoryMaintenance::LogError(const std::string& description, int code)
{
    m_services.log.LogEntry(fmt::format("{}   ({})\n\n", description, code), true, true);
}
