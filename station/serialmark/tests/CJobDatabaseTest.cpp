/*
 * Tests CJobDatabase against real SQLite job files built from SQL text in temporary folders, with
 * a ScriptedPrompt that answers and records every message box. The fixture gives each test a fresh
 * job path, a separate backup folder and a database object bound to the prompt, and its helpers
 * reopen the file on their own connection to check what was written. The tests cover several
 * areas: which stored versions trigger the upgrade question, what the upgrade keeps and how it
 * fails, how the item list is ordered, how Log rows are added and updated by key, and how damaged
 * files are reported. A last test runs the sample job through serial number selection.
 */
#include "BuildItemList.h"
#include "CJobDatabase.h"
#include "DataFile.h"
#include "ScriptedPrompt.h"
#include "SerialNumberChoice.h"
#include "SerialmarkTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

namespace serialmark {
namespace {

using platform::IDNO;
using platform::IDYES;
using platform::ScriptedPrompt;
using platform::SqliteConnection;

// Upgrade prompt text compared exactly; the failure test filters messages by equality with it, so
// it must match the shown text character for character.
const char* const kUpgradeQuestion =
    "This file was created with a previous version of TSQ and will need to be modified before it can be used by "
    "TSQ.  Would you like to update this file now?";

// A layout from an older release: fewer columns, no SerialNumber table.
const char* const kOldLayout = R"(
CREATE TABLE JobParameters (Diameter REAL, Units INTEGER, XReps INTEGER, XIncrement REAL, YReps INTEGER,
    YIncrement REAL);
INSERT INTO JobParameters VALUES (12.5, 1, 2, 10.0, 1, 0.0);
CREATE TABLE TextItems (Priority INTEGER, TheText TEXT, Pause INTEGER, XPos REAL, YPos REAL, Height REAL,
    XRef TEXT, YRef TEXT, Spindle TEXT);
INSERT INTO TextItems VALUES (3, 'HELLO', 0, 1.0, 2.0, 3.0, 'Left', 'Bottom', 'Left');
INSERT INTO TextItems VALUES (2, 'WORLD', 1, 4.0, 5.0, 6.0, 'Middle', 'Middle', 'Right');
CREATE TABLE GraphicItems (Priority INTEGER, GraphicFile TEXT, Pause INTEGER, XPos REAL, YPos REAL, Height REAL,
    Spindle TEXT, Rotation INTEGER);
CREATE TABLE Log (EventTime TEXT, UserID TEXT, SerialNumber TEXT, CycleTime INTEGER, Status TEXT);
INSERT INTO Log VALUES ('2026-12-01 08:00:00', NULL, 'AB100', NULL, 'LOG FILE INIT');
INSERT INTO Log VALUES ('2026-12-02 08:00:00', 'OP', 'AB101', 31, 'Normal Completion');
)";

// Members are initialised in declaration order. m_path needs m_folder to exist, and m_job holds
// m_prompt, so these declarations must keep this order.
class JobDatabaseTest : public ::testing::Test {
protected:
    // Writes the SQL into the fixture's job file; tests that build several files call
    // test::MakeDatabase with their own path instead.
    void Make(const std::string& sql) { test::MakeDatabase(m_path, sql); }
    // Collects the text of every message box shown so far; the prompt keeps them all, so a later
    // call also returns the earlier ones.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& shown : m_prompt.Shown()) {
            texts.push_back(shown.text);
        }
        return texts;
    }
    // Opens a second connection, steps once and returns column 0 of the first row, so the SQL must
    // be a query that yields a row, such as a COUNT(*).
    std::int64_t Count(const std::string& sql)
    {
        SqliteConnection db(m_path, SqliteConnection::OpenMode::ExistingOnly);
        auto query = db.PrepareOnce(sql);
        query.Step();
        return query.Int(0);
    }
    // Lists tables and views from sqlite_master sorted by name, so comparisons do not depend on
    // creation order.
    std::vector<std::string> Tables()
    {
        SqliteConnection db(m_path, SqliteConnection::OpenMode::ExistingOnly);
        std::vector<std::string> names;
        auto query = db.PrepareOnce("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') ORDER BY name");
        while (query.Step()) {
            names.push_back(query.Text(0));
        }
        return names;
    }

    test::TempFolder m_folder;
    test::TempFolder m_backups;
    std::string m_path = m_folder.File("job.tsq");
    ScriptedPrompt m_prompt;
    CJobDatabase m_job{m_prompt};

    // Backups go to their own folder so they never sit beside the job file or mix with the files
    // the tests create there.
    void SetUp() override { m_job.SetBackupFolder(m_backups.Path().string()); }
};

