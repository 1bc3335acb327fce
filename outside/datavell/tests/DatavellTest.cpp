/*
 * Tests DatavellControl and DbiModuleReader on files made by the dbitool program or by
 * DbiFile::Write, and tests dbitool's own create and list commands. Each test gets a fresh
 * temporary folder and an unopened control from the fixture. The cases cover walking the module
 * table, the error codes of misuse, Open's result codes for foreign, old, damaged, locked and cut
 * files, and reading a megabyte module back unchanged.
 */
#include "DatavellControl.h"
#include "DbiFile.h"
#include "DbiModuleReader.h"
#include "FileBytes.h"
#include "TempFolder.h"
#include "ToolRun.h"

#include <SqliteConnection.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Bytes that vary with their position, so a shifted, dropped or repeated byte changes the
// comparison.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
    return bytes;
}

// Returns 0 when the call does not throw, else the DatavellError's code; every thrown error must
// also carry a description.
short ErrorCodeOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const DatavellError& e) {
        EXPECT_FALSE(e.Description().empty());
        return e.code;
    }
    return 0;
}

class DatavellTest : public ::testing::Test {
protected:
    // A DBI file made by dbitool from modules given as NAME:NUMBER:VERSION with their bytes.
    std::string MakeWithTool(const std::string& name, const std::string& format,
                             const std::vector<std::pair<std::string, std::string>>& modules) {
        // Each module is passed as NAME:NUMBER:VERSION:path, with its bytes written to m0.bin,
        // m1.bin and so on in the same folder.
        std::vector<std::string> argv = {DBITOOL_PROGRAM, "create", folder / name, "--family", "RQ32",
                                         "--format", format};
        int n = 0;
        for (const auto& [spec, bytes] : modules) {
            std::string data = folder / ("m" + std::to_string(n++) + ".bin");
            WriteBytes(data, bytes);
            argv.push_back(spec + ":" + data);
        }
        // A failed tool run is reported, but the path is still returned.
        EXPECT_EQ(RunTool(argv).exitCode, 0);
        return folder / name;
    }

    TempFolder folder;
    DatavellControl datavell;
};

TEST_F(DatavellTest, AFileOfTheFormatAskedForListsItsModulesInRowOrder) {
    std::string path = MakeWithTool("rq.dbi", "1.1", {{"FIRMWARE:1:3.10", "fw"}, {"PARAMS:2:1.00", "p"},
                                                      {"MOTION:3:2.4b", ""}, {"IO:12:1.0", "io"}});
    ASSERT_EQ(datavell.Open(path, 1.1), IDatavell::kUsable);
    EXPECT_EQ(datavell.FamilyCode(), "RQ32");
    datavell.SetTableName("MODULE");
    datavell.MoveFirst(0);
    std::vector<std::string> rows;
    while (datavell.IsEndOfTable() == 0) {
        rows.push_back(datavell.Name() + " " + std::to_string(datavell.Number()) + " " + datavell.Version());
        datavell.MoveNext();
    }
    // Rows come back in the order given to the tool, not sorted by name or number; a module of no
    // bytes is listed like any other.
    EXPECT_EQ(rows, (std::vector<std::string>{"FIRMWARE 1 3.10", "PARAMS 2 1.00", "MOTION 3 2.4b", "IO 12 1.0"}));

    // Past the end every read throws with its description; MoveFirst starts over.
    EXPECT_EQ(ErrorCodeOf([&] { datavell.Name(); }), datavell::kErrNoRecord);
    EXPECT_EQ(ErrorCodeOf([&] { datavell.Version(); }), datavell::kErrNoRecord);
    EXPECT_EQ(ErrorCodeOf([&] { datavell.MoveNext(); }), datavell::kErrNoRecord);
    datavell.MoveFirst(0);
    EXPECT_EQ(datavell.Name(), "FIRMWARE");

    // Only the exact name MODULE is a table: both another table's name and a different letter case
    // are refused.
    EXPECT_EQ(ErrorCodeOf([&] { datavell.SetTableName("PARAMS"); }), datavell::kErrNoTable);
    EXPECT_EQ(ErrorCodeOf([&] { datavell.SetTableName("module"); }), datavell::kErrNoTable);
    datavell.Close();
    // After Close the missing file is reported first, before any table check.
    EXPECT_EQ(ErrorCodeOf([&] { datavell.FamilyCode(); }), datavell::kErrNoFile);
    EXPECT_EQ(ErrorCodeOf([&] { datavell.SetTableName("MODULE"); }), datavell::kErrNoFile);
}

