#pragma once
// A JobQueue database: a SQLite file marked by its Version table ("JobQ", 1.1) and one table per queue, each
// row a job file with its repetitions, fixture and X, Y, Z offsets, run in ascending Sequence.
//
// Queue names come from the operator or from tables made by other programs: every statement writes them as
// quoted identifiers and binds every value, so no name or path can change what a statement does.

#include "SqliteConnection.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CJobQueueDb {
public:
    struct Job {
        std::string jobName;
        std::int64_t reps = 1;
        std::int64_t fixture = 0;
        double xOffset = 0.0;
        double yOffset = 0.0;
        double zOffset = 0.0;
    };
    struct Row {
        std::int64_t sequence = 0;
        Job job;
    };

    enum class OpenStatus {
        Valid,
        CannotOpen,     // the file is missing or cannot be opened
        NoVersionTable, // no database, or its Version table is missing or unreadable
        NotJobQ,        // DbId is not exactly "JobQ"
        TooOld          // Ver below 1.0
    };

    static constexpr const char* kNotJobQText =
        "This does not appear to be a JobQueue database file (not a JobQ DbID)";
    static constexpr const char* kTooOldText =
        "This does not appear a valid JobQueue database file (version is too old)";
    static constexpr const char* kNoVersionText =
        "This does not appear to be a JobQueue database file (missing or incorrect Version table)";

    CJobQueueDb() = default;
    CJobQueueDb(const CJobQueueDb&) = delete;
    CJobQueueDb& operator=(const CJobQueueDb&) = delete;

    // Makes a new database file with its Version row. Throws platform::SqliteError.
    static void Create(const std::string& path);

    // Opens an existing file (never creates one) and checks its Version row; stays open only when Valid.
    OpenStatus Open(const std::string& path);
    void Close() { m_db.reset(); }
    bool IsOpen() const { return m_db != nullptr; }

    // Every user table but the Version table (in any letter case), in no particular order.
    std::vector<std::string> QueueNames();

    // The queue operations below throw platform::SqliteError with SQLite's description.
    void CreateQueue(const std::string& queue);
    void DropQueue(const std::string& queue);
    // Adds the offset columns an old table lacks; true only when all three were missing and are added now.
    bool UpgradeQueue(const std::string& queue);
    std::vector<Row> Rows(const std::string& queue);
    // Inserts at the smallest positive sequence no row holds; returns that sequence.
    std::int64_t AddJob(const std::string& queue, const Job& job);
    void EditJob(const std::string& queue, std::int64_t sequence, const Job& job);
    void DeleteJob(const std::string& queue, std::int64_t sequence);
    // Swaps the entry at `sequence` with its neighbour `above` / `below`, all or nothing.
    void MoveUp(const std::string& queue, std::int64_t above, std::int64_t sequence);
    void MoveDown(const std::string& queue, std::int64_t below, std::int64_t sequence);

    // The rule of the Add New JobQueue dialog: 1 to 63 characters, no blank and none of = ! . [ ] ` ~ @ # $ % ^
    // & * ( ) + | \ - : ; ' " < > / ?
    static bool IsValidQueueName(const std::string& name);
    // `name` as an SQL identifier: in double quotes, its own double quotes doubled.
    static std::string QuoteIdentifier(const std::string& name);

private:
    platform::SqliteConnection& Db();
    OpenStatus CheckVersion();
    void Swap(const std::string& queue, std::int64_t neighbour, std::int64_t sequence, std::int64_t parkedTo);

    std::unique_ptr<platform::SqliteConnection> m_db;
};