TEST_F(JobDatabaseTest, VersionDecidesWhetherTheUpgradeIsOffered)
{
    struct Case {
        const char* name;
        std::string versionSql;
        bool asks;
    } const cases[] = {
        {"4.0", "CREATE TABLE Version (Version TEXT); INSERT INTO Version VALUES ('4.0');", false},
        {"4.5", "CREATE TABLE Version (Version TEXT); INSERT INTO Version VALUES ('4.5');", false},
        {"4.99", "CREATE TABLE Version (Version TEXT); INSERT INTO Version VALUES ('4.99');", false},
        {"3.9", "CREATE TABLE Version (Version TEXT); INSERT INTO Version VALUES ('3.9');", true},
        {"no digits", "CREATE TABLE Version (Version TEXT); INSERT INTO Version VALUES ('x');", true},
        {"empty Version", "CREATE TABLE Version (Version TEXT);", true},
        {"no Version table", "", true},
    };
    // Cuts the current layout just before its Version table, and everything after it, so each case
    // supplies its own Version content; if the text were absent, find returns npos and the whole
    // layout is kept.
    std::string layout = test::kCurrentLayout;
    layout = layout.substr(0, layout.find("CREATE TABLE Version"));
    for (const Case& c : cases) {
        // Each case starts without a leftover file from the previous case.
        std::filesystem::remove(m_path);
        Make(layout + c.versionSql);
        const std::string before = test::ReadBytes(m_path);
        // Answering No declines any offered upgrade, so Open must fail exactly when the question
        // is asked and must leave the file byte for byte as it was.
        ScriptedPrompt prompt{IDNO};
        CJobDatabase job(prompt);
        job.SetBackupFolder(m_backups.Path().string());
        const bool opened = job.Open(m_path);
        EXPECT_EQ(opened, !c.asks) << c.name;
        EXPECT_EQ(job.IsOpen(), !c.asks) << c.name;
        // In this table only versions beginning with 4 count as current; an older number, a
        // non-numeric value, an empty Version table or no table at all each lead to exactly one
        // question.
        EXPECT_EQ(prompt.Shown().size(), c.asks ? 1u : 0u) << c.name;
        if (c.asks && !prompt.Shown().empty()) {
            EXPECT_EQ(prompt.Shown()[0].text, kUpgradeQuestion);
        }
        job.Close();
        EXPECT_EQ(test::ReadBytes(m_path), before) << c.name << ": the file changed";
    }
}

