#include "ProjectEditSession.h"

#include "EditorSaves.h"
#include "FileBytes.h"
#include "TextFileReading.h"
#include "TempFolder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string kCommonData = COMMON_TEST_DATA;
const std::string kStrayLine = "PARSE ERROR: Key value found outside of section";
// A file empty this long after a change is empty for a reader (its settle time, less the coarseness of file times).
constexpr auto kEmptyIndeed = TextFileReading::kSettleTime - std::chrono::milliseconds(20);

class ProjectEditSessionTest : public ::testing::Test {
protected:
    CIniFile::Reporter Reporter()
    {
        return [this](const std::string& message) { reports.push_back(message); };
    }

    // Section headers of the file in their order.
    static std::vector<std::string> Sections(const std::string& path)
    {
        std::vector<std::string> names;
        std::istringstream lines(ReadBytes(path));
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
                names.push_back(line.substr(1, line.size() - 2));
        }
        return names;
    }

    TempFolder folder;
    std::vector<std::string> reports;
};

TEST_F(ProjectEditSessionTest, AMissingFileOpensWithDefaultsAndIsCreatedByTheCommit)
{
    ProjectEditSession session(folder / "new.qva");
    ASSERT_TRUE(session.Open(Reporter()));
    EXPECT_EQ(session.Params().pens[7], 8);
    EXPECT_EQ(session.Params().atcDelay, 17000);
    EXPECT_FALSE(fs::exists(folder / "new.qva")) << "nothing is written before OK";
    ProjectFileParams edited = session.Params();
    edited.pens[0] = 3;
    ASSERT_TRUE(session.Commit(edited));
    CIniFile written;
    ASSERT_TRUE(written.Load(folder / "new.qva"));
    EXPECT_EQ(written.GetInt("HPGL", "Pen1", 0), 3);
    EXPECT_FALSE(written.SectionExists("DXF"));
    EXPECT_TRUE(reports.empty());
}

TEST_F(ProjectEditSessionTest, AFileThatExistsButCannotBeReadIsReportedAndNeverWritten)
{
    fs::create_directory(folder / "folder.qva");
    ProjectEditSession session(folder / "folder.qva");
    EXPECT_FALSE(session.Open(Reporter()));
    EXPECT_EQ(session.ErrorText(), "Error on file " + (folder / "folder.qva") + ": Is a directory");
    EXPECT_TRUE(fs::is_directory(folder / "folder.qva"));
}

TEST_F(ProjectEditSessionTest, StrayKeyLinesAreToldOnceAndDroppedByTheCommit)
{
    WriteBytes(folder / "p.qva", "a = 1\r\nb = 2\r\nc = 3\r\n[HPGL]\r\nPen1 = 4\r\n");
    ProjectEditSession session(folder / "p.qva");
    ASSERT_TRUE(session.Open(Reporter()));
    EXPECT_EQ(reports, std::vector<std::string>{kStrayLine});
    ProjectFileParams edited = session.Params();
    edited.pens[1] = 5;
    ASSERT_TRUE(session.Commit(edited));
    EXPECT_EQ(reports, std::vector<std::string>{kStrayLine}) << "the commit's reload tells nothing more";
    EXPECT_EQ(ReadBytes(folder / "p.qva").find("a = 1"), std::string::npos);
}

TEST_F(ProjectEditSessionTest, AFileSavedAsUtf8WithBomKeepsItsFirstSectionAndItsMark)
{
    const std::string ucPath = "C:\\Auftr\xC3\xA4ge\\D\xC3\xBCse\\";
    WriteBytes(folder / "p.qva", "\xEF\xBB\xBF[Paths]\r\nUCPath = " + ucPath + "\r\n[HPGL]\r\nPen1 = 7\r\n");
    ProjectEditSession session(folder / "p.qva");
    ASSERT_TRUE(session.Open(Reporter()));
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(session.Params().ucPath, ucPath);
    EXPECT_EQ(session.Params().pens[0], 7);
    ASSERT_TRUE(session.Commit(session.Params()));
    const std::string written = ReadBytes(folder / "p.qva");
    EXPECT_TRUE(written.starts_with("\xEF\xBB\xBF")) << written;
    EXPECT_NE(written.find("UCPath = " + ucPath + "\r\n"), std::string::npos) << written;
    EXPECT_TRUE(reports.empty());
}

