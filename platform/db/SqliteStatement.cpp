/*
 * Wraps a sqlite3_stmt that belongs either to the connection's cache or to this object. The
 * binders and Step turn failing codes into SqliteError through the connection's Fail, and the
 * column readers return SQLite's conversions of the current row. The destructor acts by ownership:
 * it finalizes an owned statement and resets and unbinds a cached one, so that the statement's
 * next user starts clean.
 */
#include "SqliteStatement.h"

#include "SqliteConnection.h"

#include <sqlite3.h>

namespace platform {

SqliteStatement::~SqliteStatement()
{
    // A moved-from object holds a null statement and does nothing here.
    if (m_statement && m_ownership == Ownership::Owned) {
        sqlite3_finalize(m_statement);
    } else if (m_statement) {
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

// SQLITE_TRANSIENT makes SQLite copy the bytes, so text may be destroyed before Step.
SqliteStatement& SqliteStatement::Bind(int index, const std::string& text)
{
    // SQLite stores TEXT as the bytes it is given.
    const int rc = sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) {
        m_connection->Fail(rc);
    }
    return *this;
}

SqliteStatement& SqliteStatement::BindReal(int index, double value)
{
    const int rc = sqlite3_bind_double(m_statement, index, value);
    if (rc != SQLITE_OK) {
        m_connection->Fail(rc);
    }
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index)
{
    const int rc = sqlite3_bind_null(m_statement, index);
    if (rc != SQLITE_OK) {
        m_connection->Fail(rc);
    }
    return *this;
}

SqliteStatement& SqliteStatement::BindBlob(int index, const void* data, std::size_t size)
{
    // An empty blob is bound as a zero-length blob, not as possibly null data, so the column
    // stores an empty blob rather than NULL.
    const int rc = size == 0 ? sqlite3_bind_zeroblob(m_statement, index, 0)
                             : sqlite3_bind_blob64(m_statement, index, data, size, SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) {
        m_connection->Fail(rc);
    }
    return *this;
}

bool SqliteStatement::Step()
{
    // A statement stepped again after SQLITE_DONE starts over, since SQLite resets it
    // automatically.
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
    // Any rows are discarded; a failure throws from Step.
    while (Step()) {
    }
}

// Columns are numbered from 0, unlike parameters; each reader converts as SQLite does, so NULL
// reads as 0 or 0.0.
std::int64_t SqliteStatement::Int(int column) const { return sqlite3_column_int64(m_statement, column); }

double SqliteStatement::Real(int column) const { return sqlite3_column_double(m_statement, column); }

bool SqliteStatement::IsNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }

int SqliteStatement::ColumnIndex(const std::string& name) const
{
    // A case-sensitive linear search; when two result columns share a name, the first one wins.
    const int count = sqlite3_column_count(m_statement);
    for (int column = 0; column < count; ++column) {
        const char* columnName = sqlite3_column_name(m_statement, column);
        if (columnName && name == columnName) {
            return column;
        }
    }
    // Thrown directly, not through Fail, because no SQLite call failed; the extended code equals
    // SQLITE_RANGE.
    throw SqliteError(SQLITE_RANGE, "no column named " + name);
}

std::string SqliteStatement::Text(int column) const
{
    // The text is fetched before its byte count, the order in which SQLite's count matches the
    // returned buffer; NULL gives an empty string.
    const auto* text = sqlite3_column_text(m_statement, column);
    const int size = sqlite3_column_bytes(m_statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)) : std::string();
}

std::vector<std::uint8_t> SqliteStatement::Bytes(int column) const
{
    // Same order as in Text; NULL or a zero-length blob gives a null pointer, and so an empty
    // vector.
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(m_statement, column));
    const int size = sqlite3_column_bytes(m_statement, column);
    return data ? std::vector<std::uint8_t>(data, data + size) : std::vector<std::uint8_t>();
}

}  // namespace platform