TEST_F(JobDatabaseTest, UpgradeKeepsEveryRowAndTheColumnsBothLayoutsHave)
{
    // Version 3.9 with the old layout; the fixture prompt is scripted Yes so the upgrade runs.
    Make(std::string(kOldLayout) + "CREATE TABLE Version (Version TEXT); INSERT INTO Version VALUES ('3.9');");
    m_prompt.Script(IDYES);
    ASSERT_TRUE(m_job.Open(m_path)) << ::testing::PrintToString(Texts());
    EXPECT_EQ(Texts(), std::vector<std::string>{kUpgradeQuestion});
    m_job.Close();

    // The upgrade adds the SerialNumber table and keeps every old table.
    EXPECT_EQ(Tables(), (std::vector<std::string>{"GraphicItems", "JobParameters", "Log", "SerialNumber",
                                                  "TextItems", "Version"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Version"), 1);
    // Version is rewritten to the single value 4.23, which later opens treat as current.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Version WHERE Version = '4.23'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SerialNumber"), 0);
    // Columns the old layout lacked, such as Rotation, Font and Feedrate, come back NULL on
    // carried-over rows, while shared columns keep their values.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TextItems WHERE Rotation IS NULL AND Font IS NULL"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TextItems WHERE TheText = 'WORLD' AND XRef = 'Middle' AND Pause = 1"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM JobParameters WHERE Diameter = 12.5 AND Feedrate IS NULL"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Log"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Log WHERE SerialNumber = 'AB101' AND CycleTime = 31"), 1);
    // A backup copy is made before the upgrade and its path stays available after Close; its file
    // name must start with the three letters checked below.
    EXPECT_FALSE(m_job.LastBackup().empty());
    EXPECT_TRUE(std::filesystem::exists(m_job.LastBackup()));
    EXPECT_EQ(std::filesystem::path(m_job.LastBackup()).filename().string().substr(0, 3), "TSQ");

    // The prompt keeps its history, so a size still of 1 proves that reopening asked nothing.
    ASSERT_TRUE(m_job.Open(m_path));   // current now: no second question
    EXPECT_EQ(m_prompt.Shown().size(), 1u);
}

TEST_F(JobDatabaseTest, UpgradeReusesALeftoverSavedCopy)
{
    // An upgrade interrupted after the Log was dropped: only its saved copy is left.
    std::string sql = kOldLayout;
    // Renames the Log table to _Log. The length argument evaluates to the length of "CREATE TABLE
    // Log", so exactly those characters are replaced.
    sql.replace(sql.find("CREATE TABLE Log"), 4 + std::string("CREATE TABLE Log").size() - 4, "CREATE TABLE _Log");
    sql.replace(sql.find("INSERT INTO Log"), std::string("INSERT INTO Log").size(), "INSERT INTO _Log");
    // The first call already turned one insert into "INSERT INTO _Log", which no longer contains
    // "INSERT INTO Log", so this find reaches the second insert.
    sql.replace(sql.find("INSERT INTO Log"), std::string("INSERT INTO Log").size(), "INSERT INTO _Log");
    // No Version table is written, so the upgrade is offered as in the no-table case.
    Make(sql);
    m_prompt.Script(IDYES);
    ASSERT_TRUE(m_job.Open(m_path)) << ::testing::PrintToString(Texts());
    m_job.Close();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Log"), 2);
    // In LIKE, an unescaped underscore matches any single character; the escape makes it literal,
    // so this counts only names starting with an underscore, none of which may remain.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '\\_%' ESCAPE '\\'"), 0);
}

TEST_F(JobDatabaseTest, FailedUpgradeLeavesTheFileAsItWasAndNamesTheBackup)
{
    // A view where a saved copy would be: every step succeeds until the saved copies are dropped.
    Make(std::string(kOldLayout) + "CREATE VIEW _GraphicItems AS SELECT 1 AS Priority;");
    // The bytes are captured before opening so both the job file and its backup can be compared
    // with them after the failed upgrade.
    const std::string before = test::ReadBytes(m_path);
    m_prompt.Script(IDYES);
    EXPECT_FALSE(m_job.Open(m_path));
    EXPECT_FALSE(m_job.IsOpen());
    const auto texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    // Two messages are expected: the question, then the failure, which begins with the failing
    // step's name and includes the backup path.
    EXPECT_TRUE(texts[1].starts_with("DropTable(): ")) << texts[1];
    EXPECT_NE(texts[1].find(m_job.LastBackup()), std::string::npos) << texts[1];
    EXPECT_EQ(test::ReadBytes(m_path), before);
    EXPECT_EQ(test::ReadBytes(m_job.LastBackup()), before);
}

TEST_F(JobDatabaseTest, UpgradeFailsWhileAnotherStationWrites)
{
    Make(std::string(kOldLayout) + "CREATE TABLE Version (Version TEXT); INSERT INTO Version VALUES ('3.9');");
    const std::string before = test::ReadBytes(m_path);
    // A second connection takes the write lock with BEGIN IMMEDIATE and holds it while the upgrade
    // runs.
    SqliteConnection other(m_path, SqliteConnection::OpenMode::ExistingOnly);
    other.Execute("BEGIN IMMEDIATE");
    m_prompt.Script(IDYES);
    EXPECT_FALSE(m_job.Open(m_path));
    const auto texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    // SQLite reports busy as code 5; the message shows the text and the code in this format.
    EXPECT_NE(texts[1].find("database is locked   (5)"), std::string::npos) << texts[1];
    // The lock is released before reading the bytes, so the comparison sees the file as it is on
    // disk.
    other.Execute("ROLLBACK");
    EXPECT_EQ(test::ReadBytes(m_path), before);
}

TEST_F(JobDatabaseTest, ItemListRunsFromHighestPriorityDown)
{
    // Rows are inserted out of priority order, with two priority-3 texts, and with a text and a
    // graphic left empty at 9 and 8.
    Make(std::string(test::kCurrentLayout) + R"(
        INSERT INTO SerialNumber VALUES (4, 'SN-%4d', 0, 1, 1, 5, 'Left', 'Bottom', 'Left', 'ROMAN', 0);
        INSERT INTO TextItems VALUES (3, 'first 3', 0, 0, 0, 5, '', '', 'Left', 'ROMAN', 0);
        INSERT INTO TextItems VALUES (5, 'five', 0, 0, 0, 5, '', '', 'Left', 'ROMAN', 90);
        INSERT INTO TextItems VALUES (9, '', 0, 0, 0, 5, '', '', 'Left', 'ROMAN', 0);
        INSERT INTO TextItems VALUES (3, 'second 3', 0, 0, 0, 5, '', '', 'Left', 'ROMAN', 0);
        INSERT INTO GraphicItems VALUES (3, 'logo.plt', 1, 2, 2, 10, 'Both', 0);
        INSERT INTO GraphicItems VALUES (8, '', 0, 0, 0, 10, 'Left', 0);
        INSERT INTO JobParameters VALUES (20, 1, 1, 0, 1, 0, NULL);
    )");
    ASSERT_TRUE(m_job.Open(m_path));
    CJobItemList items;
    BuildItemList(m_job, items);
    std::vector<std::string> order;
    for (const auto& item : items) {
        order.push_back(std::to_string(item->type) + ":" + item->text);
    }
    // Items run from priority 5 down to 3. The empty text and the empty graphic are left out.
    // Within priority 3 the graphic comes first and the texts follow in reverse insertion order.
    // The type numbers checked here are 1 for serial, 2 for text and 3 for graphic.
    EXPECT_EQ(order, (std::vector<std::string>{"2:five", "1:SN-%4d", "3:logo.plt", "2:second 3", "2:first 3"}));
    EXPECT_EQ(items.front()->rotation, 90);
    EXPECT_TRUE(Texts().empty());

    m_job.MoveFirstParameters();
    const ParametersRecord parameters = m_job.ReadParameters();
    // The NULL Feedrate inserted above reads back as 0.
    EXPECT_EQ(parameters.feedrate, 0.0);
    EXPECT_EQ(parameters.diameter, 20.0);
    EXPECT_EQ(parameters.units, 1);
}

TEST_F(JobDatabaseTest, EmptyTablesShowTheirMessagesAndGiveOnlyTheSerialItem)
{
    // The current layout with no rows in any table.
    Make(test::kCurrentLayout);
    ASSERT_TRUE(m_job.Open(m_path));
    CJobItemList items;
    BuildItemList(m_job, items);
    // The serial number item is built even when TextItems and GraphicItems are empty.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.front()->type, CJobItem::SerialNumberItem);
    m_job.MoveFirstParameters();
    EXPECT_FALSE(m_job.MoveLastLog());
    EXPECT_FALSE(m_job.ReadLogRow());
    // Each empty table announces itself once, in the order it is read: the two item tables while
    // the list is built, then Parameters and Log.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"TextItems - No records!", "GraphicItems - No records!",
                                                 "Parameters - No records!", "Log - No records!"}));
}

