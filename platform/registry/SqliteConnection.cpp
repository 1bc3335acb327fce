/*
 * Wraps an SQLite connection so that each failing SQLite call it checks becomes a thrown
 * SqliteError carrying the primary result code and a readable message. Statements come from
 * Prepare, which compiles each SQL literal once and hands out SqliteStatement wrappers over the
 * cached handle; a wrapper's destructor resets that handle for its next use. A Transaction begins
 * on construction and rolls back on destruction unless Commit succeeded. At destruction the
 * connection finalizes its cached statements and closes the database, unless it was abandoned.
 */
#include "SqliteConnection.h"

#include <sqlite3.h>

namespace platform {

namespace {

// The generic text for the code, followed by the connection's latest message when there is a
// handle.
std::string Describe(sqlite3* db, int code)
{
    std::string text = sqlite3_errstr(code);
    if (db) {
        text += ": ";
        text += sqlite3_errmsg(db);
    }
    return text;
}

}  // namespace

SqliteConnection::SqliteConnection(const std::string& path)
{
    // Our own mutex guards the connection, so SQLite's per-connection mutex is not needed.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // Described before closing, since the message belongs to the handle; sqlite3_open_v2 can
        // hand back a handle even when it fails, and that handle must still be closed.
        const std::string text = Describe(m_db, rc);
        sqlite3_close(m_db);
        m_db = nullptr;
        // Masking with 0xFF keeps only the primary code, which is what SqliteError::Code promises.
        throw SqliteError(rc & 0xFF, text);
    }
    // With extended codes off, later failures report primary codes directly.
    sqlite3_extended_result_codes(m_db, 0);
}

SqliteConnection::~SqliteConnection()
{
    // A forked copy skips finalizing and closing, leaving the parent's handle untouched.
    if (m_abandoned) {
        return;
    }
    for (auto& entry : m_statements) {
        sqlite3_finalize(entry.second);
    }
    sqlite3_close(m_db);
}

void SqliteConnection::Fail(int code) const
{
    throw SqliteError(code & 0xFF, Describe(m_db, code));
}

void SqliteConnection::Execute(const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    const char* tail = sql;
    // Compiles and runs each statement of a multi-statement text in turn; tail advances past the
    // one just compiled.
    while (tail && *tail) {
        int rc = sqlite3_prepare_v2(m_db, tail, -1, &statement, &tail);
        if (rc != SQLITE_OK) {
            Fail(rc);
        }
        if (!statement) {   // only white space or a comment was left
            break;
        }
        do {
            rc = sqlite3_step(statement);
        } while (rc == SQLITE_ROW);
        // Finalized before any throw, so a failing statement is not left behind.
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE) {
            Fail(rc);
        }
    }
}

SqliteStatement SqliteConnection::Prepare(const char* sql)
{
    // Keyed by pointer, so only the same literal hits the cache; equal text at another address
    // compiles a second statement.
    auto found = m_statements.find(sql);
    if (found != m_statements.end()) {
        return SqliteStatement(*this, found->second);
    }
    sqlite3_stmt* statement = nullptr;
    // The persistent flag tells SQLite the statement is long-lived, as it stays cached until the
    // connection is destroyed.
    const int rc = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK) {
        Fail(rc);
    }
    m_statements.emplace(sql, statement);
    return SqliteStatement(*this, statement);
}

SqliteConnection::Transaction::Transaction(SqliteConnection& connection, Kind kind) : m_connection(connection)
{
    m_connection.Prepare(kind == Write ? "BEGIN IMMEDIATE" : "BEGIN").Run();
}

SqliteConnection::Transaction::~Transaction()
{
    // Still true after a COMMIT that threw, so a failed commit is rolled back here.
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
    m_connection.Prepare("COMMIT").Run();
    // Cleared only once COMMIT ran without throwing.
    m_open = false;
}

std::int64_t SqliteConnection::LastInsertRowId() const { return sqlite3_last_insert_rowid(m_db); }

int SqliteConnection::Changes() const { return sqlite3_changes(m_db); }

SqliteStatement::~SqliteStatement()
{
    if (m_statement) {
        // Resetting lets the cached handle be stepped again from the start by the next Prepare of
        // the same text.
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value)
{
    const int rc = sqlite3_bind_int64(m_statement, index, value);
    if (rc != SQLITE_OK) {
        m_connection->Fail(rc);
    }
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, const std::string& text)
{
    // SQLite stores TEXT as the bytes it is given.
    const int rc = sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) {
        m_connection->Fail(rc);
    }
    return *this;
}

SqliteStatement& SqliteStatement::BindBlob(int index, const void* data, std::size_t size)
{
    // An empty size binds a zero-length blob, so an empty value is stored as an empty blob instead
    // of NULL even when data is null.
    const int rc = size == 0 ? sqlite3_bind_zeroblob(m_statement, index, 0)
                             : sqlite3_bind_blob64(m_statement, index, data, size, SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) {
        m_connection->Fail(rc);
    }
    return *this;
}

bool SqliteStatement::Step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    // sqlite3_reset returns the same error; the destructor resets again, which is harmless.
    m_connection->Fail(rc);
}

void SqliteStatement::Run()
{
    while (Step()) {
    }
}

std::int64_t SqliteStatement::Int(int column) const { return sqlite3_column_int64(m_statement, column); }

std::string SqliteStatement::Text(int column) const
{
    // The text is fetched before its length, as SQLite's length refers to the form last asked for;
    // a NULL column yields an empty string.
    const auto* text = sqlite3_column_text(m_statement, column);
    const int size = sqlite3_column_bytes(m_statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)) : std::string();
}

std::vector<std::uint8_t> SqliteStatement::Bytes(int column) const
{
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(m_statement, column));
    const int size = sqlite3_column_bytes(m_statement, column);
    // A zero-length blob also comes back as a null pointer, which gives an empty vector.
    return data ? std::vector<std::uint8_t>(data, data + size) : std::vector<std::uint8_t>();
}

}  // namespace platform
