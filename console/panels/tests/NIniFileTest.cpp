/*
 * Tests an INI-style store that reads and writes panel files, checking what it returns for each
 * text and what it writes for each call. A parameterized table pairs file texts with lookups to
 * show how sections and keys are matched and how values are decoded. Fixture tests open a store in
 * write mode inside a scope, call its Put methods, and compare the bytes found on disk once the
 * store is gone. Load tests cover which paths are read at all, the size limit, a large section
 * index, Clear followed by Load, and numbers under a comma-decimal locale.
 */
#include "NIniFile.h"

#include "MachineLoad.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include <sys/resource.h>
#include <sys/stat.h>

#include <climits>
#include <clocale>
#include <csignal>
#include <functional>
#include <locale>
#include <vector>

namespace ZEL {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// Folds the found flag and the value into one string so a single EXPECT_EQ checks both; for
// example Show(false, "-7") gives "missing:-7".
std::string Show(bool found, const std::string& value)
{
    return (found ? "found:" : "missing:") + value;
}

// Reads one value out of a store and shows whether it was found and what came back.
using Lookup = std::function<std::string(NIniFile&)>;

// The default of -7 makes a missing key show as "missing:-7", distinct from a key that was found
// but held no number ("found:0").
Lookup Int(const char* section, const char* key)
{
    return [=](NIniFile& store) {
        int value = 0;
        bool found = store.GetInt(section, key, value, -7);
        return Show(found, std::to_string(value));
    };
}

// Reads into std::int32_t, so a value past 32 bits can only come back saturated, as the
// LongSaturates case expects with 2147483647.
Lookup Long(const char* section, const char* key)
{
    return [=](NIniFile& store) {
        std::int32_t value = 0;
        bool found = store.GetLong(section, key, value, -7);
        return Show(found, std::to_string(value));
    };
}

// The default "dflt" differs from every value in the table, so a case that expects it shows the
// default was taken.
Lookup String(const char* section, const char* key)
{
    return [=](NIniFile& store) {
        std::string value;
        bool found = store.GetString(section, key, value, "dflt");
        return Show(found, value);
    };
}

// The default is false, so only the found flag tells a missing key from one that reads as false.
Lookup Bool(const char* section, const char* key)
{
    return [=](NIniFile& store) {
        bool value = false;
        bool found = store.GetBool(section, key, value, false);
        return Show(found, value ? "true" : "false");
    };
}

// std::to_string prints six decimals, which is why 0.5 is expected as "0.500000".
Lookup Double(const char* section, const char* key)
{
    return [=](NIniFile& store) {
        double value = 0;
        bool found = store.GetDouble(section, key, value, -7.0);
        return Show(found, std::to_string(value));
    };
}

// All four defaults are -1, so a missing key differs from a found text that decodes to 0,0,0,0, as
// in NotARect.
Lookup Rect(const char* section, const char* key)
{
    return [=](NIniFile& store) {
        NRect value;
        bool found = store.GetRect(section, key, value, NRect{-1, -1, -1, -1});
        return Show(found, std::to_string(value.left) + "," + std::to_string(value.top) + "," +
                               std::to_string(value.right) + "," + std::to_string(value.bottom));
    };
}

// The short form before any section was set leaves the caller's value as it was.
Lookup ShortFormWithoutSection()
{
    // The start value 42 differs from the default 7, so the expected "missing:42" shows that
    // neither the default nor a read value was stored.
    return [](NIniFile& store) {
        int value = 42;
        bool found = store.GetInt("Type", value, 7);
        return Show(found, std::to_string(value));
    };
}

// name becomes the gtest parameter name through the lambda at the end of the instantiation, so it
// must be unique and a valid identifier.
struct ReadCase {
    const char* name;
    std::string fileText;
    Lookup lookup;
    std::string expected;
};

// Empty fixture that only binds ReadCase as the parameter type.
class NIniFileRead : public ::testing::TestWithParam<ReadCase> {};

// Each case writes its own file into a fresh TempFolder. The load is asserted first so that a
// failed load is not mistaken for a missing key.
TEST_P(NIniFileRead, FindsAndDecodesValuesAsTheFileHoldsThem)
{
    const ReadCase& c = GetParam();
    TempFolder folder;
    WriteBytes(folder / "p.pdk", c.fileText);
    NIniFile store(folder / "p.pdk", NIniFile::kReadMode);
    ASSERT_TRUE(store.IsLoaded());
    EXPECT_EQ(c.lookup(store), c.expected);
}

// The shop's panel file with every line end a converter may leave: LF only, CR LF, and CR LF converted once more
// (CR CR LF, CR CR CR LF). Each reads as the same panel: every key of every section comes back as the file with
// LF only gives it, and the count of controls matches the control sections the file holds.
TEST(NIniFileLineEnds, EveryLineEndReadsAsTheSamePanel)
{
    // PANEL_SAMPLES_DIR is a string literal joined to the file name at compile time.
    const std::string original = ReadBytes(PANEL_SAMPLES_DIR "/MachineOperator.pdk");
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, std::string>> keys;   // section, key: the first of each, as the file holds it
    std::string section;
    int controlSections = 0;
    // Splits on LF only; find returns npos for a last line with no LF, and std::min clamps that to
    // the size, so the last line is still taken.
    for (std::size_t start = 0; start < original.size();) {
        const std::size_t end = std::min(original.find('\n', start), original.size());
        std::string line = original.substr(start, end - start);
        start = end + 1;
        // Drops every trailing CR, so the stored lines hold no line end and textWith can add any
        // of them.
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        // The size > 2 test keeps "[]" from counting as a header, matching the
        // EmptyBracketsAreAnOrdinaryLine case; rfind with position 0 is a prefix test for "Control
        // ".
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            controlSections += section.rfind("Control ", 0) == 0;
        } else if (const std::size_t equals = line.find(" = "); equals != std::string::npos && !section.empty()) {
            keys.emplace_back(section, line.substr(0, equals));
        }
    }
    // Guards against a sample so small that the per-key loop below would prove little.
    ASSERT_GT(controlSections, 40);
    const auto textWith = [&](const std::string& lineEnd) {
        std::string text;
        for (const std::string& line : lines)
            text += line + lineEnd;
        return text;
    };
    TempFolder folder;
    WriteBytes(folder / "lf.pdk", textWith("\n"));
    // The LF-only store gives the reference values; its GetString result is not checked, since the
    // store under test must find each key anyway.
    NIniFile plain(folder / "lf.pdk", NIniFile::kReadMode);
    for (const char* lineEnd : {"\r\n", "\r\r\n", "\r\r\r\n"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(lineEnd)));
        WriteBytes(folder / "p.pdk", textWith(lineEnd));
        NIniFile store(folder / "p.pdk", NIniFile::kReadMode);
        ASSERT_TRUE(store.IsLoaded());
        int controls = 0;
        // The Content section's Controls count must match the control headers counted above, under
        // every line end.
        EXPECT_TRUE(store.GetInt("Content", "Controls", controls, 0));
        EXPECT_EQ(controls, controlSections);
        for (const auto& [name, key] : keys) {
            std::string value;
            std::string expected;
            ASSERT_TRUE(store.GetString(name, key, value, "")) << name << " / " << key;
            plain.GetString(name, key, expected, "");
            EXPECT_EQ(value, expected) << name << " / " << key;
        }
    }
}

