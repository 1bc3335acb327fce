/*
 * Wraps one sqlite3 handle. The constructor opens it or throws, and Prepare caches persistent
 * statements keyed by the SQL literal's address, handing out SqliteStatement objects that reset
 * them on release. PrepareOnce hands out statements that finalize themselves. Fail turns the
 * handle's last error into a SqliteError. The destructor finalizes each cached statement before
 * closing, unless Abandon was called. Transaction runs BEGIN, COMMIT and ROLLBACK through the same
 * cache.
 */
#include "SqliteConnection.h"

#include <sqlite3.h>

namespace platform {

namespace {

std::string Describe(sqlite3* db, int code)
{
    // db is null when sqlite3_open_v2 could not allocate a handle at all; only the code's own text
    // is used then.
    std::string text = sqlite3_errstr(code);
    // The connection's message adds what failed ("no such table: Log"); for many failures it is the very text
    // of the code, which is not said twice.
    if (db && text != sqlite3_errmsg(db)) {
        text += ": ";
        text += sqlite3_errmsg(db);
    }
    return text;
}

}  // namespace

SqliteConnection::SqliteConnection(const std::string& path, OpenMode mode)
{
    // A connection is used from one thread at a time (its owner guards it), so SQLite's mutex is not needed.
    int flags = SQLITE_OPEN_NOMUTEX;
    // ExistingOnly and ReadOnly both leave out SQLITE_OPEN_CREATE, so a missing file fails here
    // with SQLITE_CANTOPEN.
    if (mode == OpenMode::ReadOnly) {
        flags |= SQLITE_OPEN_READONLY;
    } else {
        flags |= SQLITE_OPEN_READWRITE;
    }
    if (mode == OpenMode::CreateIfMissing) {
        flags |= SQLITE_OPEN_CREATE;
    }
    const int rc = sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const std::string text = Describe(m_db, rc);
        // The handle usually exists even after a failed open and must still be closed; its errno
        // is read before closing frees it.
        const int systemErrno = m_db ? sqlite3_system_errno(m_db) : 0;
        sqlite3_close(m_db);
        m_db = nullptr;
        throw SqliteError(rc & 0xFF, text, rc, systemErrno);
    }
    // The handle returns primary codes; Fail reads the extended code separately through
    // sqlite3_extended_errcode.
    sqlite3_extended_result_codes(m_db, 0);
}

SqliteConnection::~SqliteConnection()
{
    // Nothing is finalized or closed, as a forked copy requires.
    if (m_abandoned) {
        return;
    }
    // Cached statements are finalized first, since sqlite3_close will not close a handle that
    // still has unfinalized statements.
    for (auto& entry : m_statements) {
        sqlite3_finalize(entry.second);
    }
    sqlite3_close(m_db);
}

void SqliteConnection::Fail(int code) const
{
    const int extended = m_db ? sqlite3_extended_errcode(m_db) : code;
    // The handle's extended code is kept only when its primary part matches `code`; for example,
    // code 19 with extended 2067 (SQLITE_CONSTRAINT_UNIQUE) keeps 2067, while an extended code
    // left over from another kind of failure falls back to `code`.
    throw SqliteError(code & 0xFF, Describe(m_db, code), (extended & 0xFF) == (code & 0xFF) ? extended : code,
                      m_db ? sqlite3_system_errno(m_db) : 0);
}

void SqliteConnection::Execute(const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    const char* tail = sql;
    // Each pass prepares the next statement and moves tail past it, so statements separated by
    // semicolons run in order; a failure throws, and the statements before it stay done.
    while (tail && *tail) {
        int rc = sqlite3_prepare_v2(m_db, tail, -1, &statement, &tail);
        if (rc != SQLITE_OK) {
            Fail(rc);
        }
        if (!statement) {   // only white space or a comment was left
            break;
        }
        // Rows are stepped through and dropped.
        do {
            rc = sqlite3_step(statement);
        } while (rc == SQLITE_ROW);
        // Finalized before the result is checked, so a failing statement is not leaked when Fail
        // throws.
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE) {
            Fail(rc);
        }
    }
}

SqliteStatement SqliteConnection::Prepare(const char* sql)
{
    // Matched by pointer, not text: the same literal finds its statement again, while equal text
    // in another buffer prepares a second one.
    auto found = m_statements.find(sql);
    if (found != m_statements.end()) {
        return SqliteStatement(*this, found->second);
    }
    sqlite3_stmt* statement = nullptr;
    // SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be kept and reused; it lives until
    // the destructor.
    const int rc = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK) {
        Fail(rc);
    }
    // Stored only after a successful prepare, so SQL that fails is prepared again at each call.
    m_statements.emplace(sql, statement);
    return SqliteStatement(*this, statement);
}

SqliteStatement SqliteConnection::PrepareOnce(const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    // Only the first statement in sql is prepared; the tail is not asked for, so any text after it
    // is ignored.
    const int rc = sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
    if (rc != SQLITE_OK) {
        Fail(rc);
    }
    return SqliteStatement(*this, statement, SqliteStatement::Ownership::Owned);
}

void SqliteConnection::SetBusyTimeout(std::chrono::milliseconds timeout)
{
    // A timeout of 0 or below turns the busy handler off.
    const int rc = sqlite3_busy_timeout(m_db, static_cast<int>(timeout.count()));
    if (rc != SQLITE_OK) {
        Fail(rc);
    }
}

std::vector<std::string> SqliteConnection::TableColumns(const std::string& table)
{
    std::vector<std::string> columns;
    // An unknown table gives no rows, hence the empty list.
    auto info = Prepare("SELECT name FROM pragma_table_info(?1) ORDER BY cid");
    info.Bind(1, table);
    while (info.Step()) {
        columns.push_back(info.Text(0));
    }
    return columns;
}

bool SqliteConnection::TableExists(const std::string& table)
{
    // Views and indexes are not counted, and the name matches whatever its ASCII case.
    auto query = Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
    query.Bind(1, table);
    // The answer comes from the first Step; query is reset when it goes out of scope.
    return query.Step();
}

SqliteConnection::Transaction::Transaction(SqliteConnection& connection, Kind kind) : m_connection(connection)
{
    // A failing BEGIN throws from the constructor, so no destructor runs and no ROLLBACK is tried.
    m_connection.Prepare(kind == Write ? "BEGIN IMMEDIATE" : "BEGIN").Run();
}

SqliteConnection::Transaction::~Transaction()
{
    if (m_open) {
        try {
            m_connection.Prepare("ROLLBACK").Run();
        } catch (const SqliteError&) {
            // A failed statement may already have ended the transaction; nothing is left to undo then.
        }
    }
}

void SqliteConnection::Transaction::Commit()
{
    // m_open is cleared only after COMMIT succeeds, so a failed commit (SQLITE_BUSY, say) is still
    // rolled back by the destructor.
    m_connection.Prepare("COMMIT").Run();
    m_open = false;
}

// Both read the handle, so they describe the latest statement run on this connection, whichever
// object ran it.
std::int64_t SqliteConnection::LastInsertRowId() const { return sqlite3_last_insert_rowid(m_db); }

int SqliteConnection::Changes() const { return sqlite3_changes(m_db); }

}  // namespace platform
