/*
 * Reads and writes an engraving job file held in SQLite, and upgrades an older layout after
 * asking. Open checks the Version table and runs Upgrade when the stored version is behind
 * kCurrentVersion. It then loads the parameter, serial, text and graphic tables into memory, and
 * the Move and Read calls walk those cached rows, so a successful Open must come first. The log is
 * not cached: each log call queries the file. Messages go through m_prompt, which InLogTransaction
 * swaps for a held prompt while its write transaction is open.
 */
#include "CJobDatabase.h"

#include "DataFile.h"
#include "JetErrors.h"
#include "SerialmarkSettings.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace serialmark {

using platform::SqliteConnection;
using platform::SqliteError;

namespace {

// The upgrade saves, drops, creates and restores the tables in this order.
constexpr std::array<const char*, 6> kTables = {"JobParameters", "SerialNumber", "TextItems",
                                                "GraphicItems",  "Log",          "Version"};

// The last row added: rowids only grow while no row is deleted, and the station deletes none.
constexpr const char* kLastLogRow =
    "SELECT EventTime, UserID, SerialNumber, CycleTime, Status, rowid FROM Log ORDER BY rowid DESC LIMIT 1";

// How long the upgrade waits for another station to let go of the file before it gives up.
constexpr auto kExclusiveWait = std::chrono::seconds(1);

// The leading integer of a text as a C integer conversion reads it: blanks, a sign, digits; none gives 0.
long LeadingInteger(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long value = 0;
    // Reading stops once the value reaches 100000000, so the result stays below 1000000000 and
    // fits a long. For example, " -42ab" gives -42, and "12345678901" gives 123456789.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && value < 100000000; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// Case-insensitive equality of column names, byte by byte. Lengths must match, so "Priority"
// equals "PRIORITY" but not "Priority ".
bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The columns must come in the order of the SerialNumber and TextItems queries: priority, text,
// pause, positions, height, references, spindle, font, rotation. Any nonzero pause is true.
ItemRecord ReadItemRow(const platform::SqliteStatement& row)
{
    ItemRecord item;
    item.priority = static_cast<long>(row.Int(0));
    item.text = row.Text(1);
    item.pause = row.Int(2) != 0;
    item.x = row.Real(3);
    item.y = row.Real(4);
    item.height = row.Real(5);
    item.xRef = row.Text(6);
    item.yRef = row.Text(7);
    item.spindle = row.Text(8);
    item.font = row.Text(9);
    item.rotation = static_cast<long>(row.Int(10));
    return item;
}

}  // namespace

// Zero padding and fixed widths make every time 19 characters long, so text order follows time
// order and MoveLastLogOf can match a leading part. The year adds 1900 and the month adds 1 to the
// std::tm fields.
std::string CJobDatabase::FormatEventTime(const std::tm& time)
{
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", time.tm_year + 1900, time.tm_mon + 1, time.tm_mday,
                       time.tm_hour, time.tm_min, time.tm_sec);
}

void CJobDatabase::ShowError(const std::string& text)
{
    m_prompt->MessageBox(text, kMessageCaption, platform::MB_OK | platform::MB_ICONSTOP);
}

bool CJobDatabase::Open(const std::string& path)
{
    // Closing first drops the cached rows and connection of any earlier file, so a failure leaves
    // nothing open.
    Close();
    try {
        if (!OpenShared(path)) {
            return false;
        }
        // An out-of-date file is opened only through Upgrade, which ends by calling Open again on
        // the upgraded file.
        if (!VersionIsCurrent()) {
            return Upgrade();
        }
        LoadRows();
    } catch (const SqliteError& e) {
        ReportOpenFailure(fmt::format("The job file {} could not be opened:\n\n{}", path, platform::JetErrorText(e)));
        return false;
    }
    // m_open is set only after the rows have loaded, and the log calls refuse to work while it is
    // false.
    m_open = true;
    return true;
}

// A failure is written both to standard error and through the current prompt.
void CJobDatabase::ReportOpenFailure(const std::string& text)
{
    std::fprintf(stderr, "Serialmark: %s\n", text.c_str());
    ShowError(text);
}