// A value the editor cannot show as it stands is told when the file opens, and OK never writes back the guess
// the field shows for it.
TEST_F(ProjectEditSessionTest, DamagedValuesAreToldAndKeptAsTheyStand)
{
    const std::string file = "[HPGL]\r\nPen1 = 3\r\nPen2 = 99999999999\r\nXYResolution = -5\r\nZResolution = 1.0\r\n"
                             "[JobEstimating]\r\nAccel = 0\r\nATCDelay = 17000\r\n"
                             "[Machine_Settings]\r\nOrigin = 17\r\nXHigh = 1e300\r\nYHigh = abc\r\nZHigh = 4.5\r\n";
    WriteBytes(folder / "p.qva", file);
    ProjectEditSession session(folder / "p.qva");
    ASSERT_TRUE(session.Open(Reporter()));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0],
              "These values of the project file are damaged or out of range and cannot be shown as they stand. "
              "They are kept in the file unless you change them:\n"
              "[HPGL] XYResolution = -5\n[HPGL] Pen2 = 99999999999\n[JobEstimating] Accel = 0\n"
              "[Machine_Settings] Origin = 17\n[Machine_Settings] XHigh = 1e300\n[Machine_Settings] YHigh = abc");

    ProjectFileParams edited = session.Params();
    edited.pens[0] = 4;
    edited.zHigh = 5;
    ASSERT_TRUE(session.Commit(edited));
    CIniFile written;
    ASSERT_TRUE(written.Load(folder / "p.qva"));
    const struct {
        const char* section;
        const char* key;
        const char* text;
    } kept[] = {{"HPGL", "Pen2", "99999999999"},       {"HPGL", "XYResolution", "-5"},
                {"JobEstimating", "Accel", "0"},         {"Machine_Settings", "Origin", "17"},
                {"Machine_Settings", "XHigh", "1e300"}, {"Machine_Settings", "YHigh", "abc"}};
    for (const auto& k : kept)
        EXPECT_EQ(written.GetString(k.section, k.key, ""), k.text) << k.key;
    EXPECT_EQ(written.GetInt("HPGL", "Pen1", 0), 4);
    EXPECT_EQ(written.GetString("Machine_Settings", "ZHigh", ""), "5.000000");
}

TEST_F(ProjectEditSessionTest, NumbersThatDoNotParseReadAsTheCLibraryReadsThem)
{
    WriteBytes(folder / "p.qva", "[HPGL]\nPen1 = x\nPen2 = 7abc\nXYResolution = nan\nZResolution = inf\n"
                                 "[JobEstimating]\nAccel = junk\n[Machine_Settings]\nOrigin = 9\nRasterOrientation = 5\n");
    ProjectEditSession session(folder / "p.qva");
    ASSERT_TRUE(session.Open(Reporter()));
    const ProjectFileParams& p = session.Params();
    EXPECT_EQ(p.pens[0], 0);
    EXPECT_EQ(p.pens[1], 7);
    EXPECT_TRUE(std::isnan(p.xyResolution));
    EXPECT_TRUE(std::isinf(p.zResolution));
    EXPECT_EQ(p.accel, 0.0);
    ASSERT_TRUE(session.Commit(p));
    CIniFile written;
    ASSERT_TRUE(written.Load(folder / "p.qva"));
    EXPECT_EQ(written.GetInt("Machine_Settings", "Origin", 0), 9) << "an origin out of range stays as stored";
    EXPECT_EQ(written.GetInt("Machine_Settings", "RasterOrientation", 0), 5);
}

