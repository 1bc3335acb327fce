#pragma once
// A TSQ job file: job parameters, the serial-number item, text and graphic items, and the Log of every serial
// number engraved from it. Opening checks the table layout's version and offers to upgrade an older file; the
// upgrade runs in one transaction on an exclusive connection, so it completes or leaves the file as it was.
// The Log is written only through this class; its last row is the last one added (insertion order, never a
// clock), and so is the last row of one date or month; a row is changed only by its own key (its rowid), never
// by serial number, since one number may stand in several rows; and a number is decided and its row written
// inside one write transaction (InLogTransaction), so that stations sharing the file never issue one number
// twice. Messages go through the prompt; nothing here throws but UpdateLogRow, CountSerialNumber and
// InLogTransaction.

#include "DeferredPrompt.h"
#include "IPrompt.h"
#include "JobRecords.h"
#include "SqliteConnection.h"

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace serialmark {

class CJobDatabase {
public:
    static constexpr const char* kCurrentVersion = "4.23";
    static constexpr const char* kLogFileInit = "LOG FILE INIT";
    static constexpr const char* kNoEndOfJob = "No EndOfJob Detectd";

    explicit CJobDatabase(platform::IPrompt& prompt) : m_prompt(&prompt) {}
    ~CJobDatabase() { Close(); }
    CJobDatabase(const CJobDatabase&) = delete;
    CJobDatabase& operator=(const CJobDatabase&) = delete;

    // Opens the job file, upgrading it when its layout is older (after asking). False when it cannot be used.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_open; }
    const std::string& Path() const { return m_path; }

    // The folder where the upgrade keeps its backups ("TSQ" files); the system's temporary folder by default.
    void SetBackupFolder(std::string folder) { m_backupFolder = std::move(folder); }
    // The backup made by the last upgrade; empty when none was made.
    const std::string& LastBackup() const { return m_lastBackup; }

    // Cursors over the item tables. MoveFirst shows "<table> - No records!" for an empty table and leaves the
    // cursor where it was; MoveNext returns false at the end.
    void MoveFirstParameters();
    void MoveFirstText();
    void MoveFirstGraphic();
    bool MoveNextText();
    bool MoveNextGraphic();

    // The current rows (defaults when the cursor is on no row).
    ParametersRecord ReadParameters() const;
    ItemRecord ReadSerialItem() const;   // the first SerialNumber row after opening
    ItemRecord ReadTextItem() const;
    GraphicRecord ReadGraphicItem() const;

    // Moves to the last Log row, the one added last (clocks of stations differ and are set back: the row's
    // time does not order the Log); "Log - No records!" and false when there is none. Throws SqliteError.
    bool MoveLastLog();
    // Moves to the last Log row added whose EventTime begins with `eventTimeStart` (a date "YYYY-MM-DD" or a
    // month "YYYY-MM"); false, and no current row, when the Log holds none. Throws SqliteError.
    bool MoveLastLogOf(const std::string& eventTimeStart);
    // The current Log row; none when there is no current row.
    std::optional<LogRecord> ReadLogRow() const;

    // Appends a Log row with status "No EndOfJob Detectd". False when the row was not written: a duplicate
    // serial number under a unique index (silently), or any other failure (its message shown).
    bool AddLogRow(const std::tm& eventTime, const std::string& userId, const std::string& serialNumber);
    // The key of the row the last AddLogRow wrote; 0 when it wrote none.
    std::int64_t LastAddedLogRow() const { return m_lastAddedRow; }
    // Whether the last AddLogRow was refused because the serial number already has its row.
    bool LastAddWasDuplicate() const { return m_lastAddDuplicate; }
    // Stamps the job file's start row (by its key) for the run that engraves its number: EventTime the start
    // date, UserID the operator, Status "No EndOfJob Detectd". False (after its message) when it failed.
    bool StampStartRow(std::int64_t rowId, const std::tm& startDate, const std::string& userId);
    // Sets CycleTime and Status of the Log row of that key. Throws platform::SqliteError.
    bool UpdateLogRow(std::int64_t rowId, long cycleTime, const std::string& status);
    // How many Log rows hold that serial number. Throws platform::SqliteError.
    long CountSerialNumber(const std::string& serialNumber);

    // Runs `body` inside one write transaction on the file (other stations wait for it) and commits what it
    // wrote when it returns true; false or an exception rolls everything back. The messages this class shows
    // meanwhile go to `held`, for the caller to show once the lock is let go. Throws platform::SqliteError
    // when the transaction cannot begin (another station holds the file too long, a damaged file) or commit.
    bool InLogTransaction(DeferredPrompt& held, const std::function<bool()>& body);

    static std::string FormatEventTime(const std::tm& time);

private:
    template <typename Record>
    struct Cursor {
        std::vector<Record> rows;
        std::size_t index = 0;
        bool positioned = false;
        const Record* Current() const { return positioned && index < rows.size() ? &rows[index] : nullptr; }
    };

    bool OpenShared(const std::string& path);
    bool VersionIsCurrent();
    bool Upgrade();
    bool RunUpgradeSteps(platform::SqliteConnection& db);
    bool MakeTempTable(platform::SqliteConnection& db, const std::string& table);
    bool DropTable(platform::SqliteConnection& db, const std::string& table);
    bool RestoreTable(platform::SqliteConnection& db, const std::string& table);
    static void CreateTables(platform::SqliteConnection& db);
    std::optional<std::string> MakeBackup();
    void ShowError(const std::string& text);
    // A job file that cannot be opened or written: the box and the program's log (its standard error) name it.
    void ReportOpenFailure(const std::string& text);
    void ShowBackupError(int error);
    void ShowStepError(const char* step, const std::string& detail);
    void LoadRows();

    platform::IPrompt* m_prompt;
    std::unique_ptr<platform::SqliteConnection> m_db;
    std::string m_path;
    bool m_open = false;
    std::string m_backupFolder;
    std::string m_lastBackup;

    Cursor<ParametersRecord> m_parameters;
    Cursor<ItemRecord> m_serialItems;
    Cursor<ItemRecord> m_textItems;
    Cursor<GraphicRecord> m_graphicItems;
    std::optional<LogRecord> m_logRow;
    bool m_lastAddDuplicate = false;
    std::int64_t m_lastAddedRow = 0;
};

}  // namespace serialmark