bool CJobDatabase::OpenShared(const std::string& path)
{
    try {
        // An access failure is reported with its own text, and m_path is set only once the file
        // has opened.
        m_db = OpenDataFile(path, DataFileKind::JobFile);
    } catch (const AccessFileError& e) {
        ReportOpenFailure(e.what());
        return false;
    }
    m_path = path;
    return true;
}

bool CJobDatabase::VersionIsCurrent()
{
    // A file with no Version table, or with no row in it, counts as out of date and is offered the
    // upgrade.
    if (platform::LookUpTableDefinition(*m_db, "Version") == platform::kJetItemNotFound) {
        return false;
    }
    auto version = m_db->Prepare("SELECT Version FROM Version");
    if (!version.Step()) {
        return false;
    }
    // Only the leading integers are compared. "3.2" reads as 3, so it is current against a version
    // text starting with 3 and behind one starting with 4.
    return LeadingInteger(version.Text(0)) >= LeadingInteger(kCurrentVersion);
}

void CJobDatabase::LoadRows()
{
    // The cached tables are reset first, so rows from an earlier load never mix with this one.
    m_parameters = {};
    m_serialItems = {};
    m_textItems = {};
    m_graphicItems = {};
    m_logRow.reset();
    {
        auto rows = m_db->Prepare("SELECT Diameter, Units, XReps, XIncrement, YReps, YIncrement, Feedrate "
                                  "FROM JobParameters");
        while (rows.Step()) {
            // A NULL feedrate, as in a column the upgrade could not restore from an older layout,
            // reads as 0.0.
            m_parameters.rows.push_back({rows.Real(0), static_cast<long>(rows.Int(1)),
                                         static_cast<long>(rows.Int(2)), rows.Real(3),
                                         static_cast<long>(rows.Int(4)), rows.Real(5),
                                         rows.IsNull(6) ? 0.0 : rows.Real(6)});
        }
    }
    {
        auto rows = m_db->Prepare("SELECT Priority, SNRule, Pause, XPos, YPos, Height, XRef, YRef, Spindle, Font, "
                                  "Rotation FROM SerialNumber");
        while (rows.Step()) {
            m_serialItems.rows.push_back(ReadItemRow(rows));
        }
        m_serialItems.positioned = true;   // a recordset stands on its first row once opened
    }
    {
        auto rows = m_db->Prepare("SELECT Priority, TheText, Pause, XPos, YPos, Height, XRef, YRef, Spindle, Font, "
                                  "Rotation FROM TextItems");
        while (rows.Step()) {
            m_textItems.rows.push_back(ReadItemRow(rows));
        }
    }
    {
        auto rows = m_db->Prepare("SELECT Priority, GraphicFile, Pause, XPos, YPos, Height, Rotation, Spindle "
                                  "FROM GraphicItems");
        while (rows.Step()) {
            // GraphicItems reads rotation before spindle, the reverse of the item tables, matching
            // the order in which this record is built.
            m_graphicItems.rows.push_back({static_cast<long>(rows.Int(0)), rows.Text(1), rows.Int(2) != 0,
                                           rows.Real(3), rows.Real(4), rows.Real(5),
                                           static_cast<long>(rows.Int(6)), rows.Text(7)});
        }
    }
    // The Log is read when a number is wanted; its columns are checked now, so a file that lacks them fails here.
    m_db->Prepare(kLastLogRow);
}

void CJobDatabase::Close()
{
    // Clears the cache, drops the connection and marks the file closed; m_path is left as it was.
    m_parameters = {};
    m_serialItems = {};
    m_textItems = {};
    m_graphicItems = {};
    m_logRow.reset();
    m_db.reset();
    m_open = false;
}

// --- cursors ---

void CJobDatabase::MoveFirstParameters()
{
    // An empty table shows a message and leaves the cursor as it was.
    if (m_parameters.rows.empty()) {
        ShowError("Parameters - No records!");
        return;
    }
    m_parameters.index = 0;
    m_parameters.positioned = true;
}