TEST_F(JobDatabaseTest, LogRowsAddedUpdatedAndTheLastOneFound)
{
    // The unique index on SerialNumber makes a duplicate number fail to insert. The rows' times
    // are out of order and some numbers contain quotes.
    Make(std::string(test::kCurrentLayout) + R"(
        CREATE UNIQUE INDEX BySerial ON Log(SerialNumber);
        INSERT INTO Log VALUES ('2026-12-14 10:00:00', 'OP', 'A10', 5, 'Normal Completion');
        INSERT INTO Log VALUES ('2026-12-14 10:00:00', 'OP', 'A2', 5, 'Normal Completion');
        INSERT INTO Log VALUES ('2026-12-13 23:59:59', 'OP', 'Z9', 5, 'Normal Completion');
        INSERT INTO Log VALUES ('2026-12-01 00:00:00', 'OP', 'O''1', 5, 'Normal Completion');
        INSERT INTO Log VALUES ('2026-12-01 00:00:01', 'OP', 'O''1''', 5, 'Normal Completion');
    )");
    ASSERT_TRUE(m_job.Open(m_path));
    ASSERT_TRUE(m_job.MoveLastLog());
    // MoveLastLog goes by insertion order, not by EventTime; the quotes arrive unchanged.
    EXPECT_EQ(m_job.ReadLogRow()->serialNumber, "O'1'");   // the row added last, whatever its time

    // A duplicate refused by the unique index returns false without showing a message, and it
    // leaves the row count at 5.
    EXPECT_FALSE(m_job.AddLogRow(test::Date(2026, 12, 15), "OP", "A10"));   // held by the unique index
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Log"), 5);
    EXPECT_TRUE(Texts().empty());

    // Before any successful add, the last added row key is 0.
    EXPECT_EQ(m_job.LastAddedLogRow(), 0) << "no row written";
    EXPECT_TRUE(m_job.AddLogRow(test::Date(2026, 12, 15, 9, 5, 7), "OP", "A11"));
    const std::int64_t added = m_job.LastAddedLogRow();
    ASSERT_TRUE(m_job.MoveLastLog());
    const LogRecord last = *m_job.ReadLogRow();
    EXPECT_EQ(last.rowId, added);
    EXPECT_EQ(last.serialNumber, "A11");
    EXPECT_EQ(last.eventTime, "2026-12-15 09:05:07");
    // A new row starts with this status and a NULL CycleTime, to be completed by UpdateLogRow.
    EXPECT_EQ(last.status, "No EndOfJob Detectd");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Log WHERE SerialNumber = 'A11' AND CycleTime IS NULL"), 1);

    // The update addresses the row by the key returned from LastAddedLogRow.
    EXPECT_TRUE(m_job.UpdateLogRow(added, 42, "Power Fail"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Log WHERE CycleTime = 42 AND Status = 'Power Fail'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Log WHERE SerialNumber = 'A11' AND CycleTime = 42"), 1);
}

// One number may stand in several rows (a part engraved again): the end of a part and the stamp of the start
// row change the row of their key alone.
TEST_F(JobDatabaseTest, ARowIsChangedByItsKeyNeverByItsNumber)
{
    // Two rows share the number A7; the later one is the start row found by MoveLastLog.
    Make(std::string(test::kCurrentLayout) + R"(
        INSERT INTO Log VALUES ('2026-11-03 08:15:00', 'OP', 'A7', 41, 'Normal Completion');
        INSERT INTO Log VALUES ('2026-12-01 10:00:00', 'SUP', 'A7', NULL, 'LOG FILE INIT');
    )");
    ASSERT_TRUE(m_job.Open(m_path));
    ASSERT_TRUE(m_job.MoveLastLog());
    const std::int64_t start = m_job.ReadLogRow()->rowId;
    // Stamping sets EventTime and UserID on that key only; with no hour given, the stored time
    // reads 12:00:00, as the check below shows.
    EXPECT_TRUE(m_job.StampStartRow(start, test::Date(2026, 12, 16), "CRASH"));
    EXPECT_TRUE(m_job.UpdateLogRow(start, 0, "Power Fail"));
    EXPECT_TRUE(m_job.AddLogRow(test::Date(2026, 12, 16, 9), "OP", "A7"));
    EXPECT_TRUE(m_job.UpdateLogRow(m_job.LastAddedLogRow(), 12, "Normal Completion"));
    // The older A7 row must keep all of its values even though the same number was stamped,
    // updated and added again.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Log WHERE EventTime = '2026-11-03 08:15:00' AND UserID = 'OP' AND "
                    "CycleTime = 41 AND Status = 'Normal Completion'"),
              1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Log WHERE EventTime = '2026-12-16 12:00:00' AND UserID = 'CRASH' AND "
                    "CycleTime = 0 AND Status = 'Power Fail'"),
              1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Log WHERE CycleTime = 12"), 1);
}

