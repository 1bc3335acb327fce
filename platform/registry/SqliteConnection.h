#pragma once
// A tiny RAII layer over the SQLite C API for the registry store: one connection, its prepared statements
// (kept for reuse), and an exception for the failures the store turns into result codes. Internal to
// platform_registry; the connection is not thread-safe by itself (RegistryStore guards it).

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const std::string& what) : std::runtime_error(what), m_code(code) {}
    int Code() const { return m_code; }   // the primary SQLite result code (SQLITE_BUSY, SQLITE_CORRUPT, ...)

private:
    int m_code;
};

class SqliteStatement;

class SqliteConnection {
public:
    // Opens (creating when missing) the database file. Throws SqliteError.
    explicit SqliteConnection(const std::string& path);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Runs SQL text without results (pragmas that return a row are stepped through). Throws SqliteError.
    void Execute(const char* sql);

    // The cached statement for this SQL text, reset and unbound when the returned object goes out of scope.
    // A statement must not be used again while an earlier use of the same text is still in scope.
    SqliteStatement Prepare(const char* sql);

    std::int64_t LastInsertRowId() const;
    int Changes() const;

    // Leaves the connection open at destruction (for a copy of the process made by fork(), which must not
    // touch the parent's connection).
    void Abandon() { m_abandoned = true; }

    [[noreturn]] void Fail(int code) const;

    // A transaction: BEGIN IMMEDIATE for one that writes (so that it takes the write lock at once and waits
    // for it in the busy handler, instead of failing with SQLITE_BUSY when a reader turns writer), BEGIN for
    // one that only reads (one consistent snapshot). Rolled back when left without Commit().
    class Transaction {
    public:
        enum Kind { Read, Write };
        Transaction(SqliteConnection& connection, Kind kind);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void Commit();

    private:
        SqliteConnection& m_connection;
        bool m_open = true;
    };

private:
    sqlite3* m_db = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> m_statements;   // keyed by the address of the SQL literal
    bool m_abandoned = false;
};

class SqliteStatement {
public:
    SqliteStatement(SqliteConnection& connection, sqlite3_stmt* statement)
        : m_connection(&connection), m_statement(statement) {}
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    SqliteStatement(SqliteStatement&& other) noexcept
        : m_connection(other.m_connection), m_statement(other.m_statement)
    {
        other.m_statement = nullptr;
    }

    // Parameters are numbered from 1. Text is bound as bytes, without any encoding check or conversion.
    SqliteStatement& Bind(int index, std::int64_t value);
    SqliteStatement& Bind(int index, const std::string& text);
    SqliteStatement& BindBlob(int index, const void* data, std::size_t size);

    // True when a row is there, false when done. Throws SqliteError.
    bool Step();
    // Steps a statement that returns no rows.
    void Run();

    std::int64_t Int(int column) const;
    std::string Text(int column) const;
    std::vector<std::uint8_t> Bytes(int column) const;   // bytes of a blob column (empty for NULL)

private:
    SqliteConnection* m_connection;
    sqlite3_stmt* m_statement;
};

}  // namespace platform
