/*
 * Tests CIniFile's reading and writing of section/key files. Reading is checked for hand-kept and
 * Windows-written text: any line end, byte-order marks, quotes, comments, repeated sections and
 * keys, and the C-library style number conversions of the getters. Saving is checked to keep
 * unchanged lines, comments and the file's own line end, and to merge onto what another program
 * saved since the load. It must also refuse files that are not text or were emptied since the
 * load, wait only a bounded time on a locked folder, and leave the old file whole when a write
 * fails. The fixture gives each test a temporary folder, an object whose report callback collects
 * messages in order, and LoadText, which writes bytes to in.ini and loads them; a later Save("")
 * writes back to that loaded path.
 */
#include "CIniFile.h"

#include "Cp1252Text.h"
#include "FileUpdateLock.h"
#include "TextFileReading.h"

#include "FileBytes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <filesystem>
#include <locale>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The folder of sample project files that is compared against below comes from the
// COMMON_TEST_DATA macro.
const std::string kData = COMMON_TEST_DATA;

class IniFileTest : public ::testing::Test {
protected:
    // Loads the text as a file would hold it.
    void LoadText(const std::string& text)
    {
        WriteBytes(folder / "in.ini", text);
        // A failed ASSERT here returns only from LoadText; the failure is recorded, but the
        // calling test goes on running.
        ASSERT_TRUE(ini.Load(folder / "in.ini"));
    }

    TempFolder folder;
    std::vector<std::string> reports;
    // reports is declared before ini, so the callback's vector exists before the object can report
    // anything.
    CIniFile ini{[this](const std::string& message) { reports.push_back(message); }};
};

// Paths and PATHS are one name without case, and Other is a different section. B, E and F hold
// text that only partly converts, and G holds a value one past INT_MAX after two spaces.
const char* const kDuplicates =
    "[Paths]\r\nA = first\r\nA = second\r\nB = 12abc\r\nC =\r\nD = xyz\r\nE = -7.5e1x\r\nonlyFirst = 1\r\n"
    "[PATHS]\r\nA = later\r\nF = 0x10\r\nG =  2147483648\r\n"
    "[Other]\r\nA = other\r\n";

struct LookupCase {
    const char* section;
    const char* key;
    const char* text;
    int integer;
    double number;
};

TEST_F(IniFileTest, GettersFollowTheLastMatchingSectionAndConvertLikeTheCLibrary)
{
    LoadText(kDuplicates);
    // Worked conversions: "12abc" reads as 12; "-7.5e1x" gives int -7 but double -75; "0x10" gives
    // int 0 but double 16, since only the double conversion reads hex; "2147483648" saturates the
    // int to 2147483647.
    const LookupCase cases[] = {
        {"Paths", "A", "later", 0, 0.0},       // a later section of the same name wins
        {"paths", "a", "later", 0, 0.0},       // names compare without case
        {"PATHS", "onlyFirst", "1", 1, 1.0},   // a key only the first section has is still found
        {"Paths", "B", "12abc", 12, 12.0},     // digits up to the first other character
        {"Paths", "C", "", 0, 0.0},            // an empty value is not the default
        {"Paths", "D", "xyz", 0, 0.0},
        {"Paths", "E", "-7.5e1x", -7, -75.0},
        {"Paths", "F", "0x10", 0, 16.0},
        {"Paths", "G", "2147483648", 2147483647, 2147483648.0},
        {"Paths", "Missing", "dflt", 99, 9.5},
        {"Nowhere", "A", "dflt", 99, 9.5},
        {" Paths", "A", "dflt", 99, 9.5},      // getter arguments are taken as given
        {"Paths", "A ", "dflt", 99, 9.5},
    };
    // Every row checks all three getters. The defaults "dflt", 99 and 9.5 may appear only where
    // the key is absent.
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.GetString(c.section, c.key, "dflt"), c.text);
        EXPECT_EQ(ini.GetInt(c.section, c.key, 99), c.integer);
        EXPECT_DOUBLE_EQ(ini.GetDouble(c.section, c.key, 9.5), c.number);
    }
}

// change is a plain function pointer, so each row's lambda must capture nothing.
struct ChangeCase {
    const char* name;
    void (*change)(CIniFile&);
    const char* expected;  // the file Save writes, LF for CR LF
};

