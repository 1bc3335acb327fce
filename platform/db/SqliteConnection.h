#pragma once
// A small RAII layer over the SQLite C API: one connection, its prepared statements, transactions, and an
// exception (SqliteError) for every failure. A connection is not thread-safe by itself: use it from one
// thread at a time (guard it yourself when it is shared).

#include "SqliteError.h"
#include "SqliteStatement.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqliteConnection {
public:
    enum class OpenMode { CreateIfMissing, ExistingOnly, ReadOnly };

    // Opens the database file for reading and writing (ReadOnly: reading only, an existing file). Throws
    // SqliteError (SQLITE_CANTOPEN when the file is missing in ExistingOnly or ReadOnly mode). SQLite reads the header only on first use, so a file that is no database
    // fails with SQLITE_NOTADB at the first statement, not here.
    explicit SqliteConnection(const std::string& path, OpenMode mode = OpenMode::CreateIfMissing);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // How long a statement waits for another connection's lock before it fails with SQLITE_BUSY.
    void SetBusyTimeout(std::chrono::milliseconds timeout);

    // Runs SQL text without results (pragmas that return a row are stepped through). Throws SqliteError.
    void Execute(const char* sql);
    void Execute(const std::string& sql) { Execute(sql.c_str()); }

    // The cached statement for this SQL literal, reset and unbound when the returned object goes out of
    // scope. The cache is keyed by the literal's address, so pass string literals only, and do not use a
    // statement again while an earlier use of the same text is still in scope.
    SqliteStatement Prepare(const char* sql);

    // A statement of its own for SQL text built at run time, finalized when the returned object goes.
    SqliteStatement PrepareOnce(const std::string& sql);

    // The column names of a table in their declared order; empty when there is no such table.
    std::vector<std::string> TableColumns(const std::string& table);
    bool TableExists(const std::string& table);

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

}  // namespace platform
