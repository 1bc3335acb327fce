// Keys read as Windows' private-profile calls read them, and bare file names found in the suite's data folder.

#include "PrivateProfile.h"
#include "TextFileIo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Gives each test a fresh folder as CNCSUITE_HOME, so bare file names resolve into it, and on
// destruction puts the earlier value back or unsets it.
class ProfileFolder {
public:
    ProfileFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "cncsuite-profile-XXXXXX").string();
        // m_path stays empty when mkdtemp fails.
        m_path = ::mkdtemp(pattern.data()) ? pattern : std::string();
        // Only a variable that is set is remembered; one set to an empty value is unset at the
        // end, since m_oldHome cannot tell it from none.
        if (const char* old = std::getenv("CNCSUITE_HOME"))
            m_oldHome = old;
        ::setenv("CNCSUITE_HOME", m_path.c_str(), 1);
    }
    ~ProfileFolder()
    {
        if (m_oldHome.empty())
            ::unsetenv("CNCSUITE_HOME");
        else
            ::setenv("CNCSUITE_HOME", m_oldHome.c_str(), 1);
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    // Binary mode lets \r\n and every other byte land as given; the temporary stream is closed,
    // and so flushed, before the path is returned.
    std::string Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(m_path + "/" + name, std::ios::binary) << text;
        return m_path + "/" + name;
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::string m_oldHome;
};

struct StringCase {
    const char* name;
    const char* file;
    const char* section;
    const char* key;
    // The size passed to GetString: CutToCapacity expects a 28-digit value cut to its first 24
    // characters, and DefaultCutToCapacity expects the default cut too, "dflt" to "df" at 2.
    std::size_t capacity;
    const char* expected;
};

class PrivateProfileStringTest : public ::testing::TestWithParam<StringCase> {};

TEST_P(PrivateProfileStringTest, ReadsAsWindowsDoes)
{
    const StringCase& c = GetParam();
    ProfileFolder folder;
    PrivateProfile profile(folder.Write("project.qva", c.file));
    EXPECT_EQ(profile.GetString(c.section, c.key, "dflt", c.capacity), c.expected);
}