TEST_F(DatavellTest, ReadingBeforeATableIsChosenThrows) {
    std::string path = MakeWithTool("rq.dbi", "1.1", {{"FIRMWARE:1:3.10", "fw"}});
    ASSERT_EQ(datavell.Open(path, 1.1), IDatavell::kUsable);
    // With a file open but no table chosen, walking and reading throw kErrNoTable rather than
    // kErrNoRecord.
    EXPECT_EQ(ErrorCodeOf([&] { datavell.MoveFirst(0); }), datavell::kErrNoTable);
    EXPECT_EQ(ErrorCodeOf([&] { datavell.IsEndOfTable(); }), datavell::kErrNoTable);
    EXPECT_EQ(ErrorCodeOf([&] { datavell.Name(); }), datavell::kErrNoTable);
}

struct OpenCase {
    const char* name;
    std::function<std::string(DatavellTest&, TempFolder&)> make;
    long expected;
};

TEST_F(DatavellTest, OpenTellsAUsableFileFromAnOldOneAForeignOneAndAnUnreadableOne) {
    // Each maker writes one case's file into the folder and returns its path; withFormat stores
    // the given text as the format version.
    auto withFormat = [](const char* format) {
        return [format](DatavellTest&, TempFolder& folder) {
            std::string path = folder / (std::string("f") + format + ".dbi");
            DbiFile::Write(path, format, "RQ32", {{{"FIRMWARE", 1, "1", 0}, "RQ32", "x"}});
            return path;
        };
    };
    int made = 0;
    auto withSql = [&made](const char* sql) {
        // made is shared by reference and n is taken when the maker is built, so each SQL case
        // writes its own file.
        return [sql, n = ++made](DatavellTest&, TempFolder& folder) {
            std::string path = folder / ("made" + std::to_string(n) + ".db");
            // Only the given schema and rows are written, so these are SQLite databases that lack
            // part of the DBI layout.
            platform::SqliteConnection(path).Execute(sql);
            return path;
        };
    };
    auto withBytes = [](std::string bytes) {
        return [bytes](DatavellTest&, TempFolder& folder) {
            WriteBytes(folder / "bytes.dbi", bytes);
            return folder / "bytes.dbi";
        };
    };
    // With a least version of 1.1, "1.10" and "2" pass, "1.0" and "0.9" are TooOld, and "v1.1"
    // does not parse, so that file counts as foreign.
    const OpenCase cases[] = {
        {"format 1.1", withFormat("1.1"), IDatavell::kUsable},
        {"format 1.10 is 1.1", withFormat("1.10"), IDatavell::kUsable},
        {"format 2", withFormat("2"), IDatavell::kUsable},
        {"format 1.0", withFormat("1.0"), IDatavell::kTooOld},
        {"format 0.9", withFormat("0.9"), IDatavell::kTooOld},
        {"format no number", withFormat("v1.1"), IDatavell::kNotADbiFile},
        {"text file", withBytes("FIRMWARE 3.10\r\nPARAMS 1.00\r\n"), IDatavell::kNotADbiFile},
        {"empty file", withBytes(""), IDatavell::kNotADbiFile},
        {"SQLite without Info", withSql("CREATE TABLE MODULE (Name TEXT, Number INTEGER, Version TEXT, Data BLOB)"),
         IDatavell::kNotADbiFile},
        {"Info without a row",
         withSql("CREATE TABLE Info (FormatVersion TEXT, FamilyCode TEXT);"
                 "CREATE TABLE MODULE (Name TEXT, Number INTEGER, Version TEXT, Data BLOB)"),
         IDatavell::kNotADbiFile},
        {"MODULE without Data",
         withSql("CREATE TABLE Info (FormatVersion TEXT, FamilyCode TEXT); INSERT INTO Info VALUES ('1.1', 'RQ32');"
                 "CREATE TABLE MODULE (Name TEXT, Number INTEGER, Version TEXT)"),
         IDatavell::kNotADbiFile},
        {"missing file", [](DatavellTest&, TempFolder& folder) { return folder / "none.dbi"; }, IDatavell::kCannotOpen},
        {"a folder", [](DatavellTest&, TempFolder& folder) { return folder.Path(); }, IDatavell::kCannotOpen},
        {"a sound file with bytes appended",
         [this](DatavellTest&, TempFolder&) {
             std::string path = MakeWithTool("padded.dbi", "1.1", {{"FIRMWARE:1:3.10", Pattern(9000)}});
             // The 512 appended bytes leave every table intact but make the file longer than its
             // pages.
             WriteBytes(path, ReadBytes(path) + std::string(512, '\0'));
             return path;
         },
         IDatavell::kUnreadable},
        {"a page of the module list overwritten",
         [this](DatavellTest&, TempFolder&) {
             std::string path = MakeWithTool("overwritten.dbi", "1.1", {{"FIRMWARE:1:3.10", Pattern(9000)}});
             std::string bytes = ReadBytes(path);
             // Overwrites bytes 4104 to 4295 and leaves the first 4096 bytes untouched.
             std::fill(bytes.begin() + 4096 + 8, bytes.begin() + 4096 + 200, '\xA5');
             WriteBytes(path, bytes);
             return path;
         },
         IDatavell::kUnreadable},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The same control opens every case in turn; Open closes the previous file first.
        EXPECT_EQ(datavell.Open(c.make(*this, folder), 1.1), c.expected);
        // Only a usable file stays open.
        EXPECT_EQ(ErrorCodeOf([&] { datavell.FamilyCode(); }), c.expected == 0 ? 0 : datavell::kErrNoFile);
    }
}