// Rules shown by the table: a key line needs exactly "key = value" with one blank on each side of
// the equals sign, and names are case-sensitive. The first section or key of a name wins, and '|'
// reads as CR LF. Numbers parse from the front like atoi and atof, and they saturate at the 32-bit
// limits.
INSTANTIATE_TEST_SUITE_P(
    Cases, NIniFileRead,
    ::testing::Values(
        ReadCase{"KeyLine", "[S]\r\nType = 108\r\n", Int("S", "Type"), "found:108"},
        ReadCase{"NoBlanksAroundEquals", "[S]\r\nType=108\r\n", Int("S", "Type"), "missing:-7"},
        ReadCase{"OneBlankMissing", "[S]\r\nType =108\r\n", Int("S", "Type"), "missing:-7"},
        ReadCase{"LeadingBlank", "[S]\r\n Type = 108\r\n", Int("S", "Type"), "missing:-7"},
        ReadCase{"KeyCaseMatters", "[S]\r\ntype = 1\r\n", Int("S", "Type"), "missing:-7"},
        ReadCase{"SectionCaseMatters", "[panel]\r\nType = 1\r\n", Int("Panel", "Type"), "missing:-7"},
        ReadCase{"FirstOfTwoSections", "[Control 1]\r\nType = 101\r\n[Control 1]\r\nType = 102\r\nText = x\r\n",
                 Int("Control 1", "Type"), "found:101"},
        ReadCase{"SecondSectionNeverSeen", "[Control 1]\r\nType = 101\r\n[Control 1]\r\nText = x\r\n",
                 String("Control 1", "Text"), "missing:dflt"},
        ReadCase{"FirstOfTwoKeys", "[S]\r\nk = 1\r\nk = 2\r\n", Int("S", "k"), "found:1"},
        ReadCase{"KeysEndAtTheNextHeader", "[A]\r\n[B]\r\nk = 1\r\n", Int("A", "k"), "missing:-7"},
        ReadCase{"EmptyBracketsAreAnOrdinaryLine", "[A]\r\n[]\r\nk = v\r\n", String("A", "k"), "found:v"},
        ReadCase{"EmptyValueIsFound", "[S]\r\nText = \r\n", String("S", "Text"), "found:"},
        ReadCase{"KeyWithoutSecondBlank", "[S]\r\nText =\r\n", String("S", "Text"), "missing:dflt"},
        ReadCase{"BarReadsAsLineBreak", "[S]\r\nText = a|b||\r\n", String("S", "Text"), "found:a\r\nb\r\n\r\n"},
        ReadCase{"ValueKeepsItsBlanks", "[S]\r\nText =  a b \r\n", String("S", "Text"), "found: a b "},
        ReadCase{"TrueInsideAWord", "[S]\r\nb = untrue\r\n", Bool("S", "b"), "found:true"},
        ReadCase{"CapitalTrueIsFalse", "[S]\r\nb = True\r\n", Bool("S", "b"), "found:false"},
        ReadCase{"PartialRect", "[S]\r\nPosition = RECT(10,20\r\n", Rect("S", "Position"), "found:10,20,0,0"},
        ReadCase{"RectWithBlanksAndSigns", "[S]\r\nPosition = RECT( -5, +6,7 ,8)\r\n", Rect("S", "Position"),
                 "found:-5,6,7,0"},
        ReadCase{"NotARect", "[S]\r\nPosition = 1,2,3,4\r\n", Rect("S", "Position"), "found:0,0,0,0"},
        ReadCase{"RectBeyond32Bits", "[S]\r\nPosition = RECT(99999999999,-99999999999,3,4)\r\n",
                 Rect("S", "Position"), "found:2147483647,-2147483648,3,4"},
        ReadCase{"IntLikeAtoi", "[S]\r\ni =  -12abc\r\n", Int("S", "i"), "found:-12"},
        ReadCase{"IntNotANumber", "[S]\r\ni = abc\r\n", Int("S", "i"), "found:0"},
        ReadCase{"LongSaturates", "[S]\r\ni = 99999999999\r\n", Long("S", "i"), "found:2147483647"},
        ReadCase{"IntSaturatesBelow", "[S]\r\ni = -99999999999\r\n", Int("S", "i"), "found:-2147483648"},
        ReadCase{"DoubleLikeAtof", "[S]\r\nd = 0.5xyz\r\n", Double("S", "d"), "found:0.500000"},
        ReadCase{"DoubleNotANumber", "[S]\r\nd = x\r\n", Double("S", "d"), "found:0.000000"},
        ReadCase{"LineFeedsAlone", "[S]\nType = 5\n\n[T]\nType = 6\n", Int("T", "Type"), "found:6"},
        ReadCase{"LastLineWithoutEnd", "[S]\r\nType = 5", Int("S", "Type"), "found:5"},
        ReadCase{"LoneCrStaysInTheLine", "[S]\nText = a\rb\n", String("S", "Text"), "found:a\rb"},
        ReadCase{"CrCrLfIsOneLineEnd", "[S]\r\r\nk = 1\r\r\n", Int("S", "k"), "found:1"},
        ReadCase{"ShortFormWithoutSection", "[S]\r\nType = 5\r\n", ShortFormWithoutSection(), "missing:42"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// Every expected text puts "\r\n" before each section header, so a blank line separates sections
// and the file opens with one.
class NIniFileWrite : public ::testing::Test {
protected:
    // The inner scope ends the store before ReadBytes, so the bytes read back are those the store
    // leaves on disk once it is gone.
    std::string Written(const std::function<void(NIniFile&)>& puts)
    {
        {
            NIniFile store(path, NIniFile::kWriteMode);
            puts(store);
        }
        return ReadBytes(path);
    }

    TempFolder folder;
    // Declared after folder, because members are initialized in declaration order and path is
    // built from folder.
    std::string path = folder / "w.pdk";
};

// Each new key is inserted just under its section's header, so three puts come out as C, B, A.
TEST_F(NIniFileWrite, KeysOfANewSectionAppearInReverseOrder)
{
    EXPECT_EQ(Written([](NIniFile& store) {
                  store.SetSection("S");
                  store.PutInt("A", 1);
                  store.PutInt("B", 2);
                  store.PutInt("C", 3);
              }),
              "\r\n[S]\r\nC = 3\r\nB = 2\r\nA = 1\r\n");
}

// GetSectionLines returns the section's raw lines without the header, odd lines included.
// InsertLine also adds at the top, so inserting them last to first restores the original order.
// The write-mode store starts empty, which is why [T] does not appear in the output.
TEST_F(NIniFileWrite, SectionLinesGoBackAsTheyStandAndCannotAddSectionsOrLines)
{
    WriteBytes(path, "[S]\r\nodd line\r\nA =  x \r\n[T]\r\nB = 1\r\n");
    std::vector<std::string> lines;
    {
        NIniFile store(path, NIniFile::kReadMode);
        EXPECT_TRUE(store.GetSectionLines().empty()) << "no current section";
        store.SetSection("S");
        lines = store.GetSectionLines();
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"odd line", "A =  x "}));
    EXPECT_EQ(Written([&](NIniFile& store) {
                  EXPECT_FALSE(store.InsertLine("X = 1")) << "no current section";
                  store.SetSection("S");
                  for (auto line = lines.rbegin(); line != lines.rend(); ++line)
                      EXPECT_TRUE(store.InsertLine(*line));
                  for (const char* refused : {"", "[U]", "a\nb"})
                      EXPECT_FALSE(store.InsertLine(refused)) << refused;
              }),
              "\r\n[S]\r\nodd line\r\nA =  x \r\n");
}

// Putting A a second time rewrites its line where it stands rather than moving it to the top. The
// new section T is added after S.
TEST_F(NIniFileWrite, APutKeyKeepsItsPlaceAndTakesTheLastValue)
{
    EXPECT_EQ(Written([](NIniFile& store) {
                  store.PutInt("S", "A", 1);
                  store.PutInt("S", "B", 2);
                  store.PutInt("S", "A", 3);
                  store.PutString("T", "x", "y");
                  store.PutInt("S", "C", 4);
              }),
              "\r\n[S]\r\nC = 4\r\nB = 2\r\nA = 3\r\n\r\n[T]\r\nx = y\r\n");
}

// Text forms: RECT(l,t,r,b), a double with six decimals, true or false, and the 32-bit minimum
// printed in full.
TEST_F(NIniFileWrite, EveryTypeHasItsTextForm)
{
    EXPECT_EQ(Written([](NIniFile& store) {
                  store.SetSection("S");
                  store.PutRect("r", NRect{-1, 2, 300, 40});
                  store.PutDouble("d", 50.0);
                  // Written as -2147483647 - 1 because the literal 2147483648 does not fit in an
                  // int before it is negated.
                  store.PutLong("l", -2147483647 - 1);
                  store.PutBool("f", false);
                  store.PutBool("t", true);
              }),
              "\r\n[S]\r\nt = true\r\nf = false\r\nl = -2147483648\r\nd = 50.000000\r\nr = RECT(-1,2,300,40)\r\n");
}

// CR LF counts as one break, and so do a lone CR and a lone LF. "\n\r" is LF followed by CR, so it
// gives two bars.
TEST_F(NIniFileWrite, EveryLineBreakOfAStringBecomesOneBarAndNothingIsLost)
{
    struct Case {
        std::string text;
        std::string line;
    };
    const Case cases[] = {
        {"a\r\nb", "k = a|b"}, {"A\rB", "k = A|B"},   {"a\nb", "k = a|b"},   {"x\r", "k = x|"},
        {"\r\n\r\n", "k = ||"}, {"a\n\rb", "k = a||b"}, {"Type = 101\nz", "k = Type = 101|z"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Written([&](NIniFile& store) { store.PutString("S", "k", c.text); }),
                  "\r\n[S]\r\n" + c.line + "\r\n")
            << c.line;
    }
    // path still holds the last case's file, so the read back below checks the "Type = 101\nz"
    // case.
    NIniFile store(path, NIniFile::kReadMode);
    std::string back;
    store.GetString("S", "k", back, "");
    EXPECT_EQ(back, "Type = 101\r\nz") << "typed text stays inside its value";
}

// SetSection("") returns true but leaves no section set, so the short form after it is refused
// again.
TEST_F(NIniFileWrite, TheShortFormWithoutSectionWritesNothing)
{
    EXPECT_EQ(Written([](NIniFile& store) {
                  EXPECT_FALSE(store.PutInt("A", 1));
                  EXPECT_FALSE(store.PutString("B", "x"));
                  EXPECT_TRUE(store.SetSection("S"));
                  EXPECT_TRUE(store.PutInt("C", 1));
                  EXPECT_TRUE(store.SetSection(""));
                  EXPECT_FALSE(store.PutInt("D", 1));
              }),
              "\r\n[S]\r\nC = 1\r\n");
}

// A write-mode store counts as loaded only once a Save has succeeded.
TEST_F(NIniFileWrite, SaveWritesAtOnceAndTheDestructorOnlyWhatCameAfter)
{
    NIniFile store(path, NIniFile::kWriteMode);
    EXPECT_FALSE(store.IsLoaded());
    store.PutInt("S", "A", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(store.IsLoaded());
    EXPECT_EQ(ReadBytes(path), "\r\n[S]\r\nA = 1\r\n");
    // Overwrites the saved file so the check below can tell whether anything wrote to path again;
    // other writes to a different file.
    WriteBytes(path, "kept");
    {
        NIniFile other(folder / "x.pdk", NIniFile::kWriteMode);
        other.PutInt("S", "A", 1);
        ASSERT_TRUE(other.Save());
    }
    EXPECT_EQ(ReadBytes(path), "kept") << "nothing changed since Save";
}

// Put on a read-mode store changes only the copy in memory, as the GetInt of 2 shows, and the file
// keeps its text.
TEST_F(NIniFileWrite, AReadModeStoreNeverWrites)
{
    WriteBytes(path, "[S]\nA = 1\n");
    {
        NIniFile store(path, NIniFile::kReadMode);
        store.PutInt("S", "A", 2);
        int value = 0;
        store.GetInt("S", "A", value, 0);
        EXPECT_EQ(value, 2);
    }
    {
        // A store built with the mode value 2 does not load the file, and its Put does not reach
        // the file either.
        NIniFile store(path, 2);
        EXPECT_FALSE(store.IsLoaded());
        store.PutInt("S", "B", 2);
    }
    EXPECT_EQ(ReadBytes(path), "[S]\nA = 1\n");
}

// The file-size limit of 100 bytes makes the write of the 4096-byte value fail partway through.
// The old file must stay whole, and the folder must hold only that one entry.
TEST_F(NIniFileWrite, AFailedSaveSaysSoAndLeavesTheOldFileWhole)
{
    const std::string old = "\r\n[Panel]\r\nType = User\r\n";
    WriteBytes(path, old);
    NIniFile store(path, NIniFile::kWriteMode);
    store.PutString("Panel", "Type", std::string(4096, 'x'));

    // SIGXFSZ would end the process by default when the limit is passed; ignored, the write fails
    // with EFBIG instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit limit = oldLimit;
    limit.rlim_cur = 100;  // the disk fills up halfway through the write
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    bool saved = store.Save();
    // Limit and handler are restored before any expectation, so the test's own output and later
    // tests are unaffected.
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    // "File too large" is the system's text for EFBIG.
    EXPECT_EQ(store.LastSaveError(), "File too large");
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(folder.CountEntries(), 1u) << "no temporary file is left behind";
}

// A path under a folder that does not exist fails the Save. The store stays unloaded and gives a
// non-empty error text.
TEST_F(NIniFileWrite, AFolderThatDoesNotExistFailsTheSave)
{
    NIniFile store(folder / "missing/p.pdk", NIniFile::kWriteMode);
    store.PutInt("S", "A", 1);
    EXPECT_FALSE(store.Save());
    EXPECT_FALSE(store.IsLoaded());
    EXPECT_FALSE(store.LastSaveError().empty());
}

// A missing file, a directory, a FIFO and a character device are all refused. An ordinary open of
// a FIFO for reading would block until a writer opens it. Each refused store returns false and
// hands back the default.
TEST(NIniFileLoad, OnlyRegularFilesAreRead)
{
    TempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "fifo.pdk").c_str(), 0600), 0);
    for (const std::string& path : {folder / "missing.pdk", folder.Path(), folder / "fifo.pdk",
                                    std::string("/dev/null")}) {
        NIniFile store(path, NIniFile::kReadMode);
        EXPECT_FALSE(store.IsLoaded()) << path;
        int value = 3;
        EXPECT_FALSE(store.GetInt("S", "A", value, 9));
        EXPECT_EQ(value, 9);
    }
}