TEST_F(JobDatabaseTest, AddLogRowReportsARowThatWasNotWritten)
{
    // The trigger aborts every insert into Log with its own message.
    Make(std::string(test::kCurrentLayout) +
         "CREATE TRIGGER Refuse BEFORE INSERT ON Log BEGIN SELECT RAISE(ABORT, 'disk on fire'); END;");
    ASSERT_TRUE(m_job.Open(m_path));
    EXPECT_FALSE(m_job.AddLogRow(test::Date(2026, 12, 15), "OP", "A1"));
    ASSERT_EQ(Texts().size(), 1u);
    // The trigger's message reaches the user, and nothing is left in Log.
    EXPECT_NE(Texts()[0].find("disk on fire"), std::string::npos);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Log"), 0);

    // A database that was never opened refuses to add a row.
    CJobDatabase closed(m_prompt);
    EXPECT_FALSE(closed.AddLogRow(test::Date(2026, 12, 15), "OP", "A1"));
}

// Every failure of the job file is told with the file's name, whichever step meets it: opening, adding a part's
// row, stamping the start row its number came from, and each way an upgrade can fail.
TEST_F(JobDatabaseTest, EveryFailureOfTheJobFileNamesTheFile)
{
    // Triggers make every insert and update on Log fail with the read-only message, while the file
    // itself stays writable.
    const std::string refuseWrites =
        "CREATE TRIGGER RefuseAdd BEFORE INSERT ON Log BEGIN SELECT RAISE(ABORT, 'attempt to write a readonly "
        "database'); END; CREATE TRIGGER RefuseChange BEFORE UPDATE ON Log BEGIN SELECT RAISE(ABORT, 'attempt to "
        "write a readonly database'); END;";
    const std::string oldVersion = std::string(kOldLayout) +
                                   "CREATE TABLE Version (Version TEXT); INSERT INTO Version VALUES ('3.9');";
    struct Case {
        const char* what;
        std::string sql;   // the file's content; empty: a file that is no database
        std::function<void(CJobDatabase& job, const std::string& path)> act;
        std::string failure;   // in the message beside the file's name
    };
    // Cases whose failure happens inside Open.
    const auto open = [](CJobDatabase& job, const std::string& path) { EXPECT_FALSE(job.Open(path)); };
    const Case cases[] = {
        {"no database", "", open, "file is not a database"},
        {"the part's row refused", std::string(test::kCurrentLayout) + refuseWrites,
         [](CJobDatabase& job, const std::string& path) {
             ASSERT_TRUE(job.Open(path));
             EXPECT_FALSE(job.AddLogRow(test::Date(2026, 12, 15), "OP", "A1"));
         },
         "attempt to write a readonly database"},
        {"the start row refused", std::string(test::kCurrentLayout) +
             "INSERT INTO Log VALUES ('2026-12-01 08:00:00', '', 'AB100', 0, 'LOG FILE INIT');" + refuseWrites,
         [](CJobDatabase& job, const std::string& path) {
             ASSERT_TRUE(job.Open(path));
             EXPECT_FALSE(job.StampStartRow(1, test::Date(2026, 12, 15), "OP"));
         },
         "attempt to write a readonly database"},
        {"no copy before the upgrade", oldVersion,
         [](CJobDatabase& job, const std::string& path) {
             // A backup folder that does not exist makes the copy before the upgrade fail.
             job.SetBackupFolder("/nonexistent/folder");
             EXPECT_FALSE(job.Open(path));
         },
         "GetTempFile() failed with"},
        {"an upgrade step failed", std::string(kOldLayout) + "CREATE VIEW _GraphicItems AS SELECT 1 AS Priority;", open,
         "DropTable(): "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = m_folder.File(std::string(c.what) + ".tsq");
        // Empty SQL means the file is filled with non-database bytes instead.
        if (c.sql.empty()) {
            std::ofstream(path, std::ios::binary) << std::string(4096, '\x5a');
        } else {
            test::MakeDatabase(path, c.sql);
        }
        ScriptedPrompt prompt{IDYES};
        CJobDatabase job(prompt);
        job.SetBackupFolder(m_backups.Path().string());
        c.act(job, path);
        std::vector<std::string> failures;
        for (const auto& shown : prompt.Shown()) {
            // The upgrade question is asked before some failures but is not itself a failure, so
            // it is filtered out before counting.
            if (shown.text != kUpgradeQuestion) {
                failures.push_back(shown.text);
            }
        }
        ASSERT_EQ(failures.size(), 1u) << ::testing::PrintToString(failures);
        // Every failure message contains this prefix followed by the full path of the file
        // involved.
        EXPECT_NE(failures[0].find("The job file " + path), std::string::npos) << failures[0];
        EXPECT_NE(failures[0].find(c.failure), std::string::npos) << failures[0];
    }
}

TEST_F(JobDatabaseTest, ForeignAndDamagedFilesAreRefusedWithAMessage)
{
    // A valid current file with one text row; its bytes are the source of the truncated case.
    Make(std::string(test::kCurrentLayout) + "INSERT INTO TextItems VALUES (1, 'x', 0, 0, 0, 5, '', '', '', '', 0);");
    const std::string valid = test::ReadBytes(m_path);
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    } const cases[] = {
        {"Access file", std::string("\0\1\0\0Standard Jet DB\0", 20) + std::string(2000, '\0'),
         AccessFileMessage(m_folder.File("bad.tsq"), DataFileKind::JobFile)},
        {"random bytes", std::string(4096, '\x5a'), "file is not a database"},
        {"truncated", valid.substr(0, 1024), "database disk image is malformed   (11)"},
        {"empty (SQLite's empty database: no tables, so the upgrade is offered)", "", kUpgradeQuestion},
    };
    for (const Case& c : cases) {
        const std::string path = m_folder.File("bad.tsq");
        // Each case overwrites the same path; trunc clears the previous case's bytes.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        ScriptedPrompt prompt{IDNO};
        CJobDatabase job(prompt);
        job.SetBackupFolder(m_backups.Path().string());
        EXPECT_FALSE(job.Open(path)) << c.name;
        ASSERT_FALSE(prompt.Shown().empty()) << c.name;
        EXPECT_NE(prompt.Shown()[0].text.find(c.message), std::string::npos) << c.name << ": " << prompt.Shown()[0].text;
    }
}

}  // namespace
}  // namespace serialmark