// Per the rows, a save puts a blank line before every section header, including the first, and a
// set key lands in the last section of its name. A value holding a double quote is wrapped in
// single quotes. One with " ; " that would read as a comment is wrapped in double quotes, and so
// is one whose own outer quotes would be stripped on reading ("\"q\"" becomes "\"\"q\"\"").
// Doubles are written with six decimals, and DeleteSection removes every section of the name.
const ChangeCase kChanges[] = {
    {"ReplacesTheKeyEveryLookupReads",
     [](CIniFile& f) { f.SetString("paths", "a", "new"); },
     "\n[Paths]\nA = first\nA = second\n\n[PATHS]\nA = new\n\n[Other]\nA = other\n"},
    {"QuotesInTheOtherKindWhenTheValueHoldsOne",
     [](CIniFile& f) { f.SetString("Other", "A", "a\" ; b"); },
     "\n[Paths]\nA = first\nA = second\n\n[PATHS]\nA = later\n\n[Other]\nA = 'a\" ; b'\n"},
    {"QuotesAValueThatWouldNotReadBackAsItStands",
     [](CIniFile& f) { f.SetString("Other", "A", "a ; b"); f.SetString("Other", "Q", "\"q\""); },
     "\n[Paths]\nA = first\nA = second\n\n[PATHS]\nA = later\n\n[Other]\nA = \"a ; b\"\nQ = \"\"q\"\"\n"},
    {"AppendsAMissingKeyToTheLastSectionOfThatName",
     [](CIniFile& f) { f.SetString("Paths", "Z", "z"); },
     "\n[Paths]\nA = first\nA = second\n\n[PATHS]\nA = later\nZ = z\n\n[Other]\nA = other\n"},
    {"AppendsAMissingSectionAtTheEnd",
     [](CIniFile& f) { f.SetInt("New", "N", -3); },
     "\n[Paths]\nA = first\nA = second\n\n[PATHS]\nA = later\n\n[Other]\nA = other\n\n[New]\nN = -3\n"},
    {"TrimsSectionKeyAndValue",
     [](CIniFile& f) { f.SetString("  Other\t", " B ", "  spaced value  "); },
     "\n[Paths]\nA = first\nA = second\n\n[PATHS]\nA = later\n\n[Other]\nA = other\nB = spaced value\n"},
    {"WritesDoublesWithSixDecimals",
     [](CIniFile& f) { f.SetDouble("Other", "A", 0.5); f.SetDouble("Other", "T", 3); },
     "\n[Paths]\nA = first\nA = second\n\n[PATHS]\nA = later\n\n[Other]\nA = 0.500000\nT = 3.000000\n"},
    {"DeletesEverySectionOfTheName",
     [](CIniFile& f) { f.DeleteSection("PATHS"); },
     "\n[Other]\nA = other\n"},
};

class IniFileChangeTest : public IniFileTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(IniFileChangeTest, WritesTheChangedFile)
{
    // Every case starts from this CR LF file with no blank lines, so the blank lines in the
    // expected text come from the save itself.
    LoadText("[Paths]\r\nA = first\r\nA = second\r\n[PATHS]\r\nA = later\r\n[Other]\r\nA = other\r\n");
    GetParam().change(ini);
    std::string expected;
    for (char c : std::string(GetParam().expected))
        expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // An empty path saves to the file last loaded.
    ASSERT_TRUE(ini.Save(""));
    EXPECT_EQ(ReadBytes(folder / "in.ini"), expected);
}

INSTANTIATE_TEST_SUITE_P(Setters, IniFileChangeTest, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniFileTest, AWindowsProjectFileLoadsAndSavesWithItsContentsKept)
{
    ASSERT_TRUE(ini.Load(kData + "/windows_project.qva"));
    // ";" starts no comment: both lines before the first section are key lines out of place, told once.
    EXPECT_EQ(reports, std::vector<std::string>{"PARSE ERROR: Key value found outside of section"});
    EXPECT_EQ(ini.GetString("Custom Section", "Anything", ""), "kept = too");
    EXPECT_EQ(ini.GetString("Custom Section", "[Broken", ""), "bracket");
    EXPECT_EQ(ini.GetString("CADImporter", "IgnoreCommands", ""), "PW WU");
    EXPECT_TRUE(ini.SectionExists("Paths"));
    EXPECT_FALSE(ini.SectionExists("Orphan"));

    ini.SetString("Cnc", "MultiQ", "0");
    ASSERT_TRUE(ini.Save(folder / "saved.qva"));
    // The saved file must match the stored sample byte for byte, so any change in spacing, order
    // or line ends is caught.
    EXPECT_EQ(ReadBytes(folder / "saved.qva"), ReadBytes(kData + "/windows_project_saved.qva"));
}

TEST_F(IniFileTest, ReadsEveryKindOfLineEndAndStopsAtControlZ)
{
    // A lone CR, a lone LF and CR LF each end a line. The Ctrl-Z byte ends the readable text, so
    // the [C] after it is never parsed.
    LoadText("[A]\rk=1\rj = 2\n[B]\r\nx=1\r\n\x1A[C]\r\ny=2\r\n");
    EXPECT_EQ(ini.GetInt("A", "k", 0), 1);
    EXPECT_EQ(ini.GetInt("A", "j", 0), 2);
    EXPECT_EQ(ini.GetInt("B", "x", 0), 1);
    EXPECT_FALSE(ini.SectionExists("C"));
}

