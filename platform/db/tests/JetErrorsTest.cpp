/*
 * Tests that a failing SqliteError is turned into a Jet number and text, and that Access files are
 * recognised by their header. JetNumberOf runs one statement and passes any SqliteError to
 * JetErrorNumber together with the SQL, because the expected numbers differ by the kind of
 * statement, not only by SQLite's code. Where no Jet number applies, the SQLite code comes back,
 * and it is the extended code where SQLite gives one. The last test writes sample headers into a
 * temporary folder and checks IsAccessDatabaseFile on each of them.
 */
#include "AccessFileCheck.h"
#include "JetErrors.h"
#include "SqliteConnection.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using platform::SqliteConnection;
using platform::SqliteError;

// The number a failing statement gives, or -1 when it did not fail.
int JetNumberOf(SqliteConnection& db, const std::string& sql)
{
    try {
        db.Execute(sql);
    } catch (const SqliteError& e) {
        return platform::JetErrorNumber(e, sql);
    }
    // A statement that succeeds gives -1, so the failure message shows that nothing was thrown.
    return -1;
}

TEST(JetErrors, StatementsGiveTheNumbersTheJobToolsTest)
{
    SqliteConnection db(":memory:");
    // The unique index and its single 'x' row make a repeated 'x' a duplicate, and they make T a
    // table that already exists.
    db.Execute("CREATE TABLE T (A TEXT); CREATE UNIQUE INDEX ByA ON T(A); INSERT INTO T VALUES ('x')");
    struct Case {
        const char* sql;
        int number;
    } const cases[] = {
        {"INSERT INTO T VALUES ('x')", platform::kJetDuplicateValue},
        {"CREATE TABLE T (B TEXT)", platform::kJetTableExists},
        {"CREATE TABLE _T AS SELECT * FROM Missing", platform::kJetInputTableNotFound},
        {"INSERT INTO T SELECT * FROM _Missing", platform::kJetInputTableNotFound},
        {"DROP TABLE Missing", platform::kJetTableNotFound},
        {"  drop table Missing", platform::kJetTableNotFound},
        {"SELEC nonsense", SQLITE_ERROR},
    };
    // Every case is expected to fail, so the shared connection keeps the schema set up above for
    // each case that follows.
    for (const Case& c : cases) {
        // Leading blanks and lower case still give kJetTableNotFound, so the statement's text is
        // matched after trimming and without regard to case.
        EXPECT_EQ(JetNumberOf(db, c.sql), c.number) << c.sql;
    }
}

TEST(JetErrors, TextShowsSqlitesDescriptionAndTheNumber)
{
    SqliteConnection db(":memory:");
    try {
        db.Execute("DROP TABLE Missing");
        FAIL() << "dropped a missing table";
    } catch (const SqliteError& e) {
        const std::string text = platform::JetErrorText(e, "DROP TABLE Missing");
        EXPECT_NE(text.find("no such table: Missing"), std::string::npos) << text;
        // The description comes first and the number closes the text, padded before and followed
        // by a blank line.
        EXPECT_TRUE(text.ends_with("   (3376)\n\n")) << text;
    }
}

TEST(JetErrors, ExtendedCodeIsKeptWhereNoNumberMaps)
{
    SqliteConnection db(":memory:");
    db.Execute("CREATE TABLE T (A TEXT NOT NULL)");
    try {
        db.Execute("INSERT INTO T VALUES (NULL)");
        FAIL();
    } catch (const SqliteError& e) {
        // Code() gives the primary code, while JetErrorNumber without SQL keeps the extended NOT
        // NULL code because no Jet number maps to it.
        EXPECT_EQ(e.Code(), SQLITE_CONSTRAINT);
        EXPECT_EQ(platform::JetErrorNumber(e), SQLITE_CONSTRAINT_NOTNULL);
    }
}

TEST(JetErrors, TableDefinitionLookUp)
{
    SqliteConnection db(":memory:");
    db.Execute("CREATE TABLE Version (Version TEXT)");
    // A result of 0 means found, and the lookup ignores case.
    EXPECT_EQ(platform::LookUpTableDefinition(db, "Version"), 0);
    EXPECT_EQ(platform::LookUpTableDefinition(db, "version"), 0);
    EXPECT_EQ(platform::LookUpTableDefinition(db, "Log"), platform::kJetItemNotFound);
}

TEST(AccessFileCheck, RecognisesJetAndAceHeadersOnly)
{
    // The process id in the folder name keeps test processes that run at the same time apart.
    const auto folder = std::filesystem::temp_directory_path() / ("jet-check-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The byte strings are given with explicit lengths so that their embedded NUL bytes are kept;
    // a plain const char* would stop at the first one.
    struct Case {
        const char* name;
        std::string bytes;
        bool access;
    } const cases[] = {
        {"jet.mdb", std::string("\0\1\0\0Standard Jet DB\0\0\0\0", 23), true},
        {"ace.accdb", std::string("\0\1\0\0Standard ACE DB\0\0\0\0", 23), true},
        {"sqlite.db", std::string("SQLite format 3\0", 16), false},
        {"short.mdb", std::string("\0\1\0\0Standard", 12), false},
        {"empty.mdb", std::string(), false},
    };
    for (const Case& c : cases) {
        const auto path = (folder / c.name).string();
        // The temporary stream is destroyed at the end of this statement, so the bytes are flushed
        // and the file is closed before it is checked.
        std::ofstream(path, std::ios::binary) << c.bytes;
        EXPECT_EQ(platform::IsAccessDatabaseFile(path), c.access) << c.name;
    }
    // A file that does not exist gives false.
    EXPECT_FALSE(platform::IsAccessDatabaseFile((folder / "missing.mdb").string()));
    std::filesystem::remove_all(folder);
}

}  // namespace