// Another program writing the file holds its lock: the file is sound, and is told apart from a damaged one.
TEST_F(DatavellTest, AFileLockedByItsWriterIsToldApart) {
    std::string path = MakeWithTool("busy.dbi", "1.1", {{"FIRMWARE:1:3.10", "fw"}});
    {
        // A second connection takes an exclusive lock and keeps it until COMMIT.
        platform::SqliteConnection writer(path);
        writer.Execute("BEGIN EXCLUSIVE; UPDATE Info SET FamilyCode = 'RQ32'");
        // Open waits out its lock timeout and then answers kLocked rather than kUnreadable.
        EXPECT_EQ(datavell.Open(path, 1.1), IDatavell::kLocked);
        writer.Execute("COMMIT");
    }
    // Once the lock is released the same file is usable, so the lock did no damage.
    EXPECT_EQ(datavell.Open(path, 1.1), IDatavell::kUsable);
}

TEST_F(DatavellTest, TruncatedFilesGiveACodeAndAreNeverChanged) {
    std::string whole = MakeWithTool("whole.dbi", "1.1", {{"FIRMWARE:1:3.10", Pattern(20000)}, {"IO:2:1", "io"}});
    std::string bytes = ReadBytes(whole);
    // Cuts range from inside the first hundred bytes up to one byte short of the whole file.
    for (std::size_t size : {std::size_t{10}, std::size_t{100}, std::size_t{1024}, std::size_t{4096},
                             bytes.size() / 2, bytes.size() - 1}) {
        SCOPED_TRACE(size);
        std::string path = folder / "cut.dbi";
        WriteBytes(path, bytes.substr(0, size));
        const long result = datavell.Open(path, 1.1);
        // Refused, never taken as usable: a cut file may still hold whole tables, but not its modules' data.
        EXPECT_TRUE(result == IDatavell::kNotADbiFile || result == IDatavell::kUnreadable) << "Open gave " << result;
        // The file is compared byte for byte after Open, since reading must not change it.
        EXPECT_EQ(ReadBytes(path), bytes.substr(0, size));
    }
}