// A save writes every line with the line end the file's lines have: a file kept on Linux stays LF-only, one
// from Windows CR LF, one from an old Mac CR; a file without a line end, and a new one, get CR LF.
TEST_F(IniFileTest, ASaveKeepsTheFilesOwnLineEnds)
{
    // The same text is loaded with each line end in turn; the expected file uses the same line
    // end, with a blank line added before each section header.
    for (const std::string lineEnd : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(lineEnd == "\n" ? "LF" : lineEnd == "\r" ? "CR" : "CR LF");
        const auto lines = [&](std::initializer_list<const char*> texts) {
            std::string text;
            for (const char* line : texts)
                text += line + lineEnd;
            return text;
        };
        LoadText(lines({"# shop copy", "[Hpgl]", "Pen1 = 1", "Pen2 = 2"}));
        ini.SetInt("Hpgl", "Pen1", 4);
        ini.SetInt("Hpgl", "Pen3", 3);
        ini.SetInt("CADImporter", "InvertY", 1);
        ASSERT_TRUE(ini.Save(""));
        EXPECT_EQ(ReadBytes(folder / "in.ini"),
                  lines({"# shop copy", "", "[Hpgl]", "Pen1 = 4", "Pen2 = 2", "Pen3 = 3", "", "[CADImporter]",
                         "InvertY = 1"}));
    }
    // A file with no line end at all is saved with CR LF.
    LoadText("[Hpgl]");
    ini.SetInt("Hpgl", "Pen1", 4);
    ASSERT_TRUE(ini.Save(""));
    EXPECT_EQ(ReadBytes(folder / "in.ini"), "\r\n[Hpgl]\r\nPen1 = 4\r\n");
    // An object that never loaded a file also writes CR LF, to the path given to Save.
    CIniFile fresh;
    fresh.SetInt("Hpgl", "Pen1", 4);
    ASSERT_TRUE(fresh.Save(folder / "new.ini"));
    EXPECT_EQ(ReadBytes(folder / "new.ini"), "\r\n[Hpgl]\r\nPen1 = 4\r\n");
}

TEST_F(IniFileTest, AUtf8BomIsPassedOverAndWrittenAgain)
{
    // The byte-order mark is skipped without a report, and the UTF-8 bytes after it are returned
    // unchanged.
    LoadText("\xEF\xBB\xBF[Paths]\r\nUCPath = C:\\Auftr\xC3\xA4ge\\\r\n[Hpgl]\r\nPen1=7\r\n");
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(ini.GetString("Paths", "UCPath", ""), "C:\\Auftr\xC3\xA4ge\\");
    EXPECT_EQ(ini.GetInt("Hpgl", "Pen1", 1), 7);
    ini.SetInt("Hpgl", "Pen1", 3);
    ASSERT_TRUE(ini.Save(""));
    // The mark is written back first, followed by the blank line that comes before the first
    // section.
    EXPECT_EQ(ReadBytes(folder / "in.ini"),
              "\xEF\xBB\xBF\r\n[Paths]\r\nUCPath = C:\\Auftr\xC3\xA4ge\\\r\n\r\n[Hpgl]\r\nPen1 = 3\r\n");

    // The mark belongs to the file it was read from: a file without one is written without one.
    LoadText("[Hpgl]\r\nPen1=7\r\n");
    // Serialize gives the bytes a save would write, without touching the disk.
    EXPECT_EQ(ini.Serialize(), "\r\n[Hpgl]\r\nPen1=7\r\n");
    // Only at the very start is it a mark; later it is part of a line.
    LoadText("[A]\r\n\xEF\xBB\xBF[B]\r\nk = 1\r\n");
    EXPECT_FALSE(ini.SectionExists("B"));
}

TEST_F(IniFileTest, EmptyBracketsNameASectionWithAnEmptyName)
{
    // The blanks inside the brackets are trimmed, which leaves a section whose name is the empty
    // string.
    LoadText("[ ]\nk = v\n");
    EXPECT_TRUE(ini.SectionExists(""));
    EXPECT_EQ(ini.GetString("", "k", ""), "v");
}

TEST_F(IniFileTest, NumbersIgnoreTheUsersLocale)
{
    // Both the C locale and the global C++ locale are switched, so a conversion that went through
    // either one would use the German comma and grouping. Both are restored before any EXPECT
    // runs.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "de_DE.UTF-8 missing: run scripts/deps";
    std::locale previous = std::locale::global(std::locale("de_DE.UTF-8"));
    LoadText("[N]\nd = 1234.75\ni = 1234567\n");
    double read = ini.GetDouble("N", "d", 0);
    ini.SetDouble("N", "w", 1234567.5);
    ini.SetInt("N", "n", -1234567);
    std::string written = ini.GetString("N", "w", "") + "|" + ini.GetString("N", "n", "");
    int integer = ini.GetInt("N", "i", 0);
    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");
    EXPECT_DOUBLE_EQ(read, 1234.75);
    EXPECT_EQ(integer, 1234567);
    // The value written for 1234567.5 must use a point and no grouping, and the int is written
    // with its sign and nothing else.
    EXPECT_EQ(written, "1234567.500000|-1234567");
}

TEST_F(IniFileTest, StrayKeyLinesAreReportedOncePerLoad)
{
    std::string text;
    // 300 key lines come before any section header, yet each load reports them only once; the
    // second load reports again, so two reports in all.
    for (int i = 0; i < 300; ++i)
        text += "k" + std::to_string(i) + " = v\n";
    LoadText(text + "[A]\nk = 1\n");
    LoadText("x = 1\n[A]\n");
    EXPECT_EQ(reports, std::vector<std::string>(2, "PARSE ERROR: Key value found outside of section"));
}

TEST_F(IniFileTest, LoadTellsAMissingFileFromOneThatCannotBeRead)
{
    // LoadError holds the errno of the failed open: ENOENT for a missing file, EISDIR for a
    // folder, ENOTDIR for a path below a regular file. LoadFailure gives its text.
    EXPECT_FALSE(ini.Load(folder / "missing.qva"));
    EXPECT_EQ(ini.LoadError(), ENOENT);
    fs::create_directory(folder / "folder.qva");
    EXPECT_FALSE(ini.Load(folder / "folder.qva"));
    EXPECT_EQ(ini.LoadError(), EISDIR);
    WriteBytes(folder / "plain", "x");
    EXPECT_FALSE(ini.Load(folder / "plain/p.qva"));
    EXPECT_EQ(ini.LoadError(), ENOTDIR);
    EXPECT_EQ(ini.LoadFailure(), "Not a directory");
    // A successful load resets LoadError to 0, and a failed open reports nothing through the
    // callback.
    LoadText("[A]\n");
    EXPECT_EQ(ini.LoadError(), 0);
    EXPECT_TRUE(reports.empty());
}