void CJobDatabase::MoveFirstText()
{
    if (m_textItems.rows.empty()) {
        ShowError("TextItems - No records!");
        return;
    }
    m_textItems.index = 0;
    m_textItems.positioned = true;
}

void CJobDatabase::MoveFirstGraphic()
{
    if (m_graphicItems.rows.empty()) {
        ShowError("GraphicItems - No records!");
        return;
    }
    m_graphicItems.index = 0;
    m_graphicItems.positioned = true;
}

bool CJobDatabase::MoveNextText()
{
    // Returns false both when there is no current row and when stepping past the last row. After a
    // false return there is no current row, so ReadTextItem gives a default record.
    if (!m_textItems.Current()) {
        return false;
    }
    ++m_textItems.index;
    return m_textItems.Current() != nullptr;
}

bool CJobDatabase::MoveNextGraphic()
{
    if (!m_graphicItems.Current()) {
        return false;
    }
    ++m_graphicItems.index;
    return m_graphicItems.Current() != nullptr;
}

ParametersRecord CJobDatabase::ReadParameters() const
{
    // Returns a copy of the current row, or a default-constructed record when there is none.
    const auto* row = m_parameters.Current();
    return row ? *row : ParametersRecord{};
}

ItemRecord CJobDatabase::ReadSerialItem() const
{
    const auto* row = m_serialItems.Current();
    return row ? *row : ItemRecord{};
}

ItemRecord CJobDatabase::ReadTextItem() const
{
    const auto* row = m_textItems.Current();
    return row ? *row : ItemRecord{};
}

GraphicRecord CJobDatabase::ReadGraphicItem() const
{
    const auto* row = m_graphicItems.Current();
    return row ? *row : GraphicRecord{};
}

// --- log ---

bool CJobDatabase::MoveLastLog()
{
    // The row is cleared first, so after any failure ReadLogRow returns nothing. A closed file
    // fails without a message; an empty log fails with one.
    m_logRow.reset();
    if (!m_open) {
        return false;
    }
    auto last = m_db->Prepare(kLastLogRow);
    if (!last.Step()) {
        ShowError("Log - No records!");
        return false;
    }
    // Column 5 is the rowid, which leads the record, followed by EventTime, UserID, SerialNumber,
    // CycleTime and Status.
    m_logRow = LogRecord{last.Int(5), last.Text(0), last.Text(1), last.Text(2), static_cast<long>(last.Int(3)),
                         last.Text(4)};
    return true;
}

bool CJobDatabase::MoveLastLogOf(const std::string& eventTimeStart)
{
    m_logRow.reset();
    if (!m_open) {
        return false;
    }
    // Finds the newest row whose EventTime starts with the given text. ?1 is the text's length, so
    // a 7-character prefix compares the first 7 characters of each time. Finding no row shows no
    // message.
    auto last = m_db->Prepare("SELECT EventTime, UserID, SerialNumber, CycleTime, Status, rowid FROM Log "
                              "WHERE substr(EventTime, 1, ?1) = ?2 ORDER BY rowid DESC LIMIT 1");
    last.Bind(1, static_cast<std::int64_t>(eventTimeStart.size())).Bind(2, eventTimeStart);
    if (!last.Step()) {
        return false;
    }
    m_logRow = LogRecord{last.Int(5), last.Text(0), last.Text(1), last.Text(2), static_cast<long>(last.Int(3)),
                         last.Text(4)};
    return true;
}

std::optional<LogRecord> CJobDatabase::ReadLogRow() const { return m_logRow; }