// OK writes the keys the user changed and nothing else: without an edit the file stays byte for byte, and
// with one every other value keeps the text it had.
TEST_F(ProjectEditSessionTest, OkWritesOnlyTheKeysTheUserChanged)
{
    const std::string original = ReadBytes(kCommonData + "/windows_project.qva");
    WriteBytes(folder / "p.qva", original);
    ProjectEditSession session(folder / "p.qva");
    ASSERT_TRUE(session.Open(Reporter()));
    ASSERT_TRUE(session.Commit(session.Params()));
    EXPECT_EQ(ReadBytes(folder / "p.qva"), original);

    ProjectFileParams edited = session.Params();
    edited.pens[2] = 7;
    edited.yHigh = 30;
    edited.ucPath = "/srv/jobs/";   // the file has [Paths] twice: the later one is what readers see
    ASSERT_TRUE(session.Commit(edited));
    CIniFile written;
    ASSERT_TRUE(written.Load(folder / "p.qva"));
    EXPECT_EQ(written.GetInt("HPGL", "Pen3", 0), 7);
    EXPECT_EQ(written.GetString("Machine_Settings", "YHigh", ""), "30.000000");
    EXPECT_EQ(written.GetString("Paths", "UCPath", ""), "/srv/jobs/");
    const std::vector<std::string> paths = Sections(folder / "p.qva");
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "Paths"), 1) << "one [Paths], with the user's value";
    const struct {
        const char* section;
        const char* key;
        const char* text;
    } kept[] = {
        {"HPGL", "XYResolution", "1016.0"}, {"Cnc", "MCode01", ""},        {"Cnc", "ToolCompVal00", "03-0.25"},
        {"Machine_Settings", "Origin", "6"}, {"DXF", "Layers3", "Cut, Outline"}, {"CADImporter", "IgnoreCommands", "PW WU"},
        {"Custom Section", "Anything", "kept = too"},
    };
    for (const auto& k : kept)
        EXPECT_EQ(written.GetString(k.section, k.key, "missing"), k.text) << k.section << "/" << k.key;
    EXPECT_FALSE(written.SectionExists("Files")) << "the user set no file";
}

TEST_F(ProjectEditSessionTest, SectionsAnotherProgramSavedWhileTheSheetWasOpenSurvive)
{
    WriteBytes(folder / "p.qva", "[HPGL]\r\nPen1 = 1\r\n");
    ProjectEditSession session(folder / "p.qva");
    ASSERT_TRUE(session.Open(Reporter()));

    CIniFile other;
    ASSERT_TRUE(other.Load(folder / "p.qva"));
    other.SetInt("CADImporter", "InvertY", 1);
    other.SetString("DXF", "Layers1", "Theirs");
    other.SetInt("HPGL", "Pen1", 6);
    other.SetString("Paths", "UCPath", "C:\\NEW-BY-HOST\\");
    other.SetDouble("Machine_Settings", "YHigh", 48.25);   // the host took the table height from the machine
    ASSERT_TRUE(other.Save(""));

    ProjectFileParams edited = session.Params();
    edited.pens[1] = 9;
    ASSERT_TRUE(session.Commit(edited));
    CIniFile written;
    ASSERT_TRUE(written.Load(folder / "p.qva"));
    EXPECT_EQ(written.GetInt("CADImporter", "InvertY", 0), 1);
    EXPECT_EQ(written.GetString("DXF", "Layers1", ""), "Theirs") << "the sheet showed no DXF page";
    EXPECT_EQ(written.GetInt("HPGL", "Pen1", 0), 6) << "a key the user did not change keeps the other's value";
    EXPECT_EQ(written.GetString("Paths", "UCPath", ""), "C:\\NEW-BY-HOST\\");
    EXPECT_DOUBLE_EQ(written.GetDouble("Machine_Settings", "YHigh", 0), 48.25);
    EXPECT_EQ(written.GetInt("HPGL", "Pen2", 0), 9);
}

TEST_F(ProjectEditSessionTest, AFailedSaveKeepsTheOldFileAndTheEditsForAnotherTry)
{
    const std::string old = ReadBytes(kCommonData + "/windows_project.qva");
    WriteBytes(folder / "p.qva", old);
    ProjectEditSession session(folder / "p.qva");
    ASSERT_TRUE(session.Open(Reporter()));
    ProjectFileParams edited = session.Params();
    edited.ucPath = "/srv/jobs/";

    // Tests run as root, where file modes stop no write: a file-size limit makes the write fail instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit limit = oldLimit;
    limit.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    bool committed = session.Commit(edited);
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(committed);
    EXPECT_EQ(session.ErrorText(), "Error on file " + (folder / "p.qva") + ": File too large");
    EXPECT_EQ(ReadBytes(folder / "p.qva"), old);
    EXPECT_EQ(edited.ucPath, "/srv/jobs/");

    ASSERT_TRUE(session.Commit(edited));
    EXPECT_TRUE(session.ErrorText().empty());
    CIniFile written;
    ASSERT_TRUE(written.Load(folder / "p.qva"));
    EXPECT_EQ(written.GetString("Paths", "UCPath", ""), "/srv/jobs/");
}