// A project saved as UTF-16, or holding NUL bytes or binary data, is refused with the reason, and no save
// replaces it: neither one that merges its changes into the file it loaded, nor one that writes an object whole.
TEST_F(IniFileTest, AFileThatIsNoTextIsRefusedAndNeverSavedOver)
{
    // The UTF-16 case is built from a little-endian byte-order mark followed by each ASCII
    // character with a zero byte after it.
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("[Hpgl]\r\nPen1=7\r\nXYResolution=2000\r\n"))
        utf16 += std::string{c, '\0'};
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"UTF-16", utf16, "UTF-16 text"},
        {"NUL bytes", std::string(300, '\0'), "NUL bytes"},
        {"binary", "[Hpgl]\r\nPen1=7\x02\x03\r\n", "Binary data"},
    };
    // For each kind, Load fails with EILSEQ and LoadFailure starts with the reason. Then a save of
    // the loaded object and a save of a fresh object to the same path must both fail, leave the
    // bytes as they were, and each add one report naming the file and the reason.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / "p.qva";
        WriteBytes(path, c.bytes);
        reports.clear();
        EXPECT_FALSE(ini.Load(path));
        EXPECT_EQ(ini.LoadError(), EILSEQ);
        EXPECT_TRUE(ini.LoadFailure().starts_with(c.reason)) << ini.LoadFailure();
        // The streamed reports[0] is evaluated only when the expectation fails, that is when
        // reports is not empty, so it never reads an empty vector.
        EXPECT_TRUE(reports.empty()) << "a refused file is not parsed: " << reports[0];
        ini.SetInt("Hpgl", "Pen1", 3);
        EXPECT_FALSE(ini.Save(""));
        EXPECT_EQ(ReadBytes(path), c.bytes);

        CIniFile fresh([&](const std::string& message) { reports.push_back(message); });
        fresh.SetInt("Machine_Settings", "YHigh", 610);
        EXPECT_FALSE(fresh.Save(path));
        EXPECT_EQ(ReadBytes(path), c.bytes);
        ASSERT_EQ(reports.size(), 2u);
        for (const std::string& report : reports)
            EXPECT_TRUE(report.starts_with("Error on file " + path + ": " + c.reason)) << report;
    }
}

TEST_F(IniFileTest, AnEmptyFileIsReadAndToldApart)
{
    // An empty file, one of blank lines only, and one of only a byte-order mark all count as
    // loaded empty. A comment line makes the file not empty, and so does a failed load.
    for (const char* text : {"", "\r\n  \r\n", "\xEF\xBB\xBF"}) {
        LoadText(text);
        EXPECT_TRUE(ini.LoadedEmpty());
    }
    LoadText("# only a comment\r\n");
    EXPECT_FALSE(ini.LoadedEmpty());
    EXPECT_FALSE(ini.Load(folder / "missing.qva"));
    EXPECT_FALSE(ini.LoadedEmpty());
}

TEST_F(IniFileTest, SettersDropLineEndsThatWouldForgeKeysOrSections)
{
    LoadText("[A]\nk = 1\n");
    // CR, LF and NUL bytes are removed from the section, key and value rather than replaced. The
    // value therefore stays on one line and cannot start a [Paths] section or an UCPath key of its
    // own.
    ini.SetString("A", "k", "C:\\jobs\r\n[Paths]\nUCPath = /etc");
    ini.SetString("B\n", "x\r", std::string("a\0b", 3));
    ASSERT_TRUE(ini.Save(""));
    EXPECT_EQ(ReadBytes(folder / "in.ini"), "\n[A]\nk = C:\\jobs[Paths]UCPath = /etc\n\n[B]\nx = ab\n");
    ASSERT_TRUE(ini.Load(folder / "in.ini"));
    // Reloading the saved file shows that no Paths section was created.
    EXPECT_FALSE(ini.SectionExists("Paths"));
}

TEST_F(IniFileTest, AFileThatCannotBeOpenedReadsAsDefaultsAndIsCreatedBySave)
{
    // A missing file reads as defaults without a report. Load still records the path, since
    // Save("") below creates the file there.
    EXPECT_FALSE(ini.Load(folder / "missing.qva"));
    EXPECT_EQ(ini.GetInt("CNC", "Control", 7), 7);
    EXPECT_TRUE(reports.empty());
    ini.SetInt("CNC", "Control", 1);
    ASSERT_TRUE(ini.Save(""));
    EXPECT_EQ(ReadBytes(folder / "missing.qva"), "\r\n[CNC]\r\nControl = 1\r\n");
}

TEST_F(IniFileTest, OnlyCommentsAndBlankLinesSaveAsTheCommentsAlone)
{
    // Blank lines are dropped and the comments kept in order; with no sections, no header is
    // written.
    LoadText("# one\r\n\r\n   \r\n# two\r\n");
    EXPECT_TRUE(ini.KeyNames("").empty());
    ASSERT_TRUE(ini.Save(""));
    EXPECT_EQ(ReadBytes(folder / "in.ini"), "# one\r\n# two\r\n");
}

