/*
 * Tests ProjectFileParams against a sample project file and against CIniFile contents set up in
 * place. Reading is checked for section-name case differences, skipped empty entries and defaults
 * for missing keys. Writing is checked for the editor's sections, the option writers' exact output
 * and the table-height update rule. Further tests cover bounded table counts with a log line and
 * the text layouts of M-code, tool-compensation and origin entries. The test that saves works on a
 * TempFolder copy, so the sample file is left as it is.
 */
#include "ProjectFileParams.h"

#include "CIniFile.h"
#include "FileBytes.h"
#include "MachineLoad.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// A macro giving the folder that holds windows_project.qva and its expected rewrite,
// windows_project_editor.qva.
const std::string kData = COMMON_TEST_DATA;
using Params = ProjectFileParams;

TEST(ProjectFileParams, ReadsAWindowsProjectFileWithDefaultsForMissingKeys)
{
    CIniFile ini;
    ASSERT_TRUE(ini.Load(kData + "/windows_project.qva"));
    Params p;
    p.Read(ini);

    EXPECT_EQ(p.ucPath, "D:\\Later\\");  // [PATHS] comes after [Paths]
    EXPECT_EQ(p.control, 1);             // [Cnc] is [CNC]
    EXPECT_EQ(p.multiQ, 1);
    EXPECT_EQ(p.mCodes, (std::vector<std::string>{"0800511", "09-0110"}));  // the empty entry is skipped
    EXPECT_EQ(p.toolCompValues, (std::vector<std::string>{"03-0.25", "0512.5"}));
    EXPECT_DOUBLE_EQ(p.xyResolution, 1016.0);
    EXPECT_EQ(p.pens, (std::array<int, 8>{1, 2, 12, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(p.hasDxfSection);
    EXPECT_EQ(p.layers[2], "Cut, Outline");
    EXPECT_EQ(p.origin, 6);
    EXPECT_DOUBLE_EQ(p.yHigh, 24.5);
    EXPECT_EQ(p.linkContours, 1);
    EXPECT_EQ(p.ignoreCommands, "PW WU");

    // Compared with a default-built object, "PW WU" shows that the file's own value replaced the
    // default list.
    Params defaults;
    EXPECT_EQ(defaults.ignoreCommands, "PW WU LT");
    EXPECT_DOUBLE_EQ(p.linkTolerance, 0.0001);
    EXPECT_DOUBLE_EQ(p.slewScanWidth, 5.0);
    EXPECT_DOUBLE_EQ(p.defaultCutSpeed, 3.0);
    EXPECT_DOUBLE_EQ(p.defaultSlewSpeed, 10.0);
    EXPECT_DOUBLE_EQ(p.accel, 12.0);
    EXPECT_EQ(p.spindleDelay, 3000);
    EXPECT_EQ(p.atcDelay, 17000);
    EXPECT_EQ(p.auxDelay, 300);
    EXPECT_TRUE(p.fixtures.empty());
}

TEST(ProjectFileParams, AnUnreadableFileReadsAsDefaults)
{
    CIniFile ini;
    EXPECT_FALSE(ini.Load("/nonexistent/project.qva"));
    Params p;
    // Every field the file would set is spoiled first, so the check shows that Read puts back
    // defaults after a failed load rather than keeping earlier values.
    p.pens.fill(0);
    p.spindleDelay = 0;
    p.hasDxfSection = true;
    p.Read(ini);
    EXPECT_EQ(p.pens, (std::array<int, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(p.spindleDelay, 3000);
    EXPECT_FALSE(p.hasDxfSection);
}

TEST(ProjectFileParams, TheEditorMovesItsSectionsToTheEndAndKeepsTheOthers)
{
    TempFolder folder;
    WriteBytes(folder / "p.qva", ReadBytes(kData + "/windows_project.qva"));
    CIniFile ini;
    ini.Load(folder / "p.qva");
    Params p;
    p.Read(ini);
    p.WriteEditorSections(ini);
    // An empty path saves to the file ini was loaded from, the temporary copy, which is then
    // compared byte for byte with the expected output.
    ASSERT_TRUE(ini.Save(""));
    EXPECT_EQ(ReadBytes(folder / "p.qva"), ReadBytes(kData + "/windows_project_editor.qva"));
}

TEST(ProjectFileParams, TheEditorWritesNoDxfSectionOfItsOwn)
{
    CIniFile ini;
    Params p;
    p.layers[0] = "cut";
    p.WriteEditorSections(ini);
    EXPECT_FALSE(ini.SectionExists("DXF"));
}

// With a count of 4 and entries 00, 02 and 04, the gap at 01 is passed over. Index 04 lies beyond
// the count, so it is never read.
TEST(ProjectFileParams, ATableCountAboveItsEntriesReadsTheEntriesThereAre)
{
    CIniFile ini;
    ini.SetInt("FIXTURES", "FixtureCount", 4);
    ini.SetString("FIXTURES", "Fixture00", "1,1.5,2");
    ini.SetString("FIXTURES", "Fixture02", "3,0,0");
    ini.SetString("FIXTURES", "Fixture04", "beyond the count");
    Params p;
    p.Read(ini);
    EXPECT_EQ(p.fixtures, (std::vector<std::string>{"1,1.5,2", "3,0,0"}));
}

// A damaged count must not make reading run for minutes: entries beyond the bound are not looked for.
TEST(ProjectFileParams, AHugeTableCountIsCutToTheBoundWithALogLine)
{
    CIniFile ini;
    // Two over-large counts give two log lines; the FIXTURES line is the second.
    ini.SetInt("FIXTURES", "FixtureCount", 2147483647);
    ini.SetInt("CNC", "MCodeCount", 2147483647);
    ini.SetString("FIXTURES", "Fixture00", "1,1.5,2");
    // Fixture999 is the last index under the bound of 1000 and is read; Fixture1000 is past it.
    ini.SetString("FIXTURES", "Fixture999", "the last one read");
    ini.SetString("FIXTURES", "Fixture1000", "beyond the bound");
    std::vector<std::string> log;
    Params p;
    const auto started = std::chrono::steady_clock::now();
    p.Read(ini, [&](const std::string& line) { log.push_back(line); });
    EXPECT_LT(std::chrono::steady_clock::now() - started, platform::LoadScaled(std::chrono::seconds(10)));
    EXPECT_EQ(p.fixtures, (std::vector<std::string>{"1,1.5,2", "the last one read"}));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "[FIXTURES] FixtureCount=2147483647 is more than 1000 entries: only the first 1000 are read");
}

TEST(ProjectFileParams, OptionWritersSetTheirKeysInTheirOrder)
{
    CIniFile ini;
    Params p;
    // Non-default values, so the output shows that each writer takes the field's current value.
    p.optimizeSlew = 11;
    p.rsMode = 2;
    p.WriteCadImportOptions(ini);
    p.WriteRasterOptions(ini);
    EXPECT_EQ(ini.Serialize(),
              "\r\n[CADImporter]\r\nInvertY = 0\r\nLinkContours = 0\r\nLinkTolerance = 0.000100\r\nEmbeddContours = 0\r\n"
              "SlewScanWidth = 5.000000\r\nOptimizeSlew = 11\r\n"
              "\r\n[RubberStamp]\r\nDefProfileON = 0\r\nIsON = 0\r\nDefBaseWidth = 0\r\nDefSplitPixel = 0\r\n"
              "DefSplitPower = 0\r\n"
              "\r\n[RasterParams]\r\nSkipBlankLines = 0\r\nMaxBlankLines = 0\r\nDoBox = 0\r\nPICT_UL = 0\r\nRS_Mode = 2\r\n");
}

TEST(ProjectFileParams, TableHeightIsWrittenOnlyWhenKnownAndDifferent)
{
    const struct {
        double stored;
        double machine;
        bool written;
    } cases[] = {{24.5, 30.0, true}, {24.5, 24.5005, false}, {24.5, 24.502, true},
                 {24.5, 0.01, false}, {24.5, 0.0, false},    {0.0, 0.02, true}};
    for (const auto& c : cases) {
        CIniFile ini;
        ini.SetDouble("Machine_Settings", "YHigh", c.stored);
        EXPECT_EQ(Params::UpdateTableHeight(ini, c.machine), c.written) << c.stored << " " << c.machine;
        EXPECT_DOUBLE_EQ(ini.GetDouble("Machine_Settings", "YHigh", -1), c.written ? c.machine : c.stored);
    }
}

TEST(ProjectFileParams, EntryLayouts)
{
    const struct {
        const char* text;
        int m, device;
        bool active, graphics;
        const char* formatted;
    } mcodes[] = {{"0800511", 8, 5, true, true, "0800511"},
                  {"09-0110", 9, -1, true, false, "09-0110"},
                  {"1200", 12, 0, false, false, "1200000"},  // short: missing flags are off
                  {"07003x1", 7, 3, false, true, "0700301"}};
    for (const auto& c : mcodes) {
        auto entry = Params::MCodeEntry::Parse(c.text);
        ASSERT_TRUE(entry) << c.text;
        EXPECT_EQ(entry->mNumber, c.m) << c.text;
        EXPECT_EQ(entry->deviceId, c.device) << c.text;
        EXPECT_EQ(entry->deviceActive, c.active) << c.text;
        EXPECT_EQ(entry->previewGraphics, c.graphics) << c.text;
        EXPECT_EQ(entry->Format(), c.formatted);
    }
    EXPECT_FALSE(Params::MCodeEntry::Parse(""));

    // A two-digit tool number, then the offset with its sign. Format writes the offset with six
    // decimals, so tool 10 with 1.5 becomes 101.500000.
    auto negative = Params::ToolCompEntry::Parse("03-0.25");
    ASSERT_TRUE(negative);
    EXPECT_EQ(negative->tool, 3);
    EXPECT_DOUBLE_EQ(negative->offset, -0.25);
    EXPECT_EQ(negative->Format(), "03-0.250000");
    EXPECT_EQ((Params::ToolCompEntry{10, 1.5}).Format(), "101.500000");
    EXPECT_FALSE(Params::ToolCompEntry::Parse("110.5"));  // tool 11 does not exist
    EXPECT_FALSE(Params::ToolCompEntry::Parse("03"));

    // Stored 6 splits into corner 2 with axes swapped, and 3 into corner 3 unswapped. Origin{3,
    // true} stores as 7, so swapping adds 4 to the corner.
    EXPECT_EQ(Params::Origin::FromStored(6).corner, 2);
    EXPECT_TRUE(Params::Origin::FromStored(6).axesSwapped);
    EXPECT_FALSE(Params::Origin::FromStored(3).axesSwapped);
    EXPECT_EQ((Params::Origin{3, true}).ToStored(), 7);

    for (int value : {0, 2, 3, 4, 5, 10, 11, 12, 13})
        EXPECT_TRUE(Params::IsValidOptimizeSlew(value)) << value;
    for (int value : {1, 6, 8, 9, 16, -2})
        EXPECT_FALSE(Params::IsValidOptimizeSlew(value)) << value;
}

}  // namespace