// Another program keeps the project's folder locked: OK waits a bounded time, then is refused with the folder
// named; the file stays as it was and the edit is committed once the folder is free.
TEST_F(ProjectEditSessionTest, OkWhileAnotherProgramKeepsTheFolderLockedIsRefusedAndTheEditKept)
{
    const std::string old = ReadBytes(kCommonData + "/windows_project.qva");
    WriteBytes(folder / "p.qva", old);
    ProjectEditSession session(folder / "p.qva");
    ASSERT_TRUE(session.Open(Reporter()));
    ProjectFileParams edited = session.Params();
    edited.yHigh = 800;
    session.SetLockPatience(std::chrono::milliseconds(300));

    const int held = ::open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const bool committed = session.Commit(edited);
    ::close(held);

    EXPECT_FALSE(committed);
    EXPECT_EQ(session.ErrorText(), "Error on file " + (folder / "p.qva") + ": the folder " + folder.Path() +
                                       " is kept locked by another program");
    EXPECT_EQ(ReadBytes(folder / "p.qva"), old);

    ASSERT_TRUE(session.Commit(edited));
    CIniFile written;
    ASSERT_TRUE(written.Load(folder / "p.qva"));
    EXPECT_DOUBLE_EQ(written.GetDouble("Machine_Settings", "YHigh", 0), 800);
}

// A table the editor writes row by row, with a row the file holds past the table's count.
struct TableCase {
    const char* section;
    const char* stem;
    const char* countKey;
    std::vector<std::string> ProjectFileParams::*rows;
    std::vector<std::string> fileRows;  // counted
    std::string handRow;                // past the count: added by hand without the count
    std::vector<std::string> added;     // in the editor
};

// The rows of the table as the file text holds them, by number, and its count: read from the text itself.
struct TableText {
    std::map<int, std::string> rows;
    int count = -1;
};

TableText TableInText(const std::string& text, const TableCase& table)
{
    TableText found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const auto trim = [](std::string part) {
            part.erase(0, part.find_first_not_of(" \r"));
            part.erase(part.find_last_not_of(" \r") + 1);
            return part;
        };
        const std::string key = trim(line.substr(0, equals)), value = trim(line.substr(equals + 1));
        if (key == table.countKey) {
            found.count = std::stoi(value);
        } else if (key.rfind(table.stem, 0) == 0 && key.size() > std::strlen(table.stem) &&
                   key.find_first_not_of("0123456789", std::strlen(table.stem)) == std::string::npos) {
            EXPECT_TRUE(found.rows.emplace(std::stoi(key.substr(std::strlen(table.stem))), value).second)
                << key << " twice";
        }
    }
    return found;
}

// After an OK: rows 00 up to the count are the table, and the hand-added row follows them, past the count, once;
// no other row key stays (the keys of deleted rows go).
void ExpectTable(const std::string& text, const TableCase& table, const std::vector<std::string>& rows)
{
    const TableText found = TableInText(text, table);
    EXPECT_EQ(found.count, static_cast<int>(rows.size()));
    std::map<int, std::string> expected;
    for (std::size_t i = 0; i < rows.size(); ++i)
        expected[static_cast<int>(i)] = rows[i];
    expected[static_cast<int>(rows.size())] = table.handRow;
    EXPECT_EQ(found.rows, expected) << text;
}

