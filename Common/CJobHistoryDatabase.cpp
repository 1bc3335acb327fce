/*
 * Keeps one SQLite connection to the JobHistory table and writes and reads its rows. Open connects
 * to an existing file or creates a new one, then reads the table's column list. From that list it
 * either creates the table and its indexes or, for the job host, adds the MachineTime column. Any
 * SQLite error during Open drops the connection and is reported in OpenResult. AddJob inserts a
 * finished job, SetMachineTime and Recode change rows afterwards, and LookupLastRun reads the
 * newest run. All of them use the text made by FormatLocalTime, FormatDuration and StatusText, so
 * rows are written and searched with the same strings.
 */
#include "CJobHistoryDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

using platform::SqliteConnection;
using platform::SqliteError;

namespace {

// Compares ASCII letters without regard to case. Lengths are compared first, so a matching prefix
// is not enough.
bool HasColumn(const std::vector<std::string>& columns, const std::string& wanted)
{
    // SQLite, like Access, matches column names without regard to case.
    return std::any_of(columns.begin(), columns.end(), [&](const std::string& column) {
        return column.size() == wanted.size() &&
               std::equal(column.begin(), column.end(), wanted.begin(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                      std::tolower(static_cast<unsigned char>(b)); });
    });
}

}  // namespace

CJobHistoryDatabase::OpenResult CJobHistoryDatabase::Open(const std::string& path, Creator creator,
                                                          std::chrono::milliseconds busyWait)
{
    OpenResult result;
    // While a connection is open, Open with any path or creator does nothing and reports success;
    // Close must come first to switch files.
    if (IsOpen()) {
        result.opened = true;
        return result;
    }
    std::error_code ignored;
    // An existing path is opened without creation and a missing one is created. When the existence
    // check itself fails, the path counts as missing.
    const bool exists = std::filesystem::exists(path, ignored);
    try {
        auto db = std::make_unique<SqliteConnection>(path, exists ? SqliteConnection::OpenMode::ExistingOnly
                                                                  : SqliteConnection::OpenMode::CreateIfMissing);
        db->SetBusyTimeout(busyWait);
        // The connection is stored before the first query so that CreateTable can use m_db. The
        // catch resets it, so IsOpen is false after any failure here.
        m_db = std::move(db);
        // Reading the columns is the first statement, so a file that is no database fails here.
        const std::vector<std::string> columns = m_db->TableColumns("JobHistory");
        // No columns means there is no JobHistory table yet, so it is built for this creator. A
        // table without MachineTime gets the column only when the job host opens it; the station
        // settings leave it as it is.
        if (columns.empty()) {
            CreateTable(creator);
            result.created = true;
        } else if (creator == Creator::JobHost && !HasColumn(columns, "MachineTime")) {
            m_db->Execute("ALTER TABLE JobHistory ADD COLUMN MachineTime DATETIME");
            result.machineTimeAdded = true;
        }
    } catch (const SqliteError& e) {
        m_db.reset();
        result.error = e.what();
        // Tells a lock that another program held past busyWait apart from every other failure.
        result.busy = e.Code() == SQLITE_BUSY || e.Code() == SQLITE_LOCKED;
        return result;
    }
    result.opened = true;
    return result;
}

void CJobHistoryDatabase::CreateTable(Creator creator)
{
    // Commit is reached only when the table and all three indexes have been created without an
    // exception.
    SqliteConnection::Transaction create(*m_db, SqliteConnection::Transaction::Write);
    m_db->Execute(creator == Creator::JobHost
                      ? "CREATE TABLE JobHistory (Jobname TEXT(255), StartTime DATETIME, StopTime DATETIME, "
                        "TotalTime DATETIME, JobStatus TEXT(50), MachineTime DATETIME)"
                      : "CREATE TABLE JobHistory (Jobname TEXT(255), StartTime DATETIME, StopTime DATETIME, "
                        "TotalTime DATETIME, JobStatus TEXT(50))");
    m_db->Execute("CREATE INDEX StartTime ON JobHistory(StartTime)");
    m_db->Execute("CREATE INDEX JobName   ON JobHistory(JobName)");
    m_db->Execute("CREATE INDEX JobStatus ON JobHistory(JobStatus)");
    create.Commit();
}

void CJobHistoryDatabase::Close() { m_db.reset(); }

