#pragma once
// The JobHistory database: one row per job that ended on a machine (its file, start, stop, duration, how it
// ended and the machine's own working time). The job host writes it and reads the last run of a job; the
// station settings create it for a new machine. SQLite file, rollback journal (it may sit on a share), and a
// 5 s wait for another program's write lock.
//
// Dates are local "YYYY-MM-DD HH:MM:SS" text, so that the latest sorts last; durations are "HH:MM:SS" with
// hours unwrapped ("25:00:00"). Job names compare exactly.

#include "SqliteConnection.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

class CJobHistoryDatabase {
public:
    // Who creates a missing file decides its layout: the job host's table has the MachineTime column, the
    // station settings' table has not (the job host adds it when it opens such a table).
    enum class Creator { JobHost, StationSettings };

    struct OpenResult {
        bool opened = false;
        bool created = false;
        bool machineTimeAdded = false;   // an older table got its MachineTime column just now
        std::string error;               // SQLite's description when the file could not be opened or created
        bool busy = false;               // another program held the database locked past the wait
    };

    struct LastRun {
        std::string startTime;
        std::string totalTime;
    };

    CJobHistoryDatabase() = default;
    CJobHistoryDatabase(const CJobHistoryDatabase&) = delete;
    CJobHistoryDatabase& operator=(const CJobHistoryDatabase&) = delete;

    // How long a write waits for another program's lock before it fails.
    static constexpr std::chrono::milliseconds kBusyWait{5000};

    // Opens the file, or creates it with the table and its three indexes. Nothing when open already.
    OpenResult Open(const std::string& path, Creator creator, std::chrono::milliseconds busyWait = kBusyWait);
    void Close();
    bool IsOpen() const { return m_db != nullptr; }

    // The open connection for the Job History view; null when closed.
    platform::SqliteConnection* Connection() { return m_db.get(); }

    // Inserts the row of a job that ended at `stop` with completion `code`. Without a start time (the job was
    // never sent) the row starts and stops at `stop` and lasts 00:00:00. Returns the new row's id.
    // Throws platform::SqliteError.
    std::int64_t AddJob(const std::string& jobName, std::optional<std::time_t> start, std::time_t stop, char code);

    // Enters the machine's working time (seconds, fractions dropped) into row `rowId`. A negative, non-finite or
    // impossibly long time is ignored. False when nothing was written. Throws platform::SqliteError.
    bool SetMachineTime(std::int64_t rowId, double seconds);

    // The latest row of `jobName` started at `start` that ended with `from` gets the status of `to`. False when
    // there is no such row. Throws platform::SqliteError.
    bool Recode(const std::string& jobName, std::time_t start, char from, char to);

    // Start and duration of the latest run of `jobName`; nothing when it never ran or the file is closed.
    std::optional<LastRun> LookupLastRun(const std::string& jobName);

    static std::string StatusText(char code);
    // The host's own completion code of a job cut off by a lost link (the machine's codes are digits; 'R' is
    // the host's own for a machine reset).
    static constexpr char kLinkLostCode = 'L';
    // The host's own code of a queued job whose file was not there: it was skipped, nothing was sent.
    static constexpr char kFileMissingCode = 'N';
    // The host's own code of a job the machine took whose end it never reported, given up when its session
    // ended (the operator's end, sleep, exit).
    static constexpr char kGivenUpCode = 'G';
    // The host's own codes of a queued job given up whose run was resumed: the operator had it run again, or
    // said at the pendant that the machine had finished it.
    static constexpr char kGivenUpRunAgainCode = 'A';
    static constexpr char kGivenUpFinishedCode = 'F';
    // The host's own code of a job whose file was still being written while it ran: what ran was not the whole
    // file, whatever end the machine reported.
    static constexpr char kStillWrittenCode = 'W';
    static std::string FormatDuration(std::int64_t seconds);
    static std::string FormatLocalTime(std::time_t time);

private:
    void CreateTable(Creator creator);

    std::unique_ptr<platform::SqliteConnection> m_db;
};
