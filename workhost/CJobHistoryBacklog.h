#pragma once
// The JobHistory rows the database could not take when their jobs ended (another program held it past the
// busy wait, the disk was full). They are kept in order in a text file beside the database (or, when that cannot
// be written either, in a second file in the user's own data folder), and written before any newer row once the
// database takes rows again; a WorkHost that ends meanwhile finds them in the file at its next start. A session
// never waits on them: the job's end goes on as if the row were written.
//
// Two WorkHosts of one PC (one per machine) may keep rows for one database: the file is theirs together. Every
// change reads it again and writes it back under a lock of its own beside it, and the rows are written into the
// database under that lock, so that no WorkHost's rows replace another's and no row is written twice. Rows that
// no file takes are held in memory until one does.

#include "CJobHistoryDatabase.h"

#include <chrono>
#include <cstddef>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CJobHistoryBacklog {
public:
    struct Row {
        std::string jobName;
        std::optional<std::time_t> start;
        std::time_t stop = 0;
        char code = '0';
        // The machine's working time, when it came while the row waited.
        std::optional<double> machineSeconds;
        bool operator==(const Row&) const = default;
    };

    // The most rows a backlog file is read with: a file grown past it is no backlog this host wrote.
    static constexpr std::size_t kMaxRows = 100000;

    // The file beside a database file, and the second place in `dataFolder` (named after the database's path).
    static std::string FileFor(const std::string& databasePath) { return databasePath + ".unwritten"; }
    static std::string FallbackFileFor(const std::string& databasePath, const std::string& dataFolder);

    // How long a change waits for another WorkHost that writes the rows: longer than that one waits for the
    // database. The lock's file lies beside the backlog's.
    static constexpr std::chrono::milliseconds kLockPatience{15000};
    static std::string LockFileFor(const std::string& file) { return file + ".lock"; }

    // Takes the files of the database just opened: the rows they hold are the backlog. False (with `error`
    // naming why) when one exists and cannot be read or holds something else: it is left as it is, and the rows
    // of the other are taken.
    bool Attach(const std::string& file, const std::string& fallbackFile, std::string& error);
    bool Attach(const std::string& file, std::string& error) { return Attach(file, {}, error); }
    // The database was closed: the rows stay in the file for its next opening.
    void Detach();
    void SetLockPatience(std::chrono::milliseconds patience) { m_patience = patience; }

    // As this WorkHost last read or wrote them (another may have added rows since).
    bool Empty() const { return m_rows.empty(); }
    // Where the rows are kept: the file beside the database, or the second place when that could not be written.
    const std::string& File() const { return m_inFallback ? m_fallback : m_file; }
    // The rows are in a file (not in memory only).
    bool Kept() const { return m_kept; }
    const std::vector<Row>& Rows() const { return m_rows; }
    // Keeps a row the database refused. False (with `error`) when neither file could be written: the row is
    // then held in memory only, until Save succeeds.
    bool Add(Row row, std::string& error);
    // Writes the rows to their file again (the first place that takes them).
    bool Save(std::string& error);
    // The newest kept row of `jobName` started at `start` that ended with `from` ends with `to` instead. False
    // when no such row is kept.
    bool Recode(const std::string& jobName, std::time_t start, char from, char to, std::string& error);
    // The machine time of the row this WorkHost kept last.
    bool SetLastMachineTime(double seconds, std::string& error);
    // Writes every kept row (every WorkHost's) into the database in one transaction, oldest first, and empties
    // the backlog and its file. Throws platform::SqliteError when the database still refuses, or another
    // WorkHost writes them past the lock's patience; nothing is then written.
    std::size_t WriteInto(CJobHistoryDatabase& database);

    // The file's text of rows, and the rows of a file's text (nothing when the text is no such list).
    static std::string Format(const std::vector<Row>& rows);
    static std::optional<std::vector<Row>> Parse(const std::string& text);

    // One line a row, for the session log: the job, how it ended and when.
    std::string Describe() const;

private:
    // The rows of both files, merged; `error` names a file that exists and cannot be read.
    std::vector<Row> ReadKept(std::string& error);
    // Puts `rows` into the first place that takes them (none: both files go).
    bool WriteKept(const std::vector<Row>& rows, std::string& error);
    // Reads the files under the lock, changes their rows (with those held in memory) and writes them back.
    bool Update(const std::function<void(std::vector<Row>&)>& change, std::string& error);

    std::string m_file;
    std::string m_fallback;
    bool m_inFallback = false;
    bool m_kept = true;
    std::chrono::milliseconds m_patience = kLockPatience;
    // The files' rows with those held in memory, as last seen.
    std::vector<Row> m_rows;
    // Rows no file took yet, after those of the files.
    std::vector<Row> m_held;
    // The files' rows as last read or written.
    std::vector<Row> m_seen;
    // The row this WorkHost kept last: its machine time may follow.
    std::optional<Row> m_lastAdded;
};
