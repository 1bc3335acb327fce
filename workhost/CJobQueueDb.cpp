/*
 * Wraps one SQLite connection to a JobQueue file. Open checks the Version row and keeps the
 * connection only when the file reads as valid. Every queue operation reaches the connection
 * through Db(), which throws SqliteError while nothing is open. Each queue is a table whose rows
 * run in Sequence order: AddJob fills the lowest free sequence, and the moves swap two sequences
 * through a parked value of -1 inside one write transaction. Table names always pass through
 * QuoteIdentifier, while job values are bound as parameters.
 */
#include "CJobQueueDb.h"

#include "CreateJobQueueDatabase.h"
#include "HostText.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <set>

using platform::SqliteConnection;
using platform::SqliteError;

namespace {

// Given to SetBusyTimeout, so a statement waits up to five seconds on a lock held by another
// connection before it fails.
constexpr auto kBusyWait = std::chrono::seconds(5);
constexpr std::size_t kMaxQueueName = 63;
// Any character listed here makes IsValidQueueName refuse the name; the blank is in the list, so a
// name with a space fails too.
constexpr const char* kForbiddenInName = " =!.[]`~@#$%^&*()+|\\-:;'\"<>/?";
// The columns UpgradeQueue looks for, compared without regard to letter case, and adds as DOUBLE
// when absent.
constexpr const char* kOffsetColumns[] = {"XOffSet", "YOffSet", "ZOffSet"};

using hosttext::EqualsNoCase;

// Binds parameters 1 to 6 in the order name, reps, fixture, x, y, z. The INSERT and UPDATE texts
// list their columns in that same order, which leaves ?7 free for the sequence in both.
void BindJob(platform::SqliteStatement& statement, const CJobQueueDb::Job& job)
{
    statement.Bind(1, job.jobName)
        .Bind(2, job.reps)
        .Bind(3, job.fixture)
        .BindReal(4, job.xOffset)
        .BindReal(5, job.yOffset)
        .BindReal(6, job.zOffset);
}

}  // namespace

void CJobQueueDb::Create(const std::string& path)
{
    CreateJobQueueDatabase(path);
}

CJobQueueDb::OpenStatus CJobQueueDb::Open(const std::string& path)
{
    // Drops any earlier connection first, so a failed open leaves the object closed rather than
    // still on the previous file.
    Close();
    try {
        // ExistingOnly turns a missing path into CannotOpen instead of a new empty file.
        m_db = std::make_unique<SqliteConnection>(path, SqliteConnection::OpenMode::ExistingOnly);
    } catch (const SqliteError&) {
        return OpenStatus::CannotOpen;
    }
    m_db->SetBusyTimeout(kBusyWait);
    const OpenStatus status = CheckVersion();
    // Any status but Valid closes again, so IsOpen() true always means a file whose Version row
    // passed.
    if (status != OpenStatus::Valid)
        Close();
    return status;
}

CJobQueueDb::OpenStatus CJobQueueDb::CheckVersion()
{
    try {
        auto version = m_db->PrepareOnce("SELECT DbId, Ver FROM Version LIMIT 1");
        if (!version.Step())
            return OpenStatus::NoVersionTable;
        if (version.Text(0) != "JobQ")
            return OpenStatus::NotJobQ;
        // Only a lower bound is checked: a Ver of 1.1 or 2.0 passes alike.
        if (version.Real(1) < 1.0)
            return OpenStatus::TooOld;
    } catch (const SqliteError&) {
        // A prepare or step error, such as a missing Version table, is reported the same way as a
        // table with no row.
        return OpenStatus::NoVersionTable;
    }
    return OpenStatus::Valid;
}

SqliteConnection& CJobQueueDb::Db()
{
    // Every queue operation comes through here, so calling one while closed throws instead of
    // dereferencing a null connection.
    if (!m_db)
        throw SqliteError(21 /* SQLITE_MISUSE */, "No JobQueue database is open");
    return *m_db;
}