bool CJobDatabase::AddLogRow(const std::tm& eventTime, const std::string& userId, const std::string& serialNumber)
{
    // Both results are reset on each call, so they always describe the latest attempt.
    m_lastAddDuplicate = false;
    m_lastAddedRow = 0;
    if (!m_open) {
        return false;
    }
    try {
        // The row starts with the no-end-of-job status and no cycle time. Its rowid is kept in
        // m_lastAddedRow for the later updates by row.
        m_db->Prepare("INSERT INTO Log (EventTime, UserID, SerialNumber, Status) VALUES (?1, ?2, ?3, ?4)")
            .Bind(1, FormatEventTime(eventTime))
            .Bind(2, userId)
            .Bind(3, serialNumber)
            .Bind(4, std::string(kNoEndOfJob))
            .Run();
        m_lastAddedRow = m_db->LastInsertRowId();
    } catch (const SqliteError& e) {
        // No part may be engraved without its record: every failure refuses the number. A duplicate is the
        // expected refusal of a file that keeps its numbers unique; anything else is worth telling.
        m_lastAddDuplicate = platform::JetErrorNumber(e) == platform::kJetDuplicateValue;
        if (!m_lastAddDuplicate) {
            ReportOpenFailure(fmt::format("The job file {} could not be written:\n\n{}", m_path, platform::JetErrorText(e)));
        }
        return false;
    }
    return true;
}

bool CJobDatabase::StampStartRow(std::int64_t rowId, const std::tm& startDate, const std::string& userId)
{
    if (!m_open) {
        return false;
    }
    try {
        // Rewrites the time, user and status of one row by rowid and puts it back to the
        // no-end-of-job status. A failure is reported and returns false.
        m_db->Prepare("UPDATE Log SET EventTime = ?1, UserID = ?2, Status = ?3 WHERE rowid = ?4")
            .Bind(1, FormatEventTime(startDate))
            .Bind(2, userId)
            .Bind(3, std::string(kNoEndOfJob))
            .Bind(4, rowId)
            .Run();
    } catch (const SqliteError& e) {
        ReportOpenFailure(fmt::format("The job file {} could not be written:\n\n{}", m_path, platform::JetErrorText(e)));
        return false;
    }
    return true;
}

bool CJobDatabase::UpdateLogRow(std::int64_t rowId, long cycleTime, const std::string& status)
{
    // This checks only for a connection, not m_open. It throws an SQLITE_MISUSE error when nothing
    // is open, and lets any SQLite error propagate instead of reporting it, so the caller must
    // catch. Whenever it returns, it returns true.
    if (!m_db) {
        throw SqliteError(SQLITE_MISUSE, "the job file is not open");
    }
    m_db->Prepare("UPDATE Log SET CycleTime = ?1, Status = ?2 WHERE rowid = ?3")
        .Bind(1, std::int64_t{cycleTime})
        .Bind(2, status)
        .Bind(3, rowId)
        .Run();
    return true;
}

long CJobDatabase::CountSerialNumber(const std::string& serialNumber)
{
    if (!m_db) {
        throw SqliteError(SQLITE_MISUSE, "the job file is not open");
    }
    // COUNT(*) always yields exactly one row, so the single Step needs no check.
    auto count = m_db->Prepare("SELECT COUNT(*) FROM Log WHERE SerialNumber = ?1");
    count.Bind(1, serialNumber);
    count.Step();
    return static_cast<long>(count.Int(0));
}

bool CJobDatabase::InLogTransaction(DeferredPrompt& held, const std::function<bool()>& body)
{
    if (!m_db) {
        throw SqliteError(SQLITE_MISUSE, "the job file is not open");
    }
    // Messages shown by body, such as a failed write report, go to held while the write
    // transaction is open. The previous prompt is restored on every exit, including an exception.
    platform::IPrompt* const prompt = m_prompt;
    m_prompt = &held;
    try {
        SqliteConnection::Transaction transaction(*m_db, SqliteConnection::Transaction::Write);
        const bool keep = body();
        // Only a true result commits; on false the transaction goes out of scope uncommitted.
        if (keep) {
            transaction.Commit();
        }
        m_prompt = prompt;
        return keep;
    } catch (...) {
        m_prompt = prompt;
        throw;
    }
}

// --- upgrade ---

std::optional<std::string> CJobDatabase::MakeBackup()
{
    std::error_code error;
    // When no backup folder is set, the system temporary folder is used.
    const std::string folder =
        m_backupFolder.empty() ? std::filesystem::temp_directory_path(error).string() : m_backupFolder;
    std::string name = (std::filesystem::path(folder) / "TSQXXXXXX").string();
    // mkstemp replaces the trailing XXXXXX with unique characters and creates the file, which
    // reserves the name. The file is closed and then overwritten by the copy.
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        ShowBackupError(errno);
        return std::nullopt;
    }
    ::close(fd);
    if (!std::filesystem::copy_file(m_path, name, std::filesystem::copy_options::overwrite_existing, error)) {
        // The copy's error value is taken before remove, which reuses the same error_code.
        const int failure = error.value();
        std::filesystem::remove(name, error);   // no empty file left behind in the temporary folder
        ShowBackupError(failure);
        return std::nullopt;
    }
    return name;
}