// A file the readers take is saved as one they take again, read as it was: blank lines before a first line
// that begins as a UTF-16 byte-order mark would (the Windows-1252 letters "þÿ" or "ÿþ") are not all dropped.
TEST_F(IniFileTest, ASavedFileIsOneTheReadersTakeAgain)
{
    // Each text has blank lines before a line that starts with bytes a reader could take for a
    // UTF-16 byte-order mark. The save must not drop those blank lines in a way that makes such a
    // line the file's first bytes.
    const std::vector<std::string> texts = {
        std::string("\x0A\xFE\xFF\xFF\xFF\xFF\xFF", 7),  // as a fuzz run found it
        "\r\n\r\n\xFF\xFE comment\r\n[P]\r\nK = 1\r\n",
        "  \n\xFE\xFF\n[P]\nK = 1\n",
        "\r\xFF\xFE# note\r[P]\rK=1\r",
        "\n\xFE\xFFK=1\n[P]\nK = 1\n",
        "\n\xFE\xFE\n[P]\nK = 1\n",
        "\xEF\xBB\xBF\n\xFE\xFF\n[P]\nK = 1\n",
        "\n# one\n\xFE\xFF\n",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(::testing::PrintToString(text));
        LoadText(text);
        const std::string value = ini.GetString("P", "K", "none");
        ASSERT_TRUE(ini.Save(""));
        const std::string saved = ReadBytes(folder / "in.ini");
        // An empty ContentFault means the saved bytes are not refused as non-text.
        EXPECT_EQ(TextFileReading::ContentFault(saved), "");
        CIniFile again([](const std::string&) {});
        ASSERT_TRUE(again.Load(folder / "in.ini"));
        // Loading the saved file and serializing it again must give the same bytes, so one round
        // reaches a stable form.
        EXPECT_EQ(again.Serialize(), saved) << "saved again as it stands";
        EXPECT_EQ(again.GetString("P", "K", "none"), value);
    }
}

struct ReadingCase {
    const char* name;
    const char* text;
    const char* section;
    const char* key;
    const char* value;  // nullptr: the key is not found
};

// One rule for each way a hand-kept file differs from what the suite writes.
const ReadingCase kReadings[] = {
    {"doubled section: the last", "[Hpgl]\nPen1=7\n[HPGL]\nPen1=3\n", "Hpgl", "Pen1", "3"},
    {"doubled key: the first of its section", "[Hpgl]\nPen1=7\nPen1=3\n", "Hpgl", "Pen1", "7"},
    {"key only in the first copy", "[Hpgl]\nPen2=5\n[Hpgl]\nPen1=3\n", "Hpgl", "Pen2", "5"},
    {"comment after the section name", "[Hpgl] ; pen table\nPen1=7\n", "Hpgl", "Pen1", "7"},
    {"hash comment after the section name", "[Hpgl]   # pens\nPen1=7\n", "Hpgl", "Pen1", "7"},
    {"text after the bracket: no header", "[Hpgl] x\nPen1=7\n", "Hpgl", "Pen1", nullptr},
    {"comment after a value", "[Hpgl]\nPen1 = 7 ; seven\n", "Hpgl", "Pen1", "7"},
    {"comment right after the equals", "[Hpgl]\nPen1 =; none\n", "Hpgl", "Pen1", ""},
    {"semicolon inside a word", "[Paths]\nUCPath = a;b\n", "Paths", "UCPath", "a;b"},
    {"double quotes", "[Hpgl]\nPen1=\"7\"\n", "Hpgl", "Pen1", "7"},
    {"single quotes", "[Hpgl]\nPen1='7'\n", "Hpgl", "Pen1", "7"},
    {"quotes then a comment", "[P]\nK = \"a ; b\" ; note\n", "P", "K", "a ; b"},
    {"quotes at both ends, one pair off", "[P]\nK = \"a\" and \"b\"\n", "P", "K", "a\" and \"b"},
    {"quote at one end only", "[P]\nK = \"a\" and b\n", "P", "K", "\"a\" and b"},
    {"unmatched quote", "[P]\nK = \"a\n", "P", "K", "\"a"},
    {"hash in a value", "[P]\nK = #1 ; first\n", "P", "K", "#1"},
    {"CR line ends", "[Hpgl]\rPen1=7\rPen2=6\r", "Hpgl", "Pen2", "6"},
    {"CR LF line ends", "[Hpgl]\r\nPen1=7\r\n", "Hpgl", "Pen1", "7"},
    {"LF line ends", "[Hpgl]\nPen1=7\n", "Hpgl", "Pen1", "7"},
    {"byte-order mark", "\xEF\xBB\xBF[Hpgl]\r\nPen1=7\r\n", "Hpgl", "Pen1", "7"},
    {"blanks everywhere", " \t[ Hpgl ] \n  Pen1\t=\t 7 \n", "hpgl", "pen1", "7"},
};