std::vector<std::string> CJobQueueDb::QueueNames()
{
    // SQLite's own tables stand for the system tables, which are never queues.
    auto tables = Db().Prepare(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    std::vector<std::string> names;
    while (tables.Step()) {
        std::string name = tables.Text(0);
        if (!EqualsNoCase(name, "Version"))
            names.push_back(std::move(name));
    }
    return names;
}

void CJobQueueDb::CreateQueue(const std::string& queue)
{
    // The statement puts no key or uniqueness constraint on Sequence; distinct sequences come only
    // from AddJob choosing a free value.
    Db().Execute("CREATE TABLE " + QuoteIdentifier(queue) +
                 " (Sequence INTEGER, Jobname TEXT(255), Reps INTEGER, Fixture INTEGER, XOffset DOUBLE, "
                 "YOffset DOUBLE, ZOffset DOUBLE)");
}

void CJobQueueDb::DropQueue(const std::string& queue) { Db().Execute("DROP TABLE " + QuoteIdentifier(queue)); }

bool CJobQueueDb::UpgradeQueue(const std::string& queue)
{
    const std::vector<std::string> columns = Db().TableColumns(queue);
    // No columns means the table was not found or has none; nothing is altered and nothing is
    // reported as added.
    if (columns.empty())
        return false;
    int added = 0;
    for (const char* offset : kOffsetColumns) {
        const bool present = std::any_of(columns.begin(), columns.end(),
                                         [&](const std::string& column) { return EqualsNoCase(column, offset); });
        if (present)
            continue;
        Db().Execute("ALTER TABLE " + QuoteIdentifier(queue) + " ADD COLUMN " + offset + " DOUBLE");
        ++added;
    }
    // A table that lacks one or two of the columns gets them, but still returns false, so the
    // caller's message appears only for a table that lacked all three.
    return added == 3;
}

std::vector<CJobQueueDb::Row> CJobQueueDb::Rows(const std::string& queue)
{
    auto select = Db().PrepareOnce("SELECT Sequence, JobName, Reps, Fixture, XOffset, YOffset, ZOffset FROM " +
                                   QuoteIdentifier(queue) + " ORDER BY Sequence");
    std::vector<Row> rows;
    while (select.Step()) {
        Row row;
        row.sequence = select.Int(0);
        row.job = Job{select.Text(1), select.Int(2), select.Int(3), select.Real(4), select.Real(5), select.Real(6)};
        rows.push_back(std::move(row));
    }
    return rows;
}

std::int64_t CJobQueueDb::AddJob(const std::string& queue, const Job& job)
{
    const std::string table = QuoteIdentifier(queue);
    // Reading the taken sequences and inserting happen in one write transaction, so the free value
    // chosen and its use are committed together.
    SqliteConnection::Transaction add(Db(), SqliteConnection::Transaction::Write);
    std::set<std::int64_t> taken;
    {
        auto sequences = Db().PrepareOnce("SELECT Sequence FROM " + table);
        while (sequences.Step())
            taken.insert(sequences.Int(0));
    }
    // Example: with sequences {1, 2, 4} taken the loop stops at 3; an empty table gives 1; gaps
    // left by deletions are filled first.
    std::int64_t sequence = 1;
    while (taken.count(sequence) != 0)
        ++sequence;
    auto insert = Db().PrepareOnce("INSERT INTO " + table +
                                   " (JobName, Reps, Fixture, XOffset, YOffset, ZOffset, Sequence) "
                                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    BindJob(insert, job);
    insert.Bind(7, sequence).Run();
    add.Commit();
    return sequence;
}

void CJobQueueDb::EditJob(const std::string& queue, std::int64_t sequence, const Job& job)
{
    auto update = Db().PrepareOnce("UPDATE " + QuoteIdentifier(queue) +
                                   " SET JobName = ?1, Reps = ?2, Fixture = ?3, XOffset = ?4, YOffset = ?5, "
                                   "ZOffset = ?6 WHERE Sequence = ?7");
    BindJob(update, job);
    update.Bind(7, sequence).Run();
}

void CJobQueueDb::DeleteJob(const std::string& queue, std::int64_t sequence)
{
    auto remove = Db().PrepareOnce("DELETE FROM " + QuoteIdentifier(queue) + " WHERE Sequence = ?1");
    remove.Bind(1, sequence).Run();
}

void CJobQueueDb::MoveUp(const std::string& queue, std::int64_t above, std::int64_t sequence)
{
    // Example: above 3, sequence 4. Row 3 parks at -1, row 4 takes 3, then the parked row takes
    // above + 1 = 4.
    Swap(queue, above, sequence, above + 1);
}

void CJobQueueDb::MoveDown(const std::string& queue, std::int64_t below, std::int64_t sequence)
{
    // Example: below 5, sequence 4. Row 5 parks, row 4 takes 5, then the parked row takes 4. A
    // below of 1 or less parks the neighbour back at 0.
    Swap(queue, below, sequence, below - 1 > 0 ? below - 1 : 0);
}

void CJobQueueDb::Swap(const std::string& queue, std::int64_t neighbour, std::int64_t sequence,
                       std::int64_t parkedTo)
{
    // Three updates through a parking value: one transaction, so a failure never leaves a row at -1.
    const std::string update = "UPDATE " + QuoteIdentifier(queue) + " SET Sequence = ?1 WHERE Sequence = ?2";
    SqliteConnection::Transaction move(Db(), SqliteConnection::Transaction::Write);
    // Without the parking step, the second update would match both rows once the first held the
    // neighbour's value; AddJob only hands out positive sequences, so -1 stays free.
    Db().PrepareOnce(update).Bind(1, std::int64_t{-1}).Bind(2, neighbour).Run();
    Db().PrepareOnce(update).Bind(1, neighbour).Bind(2, sequence).Run();
    Db().PrepareOnce(update).Bind(1, parkedTo).Bind(2, std::int64_t{-1}).Run();
    move.Commit();
}

bool CJobQueueDb::IsValidQueueName(const std::string& name)
{
    // Counts bytes, not characters, so a name in multibyte characters reaches the limit of 63
    // sooner.
    return !name.empty() && name.size() <= kMaxQueueName && name.find_first_of(kForbiddenInName) == std::string::npos;
}

std::string CJobQueueDb::QuoteIdentifier(const std::string& name)
{
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        // Example: a"b becomes "a""b", so a name can never close the quotes early.
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}