// The lambda makes each row's name the test's suffix, so the names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rules, PrivateProfileStringTest,
    ::testing::Values(
        StringCase{"Plain", "[Hpgl]\r\nXYResolution=40.0\r\n", "Hpgl", "XYResolution", 24, "40.0"},
        StringCase{"SectionAndKeyBlindToCase", "[HPGL]\nxyresolution=40\n", "Hpgl", "XYResolution", 24, "40"},
        StringCase{"FirstSectionWins", "[Hpgl]\nA=1\n[Hpgl]\nA=2\nB=3\n", "Hpgl", "A", 24, "1"},
        StringCase{"LaterSectionOfTheNameNotSearched", "[Hpgl]\nA=1\n[HPGL]\nB=3\n", "Hpgl", "B", 24, "dflt"},
        StringCase{"FirstKeyWins", "[Hpgl]\nA=1\nA=2\n", "Hpgl", "A", 24, "1"},
        StringCase{"Trimmed", "[ Hpgl ]\n  A  =   7 5  \t\n", "Hpgl", "A", 24, "7 5"},
        StringCase{"DoubleQuotesRemoved", "[S]\nA=\" x \"\n", "S", "A", 24, " x "},
        StringCase{"SingleQuotesRemoved", "[S]\nA='y'\n", "S", "A", 24, "y"},
        StringCase{"UnpairedQuoteKept", "[S]\nA=\"y\n", "S", "A", 24, "\"y"},
        StringCase{"CutToCapacity", "[S]\nA=1234567890123456789012345678\n", "S", "A", 24,
                   "123456789012345678901234"},
        StringCase{"DefaultCutToCapacity", "[S]\n", "S", "A", 2, "df"},
        StringCase{"MissingKey", "[S]\nB=1\n", "S", "A", 24, "dflt"},
        StringCase{"KeyBeforeAnySectionIgnored", "A=1\n[S]\n", "S", "A", 24, "dflt"},
        StringCase{"EmptyValue", "[S]\nA=\n", "S", "A", 24, ""},
        StringCase{"Utf8BomBeforeTheFirstSection", "\xEF\xBB\xBF[Hpgl]\r\nPen1=7\r\n", "Hpgl", "Pen1", 24, "7"},
        StringCase{"BomLaterInTheFileIsNoMark", "[S]\n\xEF\xBB\xBF[T]\nA=1\n", "T", "A", 24, "dflt"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrivateProfileTest, IntegersReadAsAtoiDoes)
{
    ProfileFolder folder;
    PrivateProfile profile(folder.Write("p.ini", "[Hpgl]\nPen3=7\nPen4= -2x\nPen5=abc\n"));
    // The rows expect atoi's rules: a leading blank is skipped and digits are taken up to the
    // first other character ("-2x" gives -2), text with no digits gives 0 rather than the default,
    // and only a missing key gives the default 1.
    EXPECT_EQ(profile.GetInt("HPGL", "pen3", 1), 7);
    EXPECT_EQ(profile.GetInt("Hpgl", "Pen4", 1), -2);
    EXPECT_EQ(profile.GetInt("Hpgl", "Pen5", 1), 0);
    EXPECT_EQ(profile.GetInt("Hpgl", "Pen6", 1), 1);
}

TEST(PrivateProfileTest, KeyNamesOfTheFirstSectionOfAName)
{
    ProfileFolder folder;
    PrivateProfile profile(folder.Write("p.ini", "[Cnc]\nMCode01=x\nControl=1\n[Hpgl]\nPen1=2\n[CNC]\nMCode02=y\n"));
    // Only the first section matching "cnc" without regard to case is listed, in file order; the
    // keys of the later [CNC] are left out, and an absent section gives an empty list.
    EXPECT_EQ(profile.KeyNames("cnc"), (std::vector<std::string>{"MCode01", "Control"}));
    EXPECT_TRUE(profile.KeyNames("Dxf").empty());
}

TEST(PrivateProfileTest, MissingFileGivesEveryDefault)
{
    ProfileFolder folder;
    // A missing file is no error here: each lookup falls back to its default.
    PrivateProfile profile(folder.Path() + "/none.ini");
    EXPECT_EQ(profile.GetString("Hpgl", "XYResolution", "1021.0", 24), "1021.0");
    EXPECT_EQ(profile.GetInt("Hpgl", "Pen1", 1), 1);
}

TEST(PrivateProfileTest, BareNameIsFoundInTheDataFolderWithoutRegardToCase)
{
    ProfileFolder folder;
    folder.Write("tsq.ini", "[Hpgl]\nPen1=4\n");
    EXPECT_EQ(PrivateProfile("TSQ.INI").GetInt("Hpgl", "Pen1", 1), 4);
    // ProfilePath resolves the bare name to the file in the CNCSUITE_HOME folder whose name
    // differs from it only in case.
    EXPECT_EQ(PrivateProfile::ProfilePath("TSQ.INI"), folder.Path() + "/tsq.ini");
    // An exact match is preferred to one that differs in case.
    folder.Write("TSQ.INI", "[Hpgl]\nPen1=5\n");
    EXPECT_EQ(PrivateProfile("TSQ.INI").GetInt("Hpgl", "Pen1", 1), 5);
    // A name with a folder part is taken as it stands, not looked up in the data folder.
    EXPECT_EQ(PrivateProfile::ProfilePath("/x/TSQ.INI"), "/x/TSQ.INI");
}

struct WriteCase {
    const char* name;
    const char* before;  // null: no file
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

class WritePrivateProfileStringTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WritePrivateProfileStringTest, WritesAsWindowsDoes)
{
    const WriteCase& c = GetParam();
    ProfileFolder folder;
    const std::string path = folder.Path() + "/t.jpt";
    if (c.before)
        folder.Write("t.jpt", c.before);
    // The file is checked byte for byte and then read back through PrivateProfile, so writer and
    // reader must agree on each row.
    ASSERT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, path));
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.after);
    // What was written reads back, whatever else the file holds.
    EXPECT_EQ(PrivateProfile(path).GetString(c.section, c.key, "dflt", 260), c.value);
}