TEST_F(IniFileTest, EachKindOfHandKeptLineReadsByOneRule)
{
    // Summed up from the rows: with a repeated section the last one wins, but within one section
    // the first copy of a key wins. Text after "]" other than a comment means the line is no
    // header. A ';' starts a comment only after a blank or right after '=', so "a;b" is kept, and
    // '#' never starts a comment in a value. Quotes are stripped only when the same quote
    // character stands at both ends.
    for (const ReadingCase& c : kReadings) {
        SCOPED_TRACE(c.name);
        LoadText(c.text);
        EXPECT_EQ(ini.GetString(c.section, c.key, "(missing)"), c.value ? c.value : "(missing)");
    }
}

// Whatever the file, a key set reads back as set, before and after a save, and no other key's value moves.
TEST_F(IniFileTest, AKeySetIsTheKeyEveryLookupReads)
{
    // Every ReadingCase file is reused: the set value must read back before and after a
    // save-and-reload, and Pen2 must keep its value unless Pen2 is the key being set, compared
    // without case.
    for (const ReadingCase& c : kReadings) {
        SCOPED_TRACE(c.name);
        LoadText(c.text);
        const std::string otherKey = "Pen2";
        const std::string other = ini.GetString(c.section, otherKey, "(missing)");
        ini.SetString(c.section, c.key, "800");
        EXPECT_EQ(ini.GetString(c.section, c.key, ""), "800");
        ASSERT_TRUE(ini.Save(""));
        ASSERT_TRUE(ini.Load(folder / "in.ini"));
        EXPECT_EQ(ini.GetString(c.section, c.key, ""), "800");
        if (!EqualsNoCase1252(c.key, otherKey)) {
            EXPECT_EQ(ini.GetString(c.section, otherKey, "(missing)"), other);
        }
    }
}

TEST_F(IniFileTest, HandCommentsStayAndAnEditedLineKeepsItsOwn)
{
    // An edited line keeps its trailing "; seven" and loses its own spacing. The untouched
    // Pen2="2" line keeps its quotes and spacing. Each blank line ends up directly before a
    // section header, after the comments above it, and the new XHigh goes after the last key of
    // its section.
    LoadText("# machine 4\r\n[Hpgl] ; pen table\r\n; engraver pens\r\nPen1 = 7 ; seven\r\nPen2=\"2\"\r\n"
             "\r\n# table\r\n[Machine_Settings]\r\nYHigh = 24.5 ; measured\r\n");
    EXPECT_EQ(ini.GetInt("Hpgl", "Pen1", 0), 7);
    ini.SetInt("Hpgl", "Pen1", 3);
    ini.SetDouble("Machine_Settings", "XHigh", 48);
    ASSERT_TRUE(ini.Save(""));
    EXPECT_EQ(ReadBytes(folder / "in.ini"),
              "# machine 4\r\n\r\n[Hpgl] ; pen table\r\n; engraver pens\r\nPen1 = 3 ; seven\r\nPen2=\"2\"\r\n"
              "# table\r\n\r\n[Machine_Settings]\r\nYHigh = 24.5 ; measured\r\nXHigh = 48.000000\r\n");
}

TEST_F(IniFileTest, ReloadingStartsFromEmpty)
{
    // A second load clears everything read by the first, so nothing of section A remains.
    LoadText("[A]\nk = 1\n");
    LoadText("[B]\nk = 2\n");
    EXPECT_FALSE(ini.SectionExists("A"));
    EXPECT_EQ(ini.GetInt("B", "k", 0), 2);
}

TEST_F(IniFileTest, AFailedSaveLeavesTheOldFileWholeAndSaysSo)
{
    const std::string old = "\r\n[Keep]\r\nk = old\r\n";
    WriteBytes(folder / "p.qva", old);
    ASSERT_TRUE(ini.Load(folder / "p.qva"));
    // The new value alone is far larger than the 100-byte file size limit set below, so the write
    // must fail partway.
    ini.SetString("Keep", "k", std::string(4096, 'x'));

    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit limit = oldLimit;
    limit.rlim_cur = 100;  // the disk fills up halfway through the write
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    // Save fails with EFBIG, reported as "File too large", and the old content must survive in
    // full.
    bool saved = ini.Save("");
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadBytes(folder / "p.qva"), old);
    EXPECT_EQ(reports, std::vector<std::string>{"Error on file " + (folder / "p.qva") + ": File too large"});
    // The folder must hold only p.qva afterwards.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
}

TEST_F(IniFileTest, AFileThatCannotBeCreatedIsReported)
{
    WriteBytes(folder / "plain", "x");
    ini.SetInt("A", "k", 1);
    // Creating a file below a regular file fails with ENOTDIR, and the report names the path given
    // to Save.
    EXPECT_FALSE(ini.Save(folder / "plain/p.qva"));
    EXPECT_EQ(reports, std::vector<std::string>{"Error on file " + (folder / "plain/p.qva") + ": Not a directory"});
}

