#pragma once
// The station's local log database: table LocalLog (one row per engraved serial number, with the station's
// elapsed-time counters after the job) and the index BySerialNumber (not unique).

#include "SqliteConnection.h"

#include <memory>
#include <string>

namespace serialmark {

class LocalLogDatabase {
public:
    // Creates the file with its table and index (nothing is left behind on failure). Throws SqliteError.
    static void Create(const std::string& path);

    // Opens an existing local log. Throws AccessFileError or SqliteError (a missing file, no database, no
    // LocalLog table).
    explicit LocalLogDatabase(const std::string& path);

    platform::SqliteConnection& Connection() { return *m_db; }

    // The local log path as the settings store it: ".mdb" appended unless it ends so (any letter case); the
    // letter case of the rest is kept, since the file system tells cases apart. Empty stays empty (no log).
    static std::string NormalisedPath(const std::string& typed);

private:
    std::unique_ptr<platform::SqliteConnection> m_db;
};

}  // namespace serialmark
