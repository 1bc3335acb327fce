/*
 * Maps a SqliteError to the data-access numbers. A unique or primary-key constraint is checked
 * first, then a plain SQLITE_ERROR is judged by its message text, with the statement's first word
 * choosing between the two not-found numbers. Any other failure keeps its extended code.
 */
#include "JetErrors.h"

#include "SqliteConnection.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

bool StartsWithWord(std::string_view sql, std::string_view word)
{
    // Leading white space is skipped; an empty or all-blank statement, or one shorter than the
    // word, does not match.
    const auto first = sql.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || sql.size() - first < word.size()) {
        return false;
    }
    // Only the statement's characters are upper-cased, so `word` must be given in capitals: "drop
    // table Log" matches "DROP".
    return std::equal(word.begin(), word.end(), sql.begin() + static_cast<std::ptrdiff_t>(first),
                      [](char a, char b) { return a == std::toupper(static_cast<unsigned char>(b)); });
}

bool Mentions(const SqliteError& error, std::string_view text)
{
    return std::string_view(error.what()).find(text) != std::string_view::npos;
}

}  // namespace

int JetErrorNumber(const SqliteError& error, std::string_view sql)
{
    const int extended = error.ExtendedCode();
    if (extended == SQLITE_CONSTRAINT_UNIQUE || extended == SQLITE_CONSTRAINT_PRIMARYKEY) {
        return kJetDuplicateValue;
    }
    if (error.Code() == SQLITE_ERROR) {
        if (Mentions(error, "no such table")) {
            // "DROP TABLE Log" on a missing table gives 3376; "SELECT * FROM Log" gives 3078.
            return StartsWithWord(sql, "DROP") ? kJetTableNotFound : kJetInputTableNotFound;
        }
        if (Mentions(error, "already exists")) {
            return kJetTableExists;
        }
    }
    return extended;
}

std::string JetErrorText(const SqliteError& error, std::string_view sql)
{
    return fmt::format("{}   ({})\n\n", error.what(), JetErrorNumber(error, sql));
}

int LookUpTableDefinition(SqliteConnection& connection, const std::string& table)
{
    // TableExists runs a query, so a file that is no database throws here rather than returning a
    // number.
    return connection.TableExists(table) ? 0 : kJetItemNotFound;
}

}  // namespace platform
