#pragma once
// One prepared statement of a SqliteConnection: bound parameters, stepping, and columns by number or name.
// A cached statement is reset and unbound when this object goes; one made by PrepareOnce is finalized.

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace platform {

class SqliteConnection;

class SqliteStatement {
public:
    enum class Ownership { Cached, Owned };

    SqliteStatement(SqliteConnection& connection, sqlite3_stmt* statement, Ownership ownership = Ownership::Cached)
        : m_connection(&connection), m_statement(statement), m_ownership(ownership) {}
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    SqliteStatement(SqliteStatement&& other) noexcept
        : m_connection(other.m_connection), m_statement(other.m_statement), m_ownership(other.m_ownership)
    {
        other.m_statement = nullptr;
    }

    // Parameters are numbered from 1. Text is bound as bytes, without any encoding check or conversion.
    SqliteStatement& Bind(int index, std::int64_t value);
    SqliteStatement& Bind(int index, const std::string& text);
    SqliteStatement& BindReal(int index, double value);
    SqliteStatement& BindNull(int index);
    SqliteStatement& BindBlob(int index, const void* data, std::size_t size);

    // True when a row is there, false when done. Throws SqliteError.
    bool Step();
    // Steps a statement that returns no rows.
    void Run();

    std::int64_t Int(int column) const;
    double Real(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;
    std::vector<std::uint8_t> Bytes(int column) const;   // bytes of a blob column (empty for NULL)

    // Columns by their result name (exact, as SQLite reports it). An unknown name throws SqliteError
    // (SQLITE_RANGE), so a misspelt column is never read as NULL.
    int ColumnIndex(const std::string& name) const;
    std::int64_t Int(const std::string& column) const { return Int(ColumnIndex(column)); }
    double Real(const std::string& column) const { return Real(ColumnIndex(column)); }
    std::string Text(const std::string& column) const { return Text(ColumnIndex(column)); }
    bool IsNull(const std::string& column) const { return IsNull(ColumnIndex(column)); }

private:
    SqliteConnection* m_connection;
    sqlite3_stmt* m_statement;
    Ownership m_ownership;
};

}  // namespace platform