// A row added by hand past the table's count (Fixture02 with FixtureCount=2) is named when the editor opens and
// kept by every OK, never taken by a row added in the editor; a table made shorter loses the keys of the rows
// deleted. Each table the editor writes row by row.
TEST_F(ProjectEditSessionTest, RowsPastTheCountAreNamedAndKeptAndDeletedRowsLeaveNoKey)
{
    const TableCase tables[] = {
        {"FIXTURES", "Fixture", "FixtureCount", &ProjectFileParams::fixtures, {"1,0,0", "2,10,10", "5,50,50"},
         "3,30,30", {"6,60.000000,60.000000", "7,70.000000,70.000000"}},
        {"CNC", "MCode", "MCodeCount", &ProjectFileParams::mCodes, {"0700110", "0800210", "0900311"}, "1000100",
         {"1100201", "1200000"}},
        {"CNC", "ToolCompVal", "ToolCompValCount", &ProjectFileParams::toolCompValues,
         {"011.000000", "02-0.500000", "030.250000"}, "040.100000", {"050.300000", "060.400000"}},
    };
    for (const TableCase& table : tables) {
        SCOPED_TRACE(table.stem);
        const std::string path = folder / (std::string(table.stem) + ".qva");
        std::string text = "[Machine_Settings]\r\nYHigh = 610\r\n[" + std::string(table.section) + "]\r\n" +
                           table.countKey + "=3\r\n";
        for (int i = 0; i < 3; ++i)
            text += fmt::format("{}{:02}={}\r\n", table.stem, i, table.fileRows[static_cast<std::size_t>(i)]);
        text += fmt::format("{}03={}\r\n", table.stem, table.handRow);
        WriteBytes(path, text);
        const std::string named =
            fmt::format("[{}] {}03 = {} (past {} = 3)", table.section, table.stem, table.handRow, table.countKey);

        reports.clear();
        ProjectEditSession session(path);
        ASSERT_TRUE(session.Open(Reporter()));
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find("\n" + named), std::string::npos) << reports[0];
        EXPECT_EQ(session.Params().*table.rows, table.fileRows) << "not counted in";

        // One row deleted, two added: the table grows over the key the hand-added row has.
        ProjectFileParams edited = session.Params();
        std::vector<std::string>& rows = edited.*table.rows;
        rows.erase(rows.begin());
        rows.insert(rows.end(), table.added.begin(), table.added.end());
        ASSERT_TRUE(session.Commit(edited)) << session.ErrorText();
        ExpectTable(ReadBytes(path), table, rows);

        // Two rows deleted: their keys go, the hand-added row follows the table still.
        reports.clear();
        ProjectEditSession again(path);
        ASSERT_TRUE(again.Open(Reporter()));
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find(fmt::format("[{}] {}04 = {}", table.section, table.stem, table.handRow)),
                  std::string::npos) << reports[0];
        ProjectFileParams shorter = again.Params();
        (shorter.*table.rows).resize(2);
        ASSERT_TRUE(again.Commit(shorter)) << again.ErrorText();
        ExpectTable(ReadBytes(path), table, shorter.*table.rows);
        EXPECT_NE(ReadBytes(path).find("YHigh = 610\r\n"), std::string::npos);
    }
}

// A project file kept with LF line ends (saved on Linux by a text editor) stays LF-only after OK.
TEST_F(ProjectEditSessionTest, OkKeepsAnLfOnlyFileLfOnly)
{
    WriteBytes(folder / "p.qva", "# machine 2\n[HPGL]\nPen1 = 1\n[FIXTURES]\nFixtureCount=1\nFixture00=1,0,0\n");
    ProjectEditSession session(folder / "p.qva");
    ASSERT_TRUE(session.Open(Reporter()));
    ProjectFileParams edited = session.Params();
    edited.pens[0] = 5;
    edited.fixtures.push_back("2,10.000000,20.000000");
    edited.yHigh = 800;
    ASSERT_TRUE(session.Commit(edited));
    const std::string written = ReadBytes(folder / "p.qva");
    EXPECT_EQ(written.find('\r'), std::string::npos) << written;
    EXPECT_EQ(written.rfind("# machine 2\n\n[HPGL]\nPen1 = 5\n", 0), 0u) << written;
}

struct DoubledSectionCase {
    const char* name;
    const char* text;
};