// A file of exactly kMaxFileBytes loads, while one byte more is refused.
TEST(NIniFileLoad, AFileBeyondTheLimitIsNotRead)
{
    TempFolder folder;
    const std::string section = "[S]\r\nA = 1\r\n";
    WriteBytes(folder / "at.pdk", section + std::string(NIniFile::kMaxFileBytes - section.size(), 'x'));
    WriteBytes(folder / "over.pdk", section + std::string(NIniFile::kMaxFileBytes - section.size() + 1, 'x'));
    EXPECT_TRUE(NIniFile(folder / "at.pdk", NIniFile::kReadMode).IsLoaded());
    EXPECT_FALSE(NIniFile(folder / "over.pdk", NIniFile::kReadMode).IsLoaded());
}

// Thousands of sections, each found at once; the first of a name wins, also among sections added later,
// and keys put into an early section leave the later ones where they are.
TEST(NIniFileLoad, ManySectionsAreFoundThroughTheIndex)
{
    TempFolder folder;
    // The "before" line and "[]" come ahead of every real section; neither starts one.
    std::string text = "before = 1\r\n[]\r\n";
    for (int i = 0; i < 20000; ++i)
        text += "[S" + std::to_string(i) + "]\r\nA = " + std::to_string(i) + "\r\n";
    text += "[S7]\r\nA = late\r\n";
    WriteBytes(folder / "big.pdk", text);
    const auto start = std::chrono::steady_clock::now();
    NIniFile store(folder / "big.pdk", NIniFile::kReadMode);
    ASSERT_TRUE(store.IsLoaded());
    for (int i = 0; i < 20000; ++i) {
        int value = -1;
        ASSERT_TRUE(store.GetInt("S" + std::to_string(i), "A", value, -1)) << i;
        ASSERT_EQ(value, i);
    }
    // The limit is scaled to the machine's load, so a busy build host does not fail the timing.
    EXPECT_LT(std::chrono::steady_clock::now() - start, platform::LoadScaled(std::chrono::seconds(1)));
    // 40004 lines: "before", "[]", two lines for each of the 20000 sections, and the two lines of
    // the late [S7].
    EXPECT_EQ(store.GetLineCount(), 40004u);
    // Inserting into S1 shifts every later line, yet S2 and the new section must still be found,
    // so the index has to follow the insert.
    store.PutInt("S1", "B", 5);
    store.PutInt("New", "C", 6);
    int value = 0;
    EXPECT_TRUE(store.GetInt("S2", "A", value, 0));
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(store.GetInt("New", "C", value, 0));
    EXPECT_EQ(value, 6);
    EXPECT_FALSE(store.GetInt("", "before", value, 0)) << "lines before the first header are no section";
    store.SetSection("S7");
    // The duplicate [S7] at the end is never reached, so only the first section's line comes back.
    EXPECT_EQ(store.GetSectionLines(), std::vector<std::string>{"A = 7"});
}