void CJobDatabase::ShowBackupError(int error)
{
    ShowError(fmt::format("GetTempFile() failed with {}\n\nThe job file {} was not updated and was left as it was.",
                          error, m_path));
}

// The detail follows the step name directly, and the text names the backup, so m_lastBackup must
// be set before any step runs.
void CJobDatabase::ShowStepError(const char* step, const std::string& detail)
{
    ShowError(fmt::format("{}{}The job file {} was left as it was; its copy from before the update is kept in {}.",
                          step, detail, m_path, m_lastBackup));
}

bool CJobDatabase::Upgrade()
{
    const int answer = m_prompt->MessageBox(
        "This file was created with a previous version of TSQ and will need to be modified before it can be used "
        "by TSQ.  Would you like to update this file now?",
        kMessageCaption, platform::MB_YESNO | platform::MB_ICONQUESTION);
    // Any answer but yes closes the file and returns false, with the file untouched.
    if (answer != platform::IDYES) {
        Close();
        return false;
    }
    // The path is copied first and set again after Close, so the backup and the messages can name
    // the file.
    const std::string path = m_path;
    Close();
    m_path = path;
    // The backup is made before any change, and a failed backup ends the upgrade before the file
    // is touched.
    const auto backup = MakeBackup();
    if (!backup) {
        return false;
    }
    m_lastBackup = *backup;
    try {
        // A separate connection is used for the upgrade. It waits up to kExclusiveWait for other
        // users, and if BEGIN EXCLUSIVE still fails the file is left unchanged.
        auto db = OpenDataFile(path, DataFileKind::JobFile);
        db->SetBusyTimeout(kExclusiveWait);
        try {
            db->Execute("BEGIN EXCLUSIVE");
        } catch (const SqliteError& e) {
            ShowStepError("", platform::JetErrorText(e));
            return false;
        }
        // A failed step has already shown its message; rolling back returns the file to its state
        // before the upgrade.
        if (!RunUpgradeSteps(*db)) {
            db->Execute("ROLLBACK");
            return false;
        }
        db->Execute("COMMIT");
    } catch (const SqliteError& e) {
        ShowStepError("", platform::JetErrorText(e));
        return false;
    }
    // The upgrade connection has been closed by now. Open checks the version again and loads the
    // rows from the new layout.
    return Open(path);
}

bool CJobDatabase::RunUpgradeSteps(SqliteConnection& db)
{
    // All saved copies exist before anything is dropped, and the copies are dropped only after the
    // restore and the new version row. A failure at any step therefore still leaves the data in
    // the originals or in the _ copies.
    for (const char* table : kTables) {
        if (!MakeTempTable(db, table)) {
            return false;
        }
    }
    for (const char* table : kTables) {
        if (!DropTable(db, table)) {
            return false;
        }
    }
    try {
        CreateTables(db);
    } catch (const SqliteError& e) {
        ShowStepError("CreateTables(): ", platform::JetErrorText(e));
        return false;
    }
    for (const char* table : kTables) {
        if (!RestoreTable(db, table)) {
            return false;
        }
    }
    try {
        db.Execute("DELETE FROM Version");
        // kCurrentVersion is a fixed text placed directly into the statement.
        db.Execute(fmt::format("INSERT INTO Version VALUES('{}')", kCurrentVersion));
    } catch (const SqliteError& e) {
        ShowStepError("", platform::JetErrorText(e));
        return false;
    }
    for (const char* table : kTables) {
        if (!DropTable(db, std::string("_") + table)) {
            return false;
        }
    }
    return true;
}