// A section the file holds twice: OK changes the copy that is read, so the editor reopens with what was typed
// and every other reader of the file sees it too.
TEST_F(ProjectEditSessionTest, AnEditInASectionTheFileHoldsTwiceReopensAsTyped)
{
    const DoubledSectionCase cases[] = {
        {"both copies hold the keys", "[Machine_Settings]\r\nYHigh = 610\r\n[HPGL]\r\nPen1 = 1\r\n"
                                      "[Machine_Settings]\r\nYHigh = 610\r\n[Hpgl]\r\nPen1 = 1\r\n"},
        {"the first copy holds the keys", "[Machine_Settings]\r\nYHigh = 610\r\n[HPGL]\r\nPen1 = 1\r\n"
                                          "[Machine_Settings]\r\nXHigh = 48\r\n[Hpgl]\r\nPen2 = 2\r\n"},
        {"the last copy holds the keys", "[Machine_Settings]\r\nXHigh = 48\r\n[HPGL]\r\nPen2 = 2\r\n"
                                         "[machine_settings] ; again\r\nYHigh = 610\r\n[Hpgl]\r\nPen1 = 1\r\n"},
    };
    for (const DoubledSectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder / "p.qva", c.text);
        ProjectEditSession session(folder / "p.qva");
        ASSERT_TRUE(session.Open(Reporter()));
        ASSERT_DOUBLE_EQ(session.Params().yHigh, 610);
        ProjectFileParams edited = session.Params();
        edited.yHigh = 800;
        edited.pens[0] = 5;
        ASSERT_TRUE(session.Commit(edited));

        ProjectEditSession reopened(folder / "p.qva");
        ASSERT_TRUE(reopened.Open(Reporter()));
        EXPECT_DOUBLE_EQ(reopened.Params().yHigh, 800);
        EXPECT_EQ(reopened.Params().pens[0], 5);
        EXPECT_DOUBLE_EQ(reopened.Params().xHigh, session.Params().xHigh);
    }
    EXPECT_TRUE(reports.empty());
}

// A comment after a value is no part of it: the editor shows the value without complaint, and OK keeps the
// comment, the one on the edited line included.
TEST_F(ProjectEditSessionTest, TrailingCommentsAreNoDamageAndStayAfterOk)
{
    WriteBytes(folder / "p.qva", "; shop copy\r\n[HPGL] ; pen table\r\nPen1 = 7 ; seven\r\nPen2 = \"4\"\r\n"
                                 "# the engraver\r\nXYResolution = 1016 ; plotter units\r\n");
    ProjectEditSession session(folder / "p.qva");
    ASSERT_TRUE(session.Open(Reporter()));
    EXPECT_TRUE(reports.empty()) << reports.front();
    EXPECT_EQ(session.Params().pens[0], 7);
    EXPECT_EQ(session.Params().pens[1], 4);
    ProjectFileParams edited = session.Params();
    edited.pens[0] = 3;
    ASSERT_TRUE(session.Commit(edited));
    const std::string written = ReadBytes(folder / "p.qva");
    for (const char* kept : {"[HPGL] ; pen table\r\n", "Pen1 = 3 ; seven\r\n", "# the engraver\r\n",
                             "XYResolution = 1016 ; plotter units\r\n"})
        EXPECT_NE(written.find(kept), std::string::npos) << kept << " missing from\n" << written;
}