namespace serialmark {
namespace {

// Opens the sample job copied from the build tree and chooses two serial numbers from its serial
// rule without any messages.
TEST(SampleJob, OpensAndStartsAtItsInitRow)
{
    test::TempFolder folder;
    const std::string path = folder.File("Sample.tsq");
    std::filesystem::copy_file(SERIALMARK_SAMPLE_JOB, path);
    ScriptedPrompt prompt;
    CJobDatabase job(prompt);
    ASSERT_TRUE(job.Open(path));
    CJobItemList items;
    BuildItemList(job, items);
    std::vector<int> types;
    for (const auto& item : items) {
        types.push_back(item->type);
    }
    EXPECT_EQ(types, (std::vector<int>{CJobItem::TextItem, CJobItem::GraphicItem, CJobItem::SerialNumberItem,
                                       CJobItem::TextItem}));
    // The third item in the list is the serial number item; its text is the numbering rule.
    const std::string rule = (*std::next(items.begin(), 2))->text;
    SerialRun run{prompt, test::Date(2026, 12, 15), "1"};
    const SerialChoice first = ChooseSerialNumber(SerialRequest{rule, 3.0, "", false, ""}, job, run);
    EXPECT_EQ(first.number, "SN26M01-0001");
    // The first choice comes from the Log's start row, so initRow is set.
    EXPECT_TRUE(first.initRow);
    // The second request carries the first number, and the next number continues the count from
    // it.
    const SerialChoice second = ChooseSerialNumber(SerialRequest{rule, 3.0, "", true, "SN26M01-0001"}, job, run);
    EXPECT_EQ(second.number, "SN26M15-0002");
    EXPECT_TRUE(prompt.Shown().empty());
}

}  // namespace
}  // namespace serialmark