// Table names below are the fixed names of the layout, never text from a file.
bool CJobDatabase::MakeTempTable(SqliteConnection& db, const std::string& table)
{
    // CREATE TABLE AS SELECT copies the rows and column names into the _ table.
    const std::string sql = fmt::format("CREATE TABLE _{0} AS SELECT * FROM {0}", table);
    try {
        db.Execute(sql);
    } catch (const SqliteError& e) {
        const int number = platform::JetErrorNumber(e, sql);
        // A table the old file lacks, or a copy left by an interrupted upgrade, which is kept as the saved copy.
        if (number == platform::kJetInputTableNotFound || number == platform::kJetTableExists) {
            return true;
        }
        ShowStepError("MakeTempTable(): ", platform::JetErrorText(e, sql));
        return false;
    }
    return true;
}

bool CJobDatabase::DropTable(SqliteConnection& db, const std::string& table)
{
    // A table that does not exist counts as dropped, so a table the old file lacks and a copy that
    // is absent both pass.
    const std::string sql = "DROP TABLE " + table;
    try {
        db.Execute(sql);
    } catch (const SqliteError& e) {
        if (platform::JetErrorNumber(e, sql) == platform::kJetTableNotFound) {
            return true;
        }
        ShowStepError("DropTable(): ", platform::JetErrorText(e, sql));
        return false;
    }
    return true;
}

bool CJobDatabase::RestoreTable(SqliteConnection& db, const std::string& table)
{
    // The copy-back names the columns both layouts have: an older table has fewer columns, and a positional
    // copy would fail on exactly the files an upgrade meets.
    const std::vector<std::string> saved = db.TableColumns("_" + table);
    std::string columns;
    // Columns are taken in the new table's order and spelling. For example, an old TextItems
    // without Font and Rotation restores nine of the eleven columns and leaves those two NULL.
    for (const std::string& column : db.TableColumns(table)) {
        if (std::any_of(saved.begin(), saved.end(), [&](const std::string& s) { return SameName(s, column); })) {
            columns += (columns.empty() ? "" : ", ") + column;
        }
    }
    if (columns.empty()) {
        return true;   // nothing saved (the old file lacked the table) or nothing in common
    }
    const std::string sql = fmt::format("INSERT INTO {0} ({1}) SELECT {1} FROM _{0}", table, columns);
    try {
        db.Execute(sql);
    } catch (const SqliteError& e) {
        // A missing saved table is not a failure, as in MakeTempTable.
        if (platform::JetErrorNumber(e, sql) == platform::kJetInputTableNotFound) {
            return true;
        }
        ShowStepError("RestoreTable(): ", platform::JetErrorText(e, sql));
        return false;
    }
    return true;
}

void CJobDatabase::CreateTables(SqliteConnection& db)
{
    // This is the layout that LoadRows and the log queries read. The first failing statement
    // throws to RunUpgradeSteps.
    db.Execute("CREATE TABLE JobParameters (Diameter REAL, Units INTEGER, XReps INTEGER, XIncrement REAL, "
               "YReps INTEGER, YIncrement REAL, Feedrate REAL)");
    db.Execute("CREATE TABLE SerialNumber (Priority INTEGER, SNRule TEXT, Pause INTEGER, XPos REAL, YPos REAL, "
               "Height REAL, XRef TEXT, YRef TEXT, Spindle TEXT, Font TEXT, Rotation INTEGER)");
    db.Execute("CREATE TABLE TextItems (Priority INTEGER, TheText TEXT, Pause INTEGER, XPos REAL, YPos REAL, "
               "Height REAL, XRef TEXT, YRef TEXT, Spindle TEXT, Font TEXT, Rotation INTEGER)");
    db.Execute("CREATE TABLE GraphicItems (Priority INTEGER, GraphicFile TEXT, Pause INTEGER, XPos REAL, "
               "YPos REAL, Height REAL, Spindle TEXT, Rotation INTEGER)");
    db.Execute("CREATE TABLE Log (EventTime TEXT, UserID TEXT, SerialNumber TEXT, CycleTime INTEGER, "
               "Status TEXT)");
    db.Execute("CREATE TABLE Version (Version TEXT)");
}

}  // namespace serialmark