std::int64_t CJobHistoryDatabase::AddJob(const std::string& jobName, std::optional<std::time_t> start,
                                         std::time_t stop, char code)
{
    // Without a start time, begun equals stop, so the duration is "00:00:00". The max also turns a
    // stop earlier than the start into "00:00:00" rather than negative text.
    const std::time_t begun = start.value_or(stop);
    // MachineTime is not set here; SetMachineTime fills it in later, using the row id returned
    // below.
    m_db->Prepare("INSERT INTO JobHistory (JobName, StartTime, StopTime, TotalTime, JobStatus) "
                  "VALUES (?1, ?2, ?3, ?4, ?5)")
        .Bind(1, jobName)
        .Bind(2, FormatLocalTime(begun))
        .Bind(3, FormatLocalTime(stop))
        .Bind(4, FormatDuration(std::max<std::int64_t>(0, stop - begun)))
        .Bind(5, StatusText(code))
        .Run();
    return m_db->LastInsertRowId();
}

bool CJobHistoryDatabase::SetMachineTime(std::int64_t rowId, double seconds)
{
    // A time that no duration text can hold is refused, not converted.
    constexpr double kLongestTime = 1e15;
    // The negated range test also refuses NaN, because every comparison with NaN is false.
    // Example: 3725.9 s is stored as "01:02:05".
    if (!IsOpen() || !(seconds >= 0 && seconds < kLongestTime)) {
        return false;
    }
    m_db->Prepare("UPDATE JobHistory SET MachineTime = ?1 WHERE rowid = ?2")
        .Bind(1, FormatDuration(static_cast<std::int64_t>(seconds)))
        .Bind(2, rowId)
        .Run();
    // Changes() is 0 when no row has rowId, so the result is false.
    return m_db->Changes() > 0;
}

bool CJobHistoryDatabase::Recode(const std::string& jobName, std::time_t start, char from, char to)
{
    if (!IsOpen())
        return false;
    // Only the newest matching row (the highest rowid) changes, so runs with equal name, start and
    // status are recoded one per call. The start is formatted as AddJob formatted it, so it must
    // be the start time that row was written with.
    m_db->Prepare("UPDATE JobHistory SET JobStatus = ?1 WHERE rowid = (SELECT rowid FROM JobHistory WHERE "
                  "JobName = ?2 AND StartTime = ?3 AND JobStatus = ?4 ORDER BY rowid DESC LIMIT 1)")
        .Bind(1, StatusText(to))
        .Bind(2, jobName)
        .Bind(3, FormatLocalTime(start))
        .Bind(4, StatusText(from))
        .Run();
    return m_db->Changes() > 0;
}

std::optional<CJobHistoryDatabase::LastRun> CJobHistoryDatabase::LookupLastRun(const std::string& jobName)
{
    if (!IsOpen()) {
        return std::nullopt;
    }
    // StartTime text sorts in time order. rowid breaks ties between runs started in the same
    // second in favour of the later insert.
    auto latest = m_db->Prepare("SELECT StartTime, TotalTime FROM JobHistory WHERE JobName = ?1 "
                                "ORDER BY StartTime DESC, rowid DESC LIMIT 1");
    latest.Bind(1, jobName);
    if (!latest.Step()) {
        return std::nullopt;
    }
    return LastRun{latest.Text("StartTime"), latest.Text("TotalTime")};
}

// A code not listed gives text that quotes it; for example 'X' gives "Unknown Completion Code
// (X)".
std::string CJobHistoryDatabase::StatusText(char code)
{
    switch (code) {
    case '0': return "Normal Completion";
    case '1': return "Pause: Cancelled";
    case '2': return "Limit Detect: Cancelled";
    case '3': return "Power Fail: Cancelled";
    case '4': return "EStop: Cancelled";
    case '5': return "User: Cancel All";
    case '6': return "User: Cancelled";
    case '7': return "OBounds Detect: Cancelled";
    case '9': return "ProxRestart: Point Not Found";
    case 'R': return "MachineTool RESET";
    case kLinkLostCode: return "Link Lost: Cut Off";
    case kFileMissingCode: return "File Not Found: Skipped";
    case kGivenUpCode: return "Given Up: End Not Reported";
    case kGivenUpRunAgainCode: return "Given Up: Run Again";
    case kGivenUpFinishedCode: return "Given Up: Finished, Said at Pendant";
    case kStillWrittenCode: return "File Still Being Written";
    default: return std::string("Unknown Completion Code (") + code + ")";
    }
}

// Hours are not wrapped at 24. Example: 90061 s is 25 h, 1 min and 1 s, giving "25:01:01".
std::string CJobHistoryDatabase::FormatDuration(std::int64_t seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

std::string CJobHistoryDatabase::FormatLocalTime(std::time_t time)
{
    // localtime_r converts in the process's time zone, so rows written under different zones do
    // not compare in time order.
    std::tm local{};
    localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}
