#pragma once
// The data-access error numbers that the job tools test, given for SQLite's failures, so that code written
// against them ("a missing table is fine here", "a duplicate is refused") keeps its meaning. Failures with no
// such number keep SQLite's extended result code.

#include "SqliteError.h"

#include <string>
#include <string_view>

namespace platform {

class SqliteConnection;

constexpr int kJetDuplicateValue = 3022;      // a unique index already holds the value
constexpr int kJetTableExists = 3010;         // the table to be created is there already
constexpr int kJetInputTableNotFound = 3078;  // a statement reads or writes a table that is not there
constexpr int kJetItemNotFound = 3265;        // no such item in a collection (a table definition looked up)
constexpr int kJetTableNotFound = 3376;       // DROP TABLE of a table that is not there

// The number of `error`, raised by the statement `sql` (the statement decides between 3078 and 3376).
int JetErrorNumber(const SqliteError& error, std::string_view sql = {});

// "<SQLite's text>   (<number>)\n\n", as the data-access messages show an error.
std::string JetErrorText(const SqliteError& error, std::string_view sql = {});

// Looks up the definition of `table`: 0 when it is there, kJetItemNotFound when not. A file that is no
// database throws SqliteError.
int LookUpTableDefinition(SqliteConnection& connection, const std::string& table);

}  // namespace platform