// A project file the user may not write: OK is refused with the file named, the file stays as it was and the
// edit stays with the sheet for another try once the file may be written.
TEST_F(ProjectEditSessionTest, OkOnAReadOnlyFileIsRefusedAndTheEditKept)
{
    const std::string old = "[HPGL]\r\nPen1 = 1\r\n";
    WriteBytes(folder / "p.qva", old);
    ASSERT_EQ(::chmod((folder / "p.qva").c_str(), 0444), 0);
    ProjectEditSession session(folder / "p.qva");
    ASSERT_TRUE(session.Open(Reporter()));
    ProjectFileParams edited = session.Params();
    edited.pens[0] = 5;
    EXPECT_FALSE(session.Commit(edited));
    EXPECT_EQ(session.ErrorText(), "Error on file " + (folder / "p.qva") + ": Permission denied");
    EXPECT_EQ(ReadBytes(folder / "p.qva"), old);
    struct stat status {};
    ASSERT_EQ(::stat((folder / "p.qva").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0444u);
    EXPECT_EQ(session.Params().pens[0], 1) << "the refused edit is not taken for the file's";

    ASSERT_EQ(::chmod((folder / "p.qva").c_str(), 0644), 0);
    ASSERT_TRUE(session.Commit(edited));
    CIniFile written;
    ASSERT_TRUE(written.Load(folder / "p.qva"));
    EXPECT_EQ(written.GetInt("HPGL", "Pen1", 0), 5);
}

// Two sheets open on one project, each adding a fixture (and an M code): the second OK merges its rows with the
// rows the first one saved, so both stand; where both changed one row, the second OK is refused and the file
// keeps the first one's change.
TEST_F(ProjectEditSessionTest, TwoSheetsAddingRowsKeepBothAndAClashIsRefused)
{
    const std::string path = folder / "p.qva";
    WriteBytes(path, "[CNC]\r\nMCodeCount=1\r\nMCode00=0700110\r\n[FIXTURES]\r\nFixtureCount=1\r\nFixture00=1,0,0\r\n");
    ProjectEditSession first(path), second(path);
    ASSERT_TRUE(first.Open(Reporter()));
    ASSERT_TRUE(second.Open(Reporter()));

    ProjectFileParams one = first.Params();
    one.fixtures.push_back("2,10.000000,20.000000");
    one.mCodes.push_back("0800210");
    ASSERT_TRUE(first.Commit(one)) << first.ErrorText();
    ProjectFileParams two = second.Params();
    two.fixtures.push_back("3,30.000000,40.000000");
    ASSERT_TRUE(second.Commit(two)) << second.ErrorText();

    ProjectEditSession reopened(path);
    ASSERT_TRUE(reopened.Open(Reporter()));
    EXPECT_EQ(reopened.Params().fixtures,
              (std::vector<std::string>{"1,0,0", "2,10.000000,20.000000", "3,30.000000,40.000000"}));
    EXPECT_EQ(reopened.Params().mCodes, (std::vector<std::string>{"0700110", "0800210"}));

    // A row one sheet deletes while the other adds one: both changes stand.
    ProjectEditSession third(path), fourth(path);
    ASSERT_TRUE(third.Open(Reporter()));
    ASSERT_TRUE(fourth.Open(Reporter()));
    ProjectFileParams three = third.Params();
    three.fixtures.erase(three.fixtures.begin());
    ASSERT_TRUE(third.Commit(three));
    ProjectFileParams four = fourth.Params();
    four.fixtures.push_back("4,0.000000,0.000000");
    ASSERT_TRUE(fourth.Commit(four));
    ASSERT_TRUE(reopened.Open(Reporter()));
    EXPECT_EQ(reopened.Params().fixtures, (std::vector<std::string>{"2,10.000000,20.000000", "3,30.000000,40.000000",
                                                                    "4,0.000000,0.000000"}));

    // Both change fixture 2: the later OK is refused and the file keeps the earlier one's.
    ProjectEditSession fifth(path), sixth(path);
    ASSERT_TRUE(fifth.Open(Reporter()));
    ASSERT_TRUE(sixth.Open(Reporter()));
    ProjectFileParams five = fifth.Params();
    five.fixtures[0] = "2,11.000000,20.000000";
    ASSERT_TRUE(fifth.Commit(five));
    const std::string afterFifth = ReadBytes(path);
    ProjectFileParams six = sixth.Params();
    six.fixtures[0] = "2,12.000000,20.000000";
    EXPECT_FALSE(sixth.Commit(six));
    EXPECT_EQ(sixth.ErrorText(), "Error on file " + path +
                                     ": fixture 2 of the fixture table was changed by another program since the "
                                     "editor opened the file, and in the editor too: open the file again to see "
                                     "its change");
    EXPECT_EQ(ReadBytes(path), afterFifth);
}

// A project that is no text of the kind the job tools read is refused when the sheet opens and never written.
TEST_F(ProjectEditSessionTest, AFileThatIsNoProjectTextIsRefusedAndNeverWritten)
{
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("[HPGL]\r\nPen1=7\r\n"))
        utf16 += std::string{c, '\0'};
    const std::string path = folder / "p.qva";
    WriteBytes(path, utf16);
    ProjectEditSession session(path);
    EXPECT_FALSE(session.Open(Reporter()));
    EXPECT_EQ(session.ErrorText(), "Error on file " + path +
                                       ": UTF-16 text, which the job tools do not read (save it as ANSI or UTF-8 text)");
    ProjectFileParams edited;
    edited.pens[0] = 3;
    EXPECT_FALSE(session.Commit(edited));
    EXPECT_EQ(ReadBytes(path), utf16);

    // An empty file, named on purpose, opens with the defaults and says so once.
    WriteBytes(path, "");
    reports.clear();
    ASSERT_TRUE(session.Open(Reporter()));
    EXPECT_EQ(reports, std::vector<std::string>{"The project file " + path + " is empty: every setting has its default."});
}