TEST_F(IniFileTest, SavingKeepsPermissionsAndSymbolicLinks)
{
    WriteBytes(folder / "target.qva", "[A]\r\nk = 1\r\n");
    ASSERT_EQ(::chmod((folder / "target.qva").c_str(), 0640), 0);
    // The link is relative, so it resolves to target.qva in the same folder.
    fs::create_symlink("target.qva", folder / "link.qva");
    ASSERT_TRUE(ini.Load(folder / "link.qva"));
    ini.SetInt("A", "k", 2);
    // Saving through the link must write the target's content, leave the link a link, and keep the
    // target's 0640 mode.
    ASSERT_TRUE(ini.Save(""));
    EXPECT_TRUE(fs::is_symlink(folder / "link.qva"));
    EXPECT_EQ(ReadBytes(folder / "target.qva"), "\r\n[A]\r\nk = 2\r\n");
    struct stat info {};
    ASSERT_EQ(::stat((folder / "target.qva").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(IniFileTest, KeyNamesListEverySectionOfTheNameInFileOrder)
{
    LoadText(kDuplicates);
    // Keys from every section of the name are listed in file order, repeats included: 7 from Paths
    // and 3 from PATHS.
    EXPECT_EQ(ini.KeyNames("paths"),
              (std::vector<std::string>{"A", "A", "B", "C", "D", "E", "onlyFirst", "A", "F", "G"}));
    EXPECT_EQ(ini.KeyNames("Other"), std::vector<std::string>{"A"});
    EXPECT_TRUE(ini.KeyNames("Missing").empty());
}

// Two programs that loaded the same file before either saved: the second save keeps the first one's change, and
// where both set one key the later save's value stands.
TEST_F(IniFileTest, ASaveKeepsWhatAnotherSavedSinceTheLoad)
{
    // Both objects load the same file before either saves. other saves first. ini's later save
    // must then keep other's InvertY and Pen2, take its own Pen1 5 over other's 4, write YHigh
    // 800, and leave the leading comment in place.
    LoadText("# shop copy\r\n[Hpgl]\r\nPen1 = 1\r\n[Machine_Settings]\r\nYHigh = 610\r\n");
    CIniFile other;
    ASSERT_TRUE(other.Load(folder / "in.ini"));
    other.SetInt("CADImporter", "InvertY", 1);
    other.SetInt("Hpgl", "Pen2", 9);
    other.SetInt("Hpgl", "Pen1", 4);
    ini.SetDouble("Machine_Settings", "YHigh", 800);
    ini.SetInt("Hpgl", "Pen1", 5);
    // Deleting a section that exists nowhere must not stop the merge or change the file.
    ini.DeleteSection("Gone");
    ASSERT_TRUE(other.Save(""));
    ASSERT_TRUE(ini.Save(""));
    EXPECT_EQ(ini.GetInt("CADImporter", "InvertY", 0), 1) << "the object holds the merged file";

    CIniFile written;
    ASSERT_TRUE(written.Load(folder / "in.ini"));
    EXPECT_EQ(written.GetInt("CADImporter", "InvertY", 0), 1);
    EXPECT_EQ(written.GetInt("Hpgl", "Pen2", 0), 9);
    EXPECT_EQ(written.GetInt("Hpgl", "Pen1", 0), 5);
    EXPECT_DOUBLE_EQ(written.GetDouble("Machine_Settings", "YHigh", 0), 800);
    // rfind with position 0 finds a match only at the very start, so this checks that the file
    // still begins with the comment.
    EXPECT_EQ(ReadBytes(folder / "in.ini").rfind("# shop copy\r\n", 0), 0u);

    // Saved elsewhere, the object is written as it stands.
    ASSERT_TRUE(ini.Save(folder / "copy.ini"));
    EXPECT_EQ(ReadBytes(folder / "copy.ini"), ReadBytes(folder / "in.ini"));
}

// A file emptied since it was loaded (an editor's save between emptying and writing, another program): the save
// is refused with the file named and the file left empty; the changes stay in the object, and the next save
// merges them onto what the file holds again. A file that was empty when it was loaded takes the save.
TEST_F(IniFileTest, ASaveOntoAFileEmptiedSinceTheLoadIsRefusedAndTheChangesKept)
{
    const std::string path = folder / "in.ini";
    LoadText("[Hpgl]\r\nPen1 = 9\r\n[Machine_Settings]\r\nYHigh = 610\r\n");
    ini.SetDouble("Machine_Settings", "YHigh", 800);
    WriteBytes(path, "");
    // The file was not empty at load but is empty now, so the save is refused with
    // kEmptiedSinceRead and nothing is written.
    EXPECT_FALSE(ini.Save(""));
    EXPECT_EQ(reports, std::vector<std::string>{"Error on file " + path + ": " + CIniFile::kEmptiedSinceRead});
    EXPECT_EQ(ReadBytes(path), "");

    WriteBytes(path, "[Hpgl]\r\nPen1 = 9\r\nPen2 = 4\r\n[Machine_Settings]\r\nYHigh = 610\r\n");
    // Once the file holds content again, the kept change is merged onto it: Pen2 = 4 from the file
    // stays and YHigh becomes 800.
    ASSERT_TRUE(ini.Save(""));
    CIniFile written;
    ASSERT_TRUE(written.Load(path));
    EXPECT_EQ(written.GetInt("Hpgl", "Pen2", 0), 4);
    EXPECT_DOUBLE_EQ(written.GetDouble("Machine_Settings", "YHigh", 0), 800);

    CIniFile fromEmpty;
    WriteBytes(folder / "empty.ini", "");
    // A file that was already empty when it was loaded loads successfully and takes a save as a
    // new file would.
    EXPECT_TRUE(fromEmpty.Load(folder / "empty.ini"));
    fromEmpty.SetInt("Hpgl", "Pen1", 3);
    ASSERT_TRUE(fromEmpty.Save(""));
    EXPECT_EQ(ReadBytes(folder / "empty.ini"), "\r\n[Hpgl]\r\nPen1 = 3\r\n");
}

// Another program keeps a lock on the project's folder: the save waits a bounded time, then is refused with the
// folder named, and the file stays as it was.
TEST_F(IniFileTest, ASaveWhileAnotherProgramKeepsTheFolderLockedIsRefusedWithTheFolderNamed)
{
    LoadText("[Machine_Settings]\r\nYHigh = 610\r\n");
    // The test opens the folder itself and takes an exclusive flock on it, holding the lock until
    // the close below.
    const int held = ::open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ini.SetDouble("Machine_Settings", "YHigh", 800);
    constexpr std::chrono::milliseconds kPatience{300};
    // A short patience keeps the test quick; the elapsed-time check below requires the save to
    // wait at least this long before giving up.
    ini.SetLockPatience(kPatience);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ini.Save(""));
    EXPECT_GE(std::chrono::steady_clock::now() - start, kPatience);
    const std::string refusal = "Error on file " + (folder / "in.ini") + ": the folder " + folder.Path() +
                                " is kept locked by another program";
    EXPECT_EQ(reports, std::vector<std::string>{refusal});

    // An update (the project editor's OK) is refused alike, its change not even made.
    reports.clear();
    bool changed = false;
    CIniFile updater([&](const std::string& message) { reports.push_back(message); });
    updater.SetLockPatience(kPatience);
    // Update is given a callback that would edit the file's current content and ask for it to be
    // written. The lock is held elsewhere, so the callback must never run.
    EXPECT_FALSE(updater.Update(folder / "in.ini", [&](CIniFile& now, std::string&) {
        changed = true;
        now.SetInt("Machine_Settings", "Origin", 2);
        return CIniFile::UpdateStep::kWrite;
    }));
    EXPECT_FALSE(changed);
    EXPECT_EQ(reports, std::vector<std::string>{refusal});
    ::close(held);

    EXPECT_EQ(ReadBytes(folder / "in.ini"), "[Machine_Settings]\r\nYHigh = 610\r\n");
    // With the lock released, the change still held by ini is saved.
    EXPECT_TRUE(ini.Save("")) << "the change stays to be saved once the folder is free";
    EXPECT_NE(ReadBytes(folder / "in.ini").find("YHigh = 800.000000"), std::string::npos);
}

// Programs saving the same file in a tight loop, each its own keys: none of them is lost.
TEST_F(IniFileTest, SavesRacingEachOtherLoseNoKey)
{
    WriteBytes(folder / "p.qva", "[Machine_Settings]\r\nYHigh = 610\r\n");
    // Three threads each load, set one key and save 150 times, each with its own object. A save
    // that overwrote another's save made after its load would lose keys; the final check requires
    // all 450 keys and the original YHigh.
    constexpr int kWriters = 3;
    constexpr int kKeysEach = 150;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int k = 0; k < kKeysEach; ++k) {
                CIniFile file;
                file.Load(folder / "p.qva");
                file.SetInt("Writer" + std::to_string(w), "Key" + std::to_string(k), k);
                file.Save("");
            }
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    CIniFile written;
    ASSERT_TRUE(written.Load(folder / "p.qva"));
    for (int w = 0; w < kWriters; ++w) {
        for (int k = 0; k < kKeysEach; ++k)
            EXPECT_EQ(written.GetInt("Writer" + std::to_string(w), "Key" + std::to_string(k), -1), k) << w << "/" << k;
    }
    EXPECT_DOUBLE_EQ(written.GetDouble("Machine_Settings", "YHigh", 0), 610);
}

// A hand-kept file keeps the spacing of every line a save does not change, and what follows a Ctrl-Z.
TEST_F(IniFileTest, ASaveKeepsUnchangedLinesAsTheyStoodAndTheTextAfterACtrlZ)
{
    // The text has irregular spacing, a value comment, and a tail after a Ctrl-Z byte that ends in
    // two more Ctrl-Z bytes.
    LoadText("  [ Hpgl ]\r\nPen1=7\r\n\tPen2   =  2\r\nXYResolution= 2000 ;plotter\r\n[CNC]\r\nControl=0\r\n"
             "\x1A" "old editor's tail\r\n\x1A\x1A");
    ini.SetInt("Hpgl", "Pen2", 2);  // set to what it holds: not changed
    // "Cnc" finds [CNC] without case. The changed line is rewritten as "Control = 1", the new
    // MultiQ follows it, and the bytes from the first Ctrl-Z on are written back unchanged.
    ini.SetInt("Cnc", "Control", 1);
    ini.SetInt("Cnc", "MultiQ", 1);
    ASSERT_TRUE(ini.Save(""));
    EXPECT_EQ(ReadBytes(folder / "in.ini"),
              "\r\n  [ Hpgl ]\r\nPen1=7\r\n\tPen2   =  2\r\nXYResolution= 2000 ;plotter\r\n\r\n[CNC]\r\nControl = 1\r\n"
              "MultiQ = 1\r\n\x1A" "old editor's tail\r\n\x1A\x1A");
    ASSERT_TRUE(ini.Load(folder / "in.ini"));
    EXPECT_EQ(ini.GetInt("Cnc", "Control", 0), 1);
    // The tail is still not parsed after the reload, so no section is made from its text.
    EXPECT_FALSE(ini.SectionExists("old editor's tail"));
}

}  // namespace