// The rows expect every line rewritten to end in \r\n, a missing or empty file created with its
// section header, the empty section written as [], a new key placed after the last key of its
// section but before blank lines leading to the next one, and only the first section and first key
// of a name changed.
INSTANTIATE_TEST_SUITE_P(
    Rules, WritePrivateProfileStringTest,
    ::testing::Values(
        WriteCase{"MissingFileCreated", nullptr, "", "MaterialType", "Oak", "[]\r\nMaterialType=Oak\r\n"},
        WriteCase{"NewKeyAtTheEndOfItsSection", "[]\r\nA=1\r\nB=2\r\n", "", "C", "3", "[]\r\nA=1\r\nB=2\r\nC=3\r\n"},
        WriteCase{"ValueReplacedInPlace", "[]\r\nA=1\r\nB=2\r\n", "", "a", "9", "[]\r\nA=9\r\nB=2\r\n"},
        WriteCase{"NewKeyBeforeTheBlankLinesOfTheNextSection", "[S]\r\nA=1\r\n\r\n[T]\r\nB=2\r\n", "s", "C", "3",
                  "[S]\r\nA=1\r\nC=3\r\n\r\n[T]\r\nB=2\r\n"},
        WriteCase{"NewSectionAtTheEnd", "[S]\r\nA=1\r\n", "T", "B", "2", "[S]\r\nA=1\r\n[T]\r\nB=2\r\n"},
        WriteCase{"FirstSectionAndKeyOfTheName", "[S]\nA=1\nA=2\n[S]\nA=3\n", "S", "A", "x",
                  "[S]\r\nA=x\r\nA=2\r\n[S]\r\nA=3\r\n"},
        WriteCase{"KeyOfAnotherSectionUntouched", "[T]\nA=1\n[]\nB=2", "", "A", "5", "[T]\r\nA=1\r\n[]\r\nB=2\r\nA=5\r\n"},
        WriteCase{"LinesEndInCrLf", "; note\n[]\nA=1\n", "", "A", "", "; note\r\n[]\r\nA=\r\n"},
        WriteCase{"EmptyFile", "", "S", "A", "1", "[S]\r\nA=1\r\n"},
        WriteCase{"Utf8BomKeptAndFirstSectionFound", "\xEF\xBB\xBF[S]\r\nA=1\r\n", "S", "A", "2",
                  "\xEF\xBB\xBF[S]\r\nA=2\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each write reads and rewrites a file whose name has a space in it, starting from no file; "K16"
// at index 16 shows the keys were appended in the order written.
TEST(WritePrivateProfileStringTest, SeventeenKeysWrittenInOrderReadBackFromTheEmptySection)
{
    ProfileFolder folder;
    const std::string path = folder.Path() + "/Plate A.jpt";
    for (int i = 0; i < 17; ++i)
        ASSERT_TRUE(WritePrivateProfileString("", "K" + std::to_string(i), "v" + std::to_string(i), path));
    PrivateProfile profile(path);
    ASSERT_EQ(profile.KeyNames("").size(), 17u);
    EXPECT_EQ(profile.KeyNames("")[16], "K16");
    EXPECT_EQ(profile.GetString("", "K7", "", 260), "v7");
}

// One call with a list must leave the same bytes as one call per key, with a section matched
// without regard to case ("s" finds [S]) and a key given twice, where the later value "4" is the
// one read back.
TEST(WritePrivateProfileStringTest, SeveralKeysInOneWriteAsKeyByKey)
{
    ProfileFolder folder;
    const std::string original = "; note\n[S]\nb=old\n\n[T]\na=1\n";
    folder.Write("one.ini", original);
    folder.Write("each.ini", original);
    const std::vector<std::pair<std::string, std::string>> keys = {{"a", "1"}, {"B", "2"}, {"c", "3"}, {"a", "4"}};
    ASSERT_TRUE(WritePrivateProfileStrings("s", keys, folder.Path() + "/one.ini"));
    for (const auto& [key, value] : keys)
        ASSERT_TRUE(WritePrivateProfileString("s", key, value, folder.Path() + "/each.ini"));
    EXPECT_EQ(ReadFileBytes(folder.Path() + "/one.ini"), ReadFileBytes(folder.Path() + "/each.ini"));
    EXPECT_EQ(PrivateProfile(folder.Path() + "/one.ini").GetString("S", "a", "", 260), "4");
}

TEST(WritePrivateProfileStringTest, FailedWriteLeavesNoFileAndNoTemporary)
{
    ProfileFolder folder;
    // The folder part of this path does not exist.
    EXPECT_FALSE(WritePrivateProfileString("", "A", "1", folder.Path() + "/missing-folder/x.jpt"));
    // A folder where the file should be is not a file to read.
    std::filesystem::create_directory(folder.Path() + "/dir.jpt");
    EXPECT_FALSE(WritePrivateProfileString("", "A", "1", folder.Path() + "/dir.jpt"));
    // Afterwards the folder may hold only dir.jpt, so neither failed write left a file or a
    // temporary beside it.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++entries;
    EXPECT_EQ(entries, 1u);
}

TEST(WritePrivateProfileStringTest, BareNameWritesTheFileTheReaderReads)
{
    ProfileFolder folder;
    folder.Write("tsq.ini", "[Hpgl]\nPen1=4\n");
    // The write goes to the existing tsq.ini found without regard to case, and no TSQ.INI is made
    // beside it.
    ASSERT_TRUE(WritePrivateProfileString("Hpgl", "Pen1", "6", "TSQ.INI"));
    EXPECT_EQ(PrivateProfile("TSQ.INI").GetInt("Hpgl", "Pen1", 1), 6);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/TSQ.INI"));
}

}  // namespace