TEST_F(DatavellTest, DbitoolRoundTripsAndAModuleOfAMegabyteComesBackUnchanged) {
    const std::string big = Pattern(1024 * 1024);
    // The second module is empty, so the listing must show a size of 0 for it.
    std::string path = MakeWithTool("big.dbi", "1.2", {{"FIRMWARE:1:3.10", big}, {"PARAMS:2:1.00", ""}});
    ToolRun list = RunTool({DBITOOL_PROGRAM, "list", path});
    EXPECT_EQ(list.exitCode, 0);
    // list prints the format and the family, then one line per module with its size in bytes: 1024
    // × 1024 = 1048576.
    EXPECT_EQ(list.output, "FORMAT 1.2\nFAMILY RQ32\nFIRMWARE 1 3.10 1048576\nPARAMS 2 1.00 0\n");

    auto firmware = DbiModuleReader::Read(path, "FIRMWARE");
    ASSERT_TRUE(firmware);
    EXPECT_EQ(firmware->family, "RQ32");
    EXPECT_EQ(firmware->module.number, 1);
    EXPECT_EQ(firmware->module.version, "3.10");
    // Compared with ==, so a failure does not print the megabyte of bytes.
    EXPECT_TRUE(firmware->data == big);
    auto params = DbiModuleReader::Read(path, "PARAMS");
    ASSERT_TRUE(params);
    EXPECT_EQ(params->data, "");
    // Names match only in exact case, and a missing file gives nothing rather than an error.
    EXPECT_FALSE(DbiModuleReader::Read(path, "firmware"));
    EXPECT_FALSE(DbiModuleReader::Read(folder / "none.dbi", "FIRMWARE"));
}

TEST_F(DatavellTest, DbitoolRefusesBadArgumentsAndLeavesNoFileBehind) {
    WriteBytes(folder / "a.bin", "a");
    // Each run lacks one thing: a family, a numeric module number, a version, an existing data
    // file, a numeric format, an existing folder, a DBI file to list, or the arguments of copy.
    const std::vector<std::vector<std::string>> bad = {
        {DBITOOL_PROGRAM, "create", folder / "x.dbi", "FIRMWARE:1:1:" + folder / "a.bin"},   // no family
        {DBITOOL_PROGRAM, "create", folder / "x.dbi", "--family", "RQ32", "FIRMWARE:one:1:" + folder / "a.bin"},
        {DBITOOL_PROGRAM, "create", folder / "x.dbi", "--family", "RQ32", "FIRMWARE:1:" + folder / "a.bin"},
        {DBITOOL_PROGRAM, "create", folder / "x.dbi", "--family", "RQ32", "FIRMWARE:1:1:" + folder / "none.bin"},
        {DBITOOL_PROGRAM, "create", folder / "x.dbi", "--family", "RQ32", "--format", "new"},
        {DBITOOL_PROGRAM, "create", folder / "no/such/x.dbi", "--family", "RQ32"},
        {DBITOOL_PROGRAM, "list", folder / "a.bin"},
        {DBITOOL_PROGRAM, "copy"},
    };
    for (const auto& argv : bad) {
        SCOPED_TRACE(argv.back());
        EXPECT_NE(RunTool(argv).exitCode, 0);
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "x.dbi"));
    // Only a.bin is left in the folder, so no refused run left a target or a temporary file
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);   // a.bin alone
}

}  // namespace
