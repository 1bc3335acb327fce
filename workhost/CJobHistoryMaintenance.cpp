/*
 * Clears and repairs the JobHistory database file, each on a SqliteConnection of its own with a
 * five-second busy wait. Repair has the host close its connection, runs CompactAndReplace, turns a
 * SqliteError or std::system_error into a session-log error entry with its code, and has the host
 * reopen the database whatever the outcome. CompactAndReplace checks integrity, vacuums into path
 * + ".tmp", rebuilds the indexes there, writes the .BAK copy and renames the copy over the
 * original as the last step. The helpers throw std::system_error carrying errno.
 */
#include "CJobHistoryMaintenance.h"

#include "CSessionLog.h"
#include "SqliteConnection.h"
#include "SqliteError.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

using platform::SqliteConnection;
using platform::SqliteError;

// Opens the file read-only only to fsync it; a failed open or fsync throws.
void SyncFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        // Saved before close, which may change errno.
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        throw std::system_error(error, std::generic_category(), fmt::format("Cannot write {} to disk", path));
    }
    ::close(fd);
}

// The renames reach the disk with the folder that records them.
void SyncFolderOf(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name has an empty parent, meaning the current folder. An open or sync failure
    // here is ignored and does not fail the repair.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void RenameOrThrow(const std::string& from, const std::string& to)
{
    // On POSIX, rename replaces an existing `to` in one step, so the target name always names a
    // whole file.
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        const int error = errno;
        throw std::system_error(error, std::generic_category(),
                                fmt::format("Cannot rename {} to {}", from, to));
    }
}

}  // namespace

CJobHistoryMaintenance::CJobHistoryMaintenance(Services services) : m_services(std::move(services)) {}

// Only a SqliteError is caught and logged; any other exception reaches the caller.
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
    // Either callback may be empty and is then skipped. The reopen below runs after success and
    // after a caught failure alike.
    if (m_services.closeHostDatabase)
        m_services.closeHostDatabase();
    bool repaired = false;
    try {
        repaired = CompactAndReplace(path);
    } catch (const SqliteError& failure) {
        LogError(failure.what(), failure.Code());
        repaired = false;
    } catch (const std::system_error& failure) {
        // Comes from the copy, fsync or rename helpers; its errno value is logged as the code.
        LogError(failure.what(), failure.code().value());
        repaired = false;
    }
    if (m_services.openHostDatabase)
        m_services.openHostDatabase();
    return repaired;
}

// The database is never gone, not even for a moment a host could die in: the compacted copy gets its indexes
// beside the file, the old file is copied to .BAK, and the copy then takes the file's place in one rename.
bool CJobHistoryMaintenance::CompactAndReplace(const std::string& path)
{
    const std::string compacted = path + ".tmp";
    const std::string backup = path + ".BAK";
    std::error_code ignored;
    {
        SqliteConnection db(path, SqliteConnection::OpenMode::ExistingOnly);
        db.SetBusyTimeout(std::chrono::seconds(5));
        std::string verdict = "no answer";
        {
            auto check = db.PrepareOnce("PRAGMA integrity_check");
            if (check.Step())
                verdict = check.Text(0);
        }  // a statement still running would stop the vacuum
        // Only the first row of integrity_check is read; anything but "ok" is logged with
        // SQLITE_CORRUPT and the file is not touched.
        if (verdict != "ok") {
            LogError("The Job History database is damaged and was left as it is: " + verdict, SQLITE_CORRUPT);
            return false;
        }
        // A .tmp left by an earlier failed repair goes first, since VACUUM INTO fails on an
        // existing non-empty target.
        std::filesystem::remove(compacted, ignored);
        db.PrepareOnce("VACUUM INTO ?").Bind(1, compacted).Run();
    }
    // The connection on `path` was closed when the block above ended, before its file is copied
    // and replaced.
    try {
        RebuildIndexes(compacted);
        CopyToBackup(path, backup);
        RenameOrThrow(compacted, path);
    } catch (...) {
        std::filesystem::remove(compacted, ignored);
        throw;
    }
    SyncFolderOf(path);
    return true;
}

void CJobHistoryMaintenance::CopyToBackup(const std::string& path, const std::string& backup)
{
    // Through a file of its own, so an older .BAK stays whole until the new one is.
    const std::string copying = backup + ".tmp";
    std::error_code error;
    // overwrite_existing replaces a .BAK.tmp left by an earlier failed copy.
    std::filesystem::copy_file(path, copying, std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        throw std::system_error(error, fmt::format("Cannot copy {} to {}", path, backup));
    // Synced before the rename, so the .BAK name never points at data not yet on disk.
    SyncFile(copying);
    RenameOrThrow(copying, backup);
}

void CJobHistoryMaintenance::RebuildIndexes(const std::string& path)
{
    SqliteConnection db(path, SqliteConnection::OpenMode::ExistingOnly);
    db.SetBusyTimeout(std::chrono::seconds(5));
    // Dropped and created again on the compacted copy, so each index is built fresh from its rows.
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
