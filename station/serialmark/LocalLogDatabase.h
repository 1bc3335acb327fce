#pragma once
// The station's local log database: table LocalLog (one row per engraved serial number, with the station's
// elapsed-time counters after the job) and the index BySerialNumber (not unique).

#include "SqliteConnection.h"

#include <cstdint>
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

    // One row of an engraved serial number, its status "X" until the job's end; returns the row's key. Throws
    // SqliteError.
    std::int64_t AddRow(const std::string& jobName, const std::string& eventTime, const std::string& userId,
                const std::string& stationId, const std::string& serialNumber);
    // The end of the job in the row of that key (one serial number may stand in several rows): the status
    // letter, cycle time and the counters. Throws SqliteError.
    void RecordJobEnd(std::int64_t rowId, char letter, long cycleTime, std::int64_t elapsedA,
                      std::int64_t elapsedB);

    // The local log path as the settings store it: ".mdb" appended unless it ends so (any letter case); the
    // letter case of the rest is kept, since the file system tells cases apart. Empty stays empty (no log).
    static std::string NormalisedPath(const std::string& typed);

private:
    std::unique_ptr<platform::SqliteConnection> m_db;
};

}  // namespace serialmark
