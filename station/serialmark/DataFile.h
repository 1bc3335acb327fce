#pragma once
// Opening Serialmark's database files (users database, job files, local log): SQLite files kept in a data
// directory that several stations may share, so they use the rollback journal and full synchronous writes
// (WAL needs shared memory on one machine) and wait a while for another station's lock. An Access file from
// the Windows version is refused with one message that names it.

#include "SqliteConnection.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace serialmark {

enum class DataFileKind { JobFile, UsersDatabase, LocalLog };

class AccessFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Opens the existing file at `path` (CreateIfMissing: creates it). Throws AccessFileError for an Access file
// and platform::SqliteError for a missing file or one that is no database.
std::unique_ptr<platform::SqliteConnection> OpenDataFile(
    const std::string& path, DataFileKind kind,
    platform::SqliteConnection::OpenMode mode = platform::SqliteConnection::OpenMode::ExistingOnly);

// The message for an Access file of that kind.
std::string AccessFileMessage(const std::string& path, DataFileKind kind);

}  // namespace serialmark
