#include "DataFile.h"

#include "AccessFileCheck.h"

#include <fmt/format.h>

#include <chrono>

namespace serialmark {

namespace {

constexpr auto kBusyWait = std::chrono::seconds(5);

const char* KindName(DataFileKind kind)
{
    switch (kind) {
    case DataFileKind::JobFile:
        return "job file";
    case DataFileKind::UsersDatabase:
        return "users database TSQ.mdb";
    case DataFileKind::LocalLog:
        return "local log";
    }
    return "file";
}

}  // namespace

std::string AccessFileMessage(const std::string& path, DataFileKind kind)
{
    return fmt::format("The {} {} is a Microsoft Access database from the Windows version of TSQ.\n\n"
                       "This version reads SQLite files only: see docs/serialmark-files.md for moving its rows.",
                       KindName(kind), path);
}

std::unique_ptr<platform::SqliteConnection> OpenDataFile(const std::string& path, DataFileKind kind,
                                                         platform::SqliteConnection::OpenMode mode)
{
    if (platform::IsAccessDatabaseFile(path)) {
        throw AccessFileError(AccessFileMessage(path, kind));
    }
    auto db = std::make_unique<platform::SqliteConnection>(path, mode);
    db->SetBusyTimeout(kBusyWait);
    // Reads the header: a file that is no database fails here. Neither pragma writes to a file already in
    // this mode, so opening leaves the file as it was.
    db->Execute("PRAGMA journal_mode=DELETE");
    db->Execute("PRAGMA synchronous=FULL");
    return db;
}

}  // namespace serialmark