// A file emptied since the sheet opened it (an editor's save that has not written yet, another program): OK is
// refused with the file named, the file is left as it is and the edit stays for another OK, which then merges
// onto what the file holds again.
TEST_F(ProjectEditSessionTest, OkOnAFileEmptiedSinceItWasOpenedIsRefusedAndTheEditKept)
{
    const std::string path = folder / "p.qva";
    const std::string editorText = "[HPGL]\r\nPen1 = 9\r\n[Machine_Settings]\r\nXHigh = 1200.000000\r\n";
    WriteBytes(path, editorText);
    ProjectEditSession session(path);
    ASSERT_TRUE(session.Open(Reporter()));
    ProjectFileParams edited = session.Params();
    edited.ucPath = "/srv/jobs/";

    WriteBytes(path, "");
    EXPECT_FALSE(session.Commit(edited));
    EXPECT_EQ(session.ErrorText(), "Error on file " + path + ": " + CIniFile::kEmptiedSinceRead);
    EXPECT_EQ(ReadBytes(path), "");

    WriteBytes(path, editorText);
    ASSERT_TRUE(session.Commit(edited)) << session.ErrorText();
    CIniFile written;
    ASSERT_TRUE(written.Load(path));
    EXPECT_EQ(written.GetString("Paths", "UCPath", ""), "/srv/jobs/");
    EXPECT_EQ(written.GetInt("HPGL", "Pen1", 0), 9);
    EXPECT_EQ(written.GetDouble("Machine_Settings", "XHigh", 0), 1200.0);
}

// OK pressed again and again while a text editor saves the project again and again (emptied, then written): every
// OK either leaves the editor's settings with the user's edit in the file, or is refused with the file named;
// never a file holding only the edited keys (unless the editor, held up on a loaded machine, left the file empty
// for longer than a reader waits: then the file was empty indeed, and the sheet said so when it opened).
TEST_F(ProjectEditSessionTest, OkDuringAnEditorsSavesNeverLeavesOnlyTheEditedKeys)
{
    const std::string path = folder / "p.qva";
    const std::vector<std::string> versions = {
        "[HPGL]\r\nPen2 = 4\r\n[Machine_Settings]\r\nXHigh = 1200.000000\r\n",
        "# saved by the editor\r\n[HPGL]\r\nPen2 = 4\r\n[Machine_Settings]\r\nXHigh = 1200.000000\r\n"};
    WriteBytes(path, versions[0]);
    EditorSaves editor(path, versions);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int commits = 0, refused = 0, lost = 0;
    std::string firstLost;
    for (int n = 0; n < 80 && std::chrono::steady_clock::now() < deadline; ++n) {
        const auto begun = std::chrono::steady_clock::now();
        ProjectEditSession session(path);
        ASSERT_TRUE(session.Open(Reporter())) << session.ErrorText();
        ProjectFileParams edited = session.Params();
        edited.ucPath = "/srv/jobs/" + std::to_string(n);
        if (!session.Commit(edited)) {
            ++refused;
            EXPECT_EQ(session.ErrorText().rfind("Error on file " + path + ": ", 0), 0u) << session.ErrorText();
            continue;
        }
        ++commits;
        // As the commit left it, unless the editor has emptied it again since.
        const std::string now = ReadBytes(path);
        if (!now.empty() && now.find("XHigh = 1200") == std::string::npos &&
            editor.LongestEmptyBetween(begun, std::chrono::steady_clock::now()) < kEmptyIndeed && lost++ == 0)
            firstLost = now;
    }
    editor.Stop();
    EXPECT_FALSE(editor.Failed());
    EXPECT_GT(commits, 0) << refused << " refused";
    EXPECT_EQ(lost, 0) << "of " << commits << " commits against " << editor.Saves() << " saves; the first:\n"
                       << firstLost;
}

}  // namespace