// Clear empties the store and marks it unloaded. Load then reads the same path again.
TEST(NIniFileLoad, ClearEmptiesTheStore)
{
    TempFolder folder;
    WriteBytes(folder / "p.pdk", "[S]\r\nA = 1\r\n");
    NIniFile store(folder / "p.pdk", NIniFile::kReadMode);
    ASSERT_TRUE(store.IsLoaded());
    store.Clear();
    EXPECT_FALSE(store.IsLoaded());
    int value = 0;
    EXPECT_FALSE(store.GetInt("S", "A", value, 5));
    ASSERT_TRUE(store.Load());
    EXPECT_TRUE(store.GetInt("S", "A", value, 5));
    EXPECT_EQ(value, 1);
}

// The de_DE locale uses a decimal comma, and both the C locale and the C++ global locale are
// switched. Reading 0.5 must still give a half, and the written doubles must keep a point with no
// grouping.
TEST(NIniFileLocale, NumbersIgnoreTheUsersLocale)
{
    TempFolder folder;
    WriteBytes(folder / "p.pdk", "[S]\r\nd = 0.5\r\n");
    // The test needs de_DE.UTF-8 to be installed, and fails at once if it is missing.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "de_DE.UTF-8 missing: run scripts/deps";
    std::locale previous = std::locale::global(std::locale("de_DE.UTF-8"));
    double read = 0;
    {
        NIniFile in(folder / "p.pdk", NIniFile::kReadMode);
        in.GetDouble("S", "d", read, 0);
        NIniFile out(folder / "w.pdk", NIniFile::kWriteMode);
        out.PutDouble("S", "d", 50.0);
        out.PutDouble("S", "e", 1234567.25);
    }
    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");
    EXPECT_DOUBLE_EQ(read, 0.5);
    // e appears before d because each new key goes just under the header.
    EXPECT_EQ(ReadBytes(folder / "w.pdk"), "\r\n[S]\r\ne = 1234567.250000\r\nd = 50.000000\r\n");
}

}  // namespace
}  // namespace ZEL
