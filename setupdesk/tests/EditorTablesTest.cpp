// The editor's tables without windows: help per page, M-code rows, tool compensation fields, fixtures and
// the origin.

#include "FixtureTable.h"
#include "HelpTopics.h"
#include "MCodeDefinitions.h"
#include "OriginSetting.h"
#include "SettingsControlIds.h"
#include "SettingsPageHelp.h"
#include "ToolCompValues.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace SetupDeskIds;

TEST(HelpTopics, EveryTopicHasItsHeading)
{
    // Each topic id lists its section headings in order. Topic 1008, which the later checks show
    // to be the no-help text, has none.
    const std::map<int, std::vector<std::string>> headings = {
        {1000, {"DEFAULT DIRECTORY"}}, {1001, {"INIT FILE"}}, {1002, {"SETUP FILE"}}, {1003, {"NVRAM FILE"}},
        {1004, {"FIRMWARE FILE"}}, {1005, {"SELFTEST FILE"}}, {1006, {"UNITS FILE"}}, {1007, {"HELP DISPLAY"}},
        {1008, {}}, {1009, {"BROWSE BUTTON"}}, {1010, {"ABSOLUTE MODE", "INCREMENTAL MODE"}},
        {1011, {"MULTI QUADRANT MODE"}}, {1012, {"TOOL COMP OVERRIDE"}}, {1013, {"INCHES PER SECOND"}},
        {1014, {"SCALING FOR X, Y and Z AXIS"}}, {1015, {"MCODE DEFINITIONS"}}, {1016, {"PEN MAPPING"}},
        {1017, {"SEND ALL PENDOWNS"}}, {1018, {"TOOL COMP DEFINITIONS"}}, {1019, {"BMP Cropping"}},
        {1020, {"Default Slew Speed"}}, {1021, {"Acceleration"}}, {1022, {"Default Cut Speed"}},
        {1023, {"Spindle Delay"}}, {1024, {"ATC Delay"}}, {1025, {"Aux Delay"}}, {1026, {"Fixture Table"}},
        {1027, {"Add Fixture"}}, {1028, {"Edit Fixture"}}, {1029, {"Delete Fixture"}}, {1030, {"BMP Invert"}},
        {1234, {"Metric"}}, {1235, {"Raster Orientation"}}, {1236, {"Origin"}}, {1237, {"Table Size"}},
        {1238, {"Drill Definition File "}}, {1239, {"Browse For Drill File "}}, {2001, {"Layer Mapping"}}};
    // With equal sizes, at() throws for any topic id the map lacks, so a topic added without its
    // headings fails here.
    ASSERT_EQ(HelpTopics::All().size(), headings.size());
    for (const HelpTopic& topic : HelpTopics::All()) {
        SCOPED_TRACE(topic.id);
        std::vector<std::string> actual;
        for (const HelpSection& section : topic.sections) {
            actual.emplace_back(section.heading);
            EXPECT_FALSE(section.body.empty());
        }
        EXPECT_EQ(actual, headings.at(topic.id));
        // Only topics 1010 to 1018 carry the translated-files flag. Every heading must appear
        // underlined in its topic's HTML.
        EXPECT_EQ(topic.translatedFilesOnly, topic.id >= 1010 && topic.id <= 1018);
        for (const auto& heading : actual)
            EXPECT_NE(HelpTopics::Html(topic.id).find("<u>" + heading + "</u>"), std::string::npos);
    }
}

TEST(HelpTopics, HtmlShowsHeadingBodyAndNoteInTheirStyles)
{
    // The heading and body each have their own colour markup, and the translated-only note is bold
    // italic. Topic 1000, not translated-only, has no italics.
    std::string pen = HelpTopics::Html(1016);
    EXPECT_NE(pen.find("<font color=\"#800000\"><b><u>PEN MAPPING</u></b></font>"), std::string::npos);
    EXPECT_NE(pen.find("<font color=\"#0000FF\" size=\"2\">"), std::string::npos);
    EXPECT_NE(pen.find("<b><i>This setting applies only when job files are translated"), std::string::npos);
    EXPECT_NE(pen.find("Times New Roman"), std::string::npos);
    EXPECT_EQ(HelpTopics::Html(1000).find("<i>"), std::string::npos);
    const std::string noHelp = "<b><font color=\"#FF0000\">Sorry, but no help is available for this topic.</font></b>";
    EXPECT_NE(HelpTopics::Html(1008).find(noHelp), std::string::npos);
    // An id without a topic renders exactly as the no-help topic.
    EXPECT_EQ(HelpTopics::Html(4242), HelpTopics::Html(1008));
}

TEST(SettingsPageHelp, EachPageMapsItsControlsAndSendsTheRestToNoHelp)
{
    // Unmapped controls fall back to 1008. The DXF page gives 2001 for any id, even 12345. An id
    // seven past kPen1 still gets the pen topic, and kXLow and kZHigh share the table-size topic
    // 1237.
    const struct {
        SettingsPage page;
        int control;
        int topic;
    } cases[] = {
        {SettingsPage::FileSettings, kDefaultDirectory, 1000}, {SettingsPage::FileSettings, kUnitsConvFile, 1006},
        {SettingsPage::FileSettings, kBrowseUnitsConvFile, 1009}, {SettingsPage::FileSettings, kHelpDisplay, 1007},
        {SettingsPage::FileSettings, kAbsolute, 1008},
        {SettingsPage::Cnc, kIncremental, 1010}, {SettingsPage::Cnc, kToolCompValues, 1018},
        {SettingsPage::Cnc, kInchesPerSecond, 1013}, {SettingsPage::Cnc, kXYResolution, 1008},
        {SettingsPage::Hpgl, kZResolution, 1014}, {SettingsPage::Hpgl, kPen1 + 7, 1016},
        {SettingsPage::Hpgl, kSendAllPenDown, 1017}, {SettingsPage::Hpgl, 1100, 1008},
        {SettingsPage::Dxf, kTool1Layers, 2001}, {SettingsPage::Dxf, 12345, 2001},
        {SettingsPage::JobEstimating, kJobIsMetric, 1234}, {SettingsPage::JobEstimating, kAuxDelay, 1025},
        {SettingsPage::FixtureTable, kFixtureList, 1026}, {SettingsPage::FixtureTable, kDeleteFixture, 1029},
        {SettingsPage::MachineSettings, kXLow, 1237}, {SettingsPage::MachineSettings, kZHigh, 1237},
        {SettingsPage::MachineSettings, kBrowseDrillFile, 1239}, {SettingsPage::MachineSettings, kCrop, 1019},
        {SettingsPage::MachineSettings, kOriginCorner, 1008}, {SettingsPage::MachineSettings, kSwapAxes, 1008},
        {SettingsPage::MachineSettings, kHelpDisplay, 1007},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        EXPECT_EQ(SettingsPageHelp::TopicFor(c.page, c.control), c.topic);
        // Each expected topic must exist, so no mapping points at a topic without text.
        EXPECT_NE(HelpTopics::Find(c.topic), nullptr);
    }
    EXPECT_EQ(SettingsPageHelp::OpeningTopic(SettingsPage::FileSettings), 1000);
    EXPECT_EQ(SettingsPageHelp::OpeningTopic(SettingsPage::MachineSettings), 1236);
    EXPECT_EQ(SettingsPageHelp::OpeningTopic(SettingsPage::Dxf), 2001);
    // The HPGL page has no opening topic, unlike the three pages checked above.
    EXPECT_EQ(SettingsPageHelp::OpeningTopic(SettingsPage::Hpgl), std::nullopt);
}

MCodeDefinitions::Entry MCode(int m, int device, bool active, bool graphics)
{
    return {m, device, active, graphics};
}

TEST(MCodeDefinitions, RowsStandAtFixedPositionsAndComeBackInMNumberOrder)
{
    // An entry is the two-digit M number, a three-character device, then an active digit and a
    // graphics digit. "0800510" is M08, device 005, active, no graphics. "05-0101" is M05, device
    // -01, inactive, graphics. Rows are fixed 42-character columns, and Entries come back sorted
    // by M number.
    MCodeDefinitions table({"1200511", "0800510", "05-0101"});
    ASSERT_EQ(table.Rows().size(), 3u);
    EXPECT_EQ(table.Rows()[0], "    M05         -01       Inactive     Yes");
    EXPECT_EQ(table.Rows()[0].size(), 42u);
    EXPECT_EQ(table.Rows()[1], "    M08         005       Active       No ");
    EXPECT_EQ(table.Entries(), (std::vector<std::string>{"05-0101", "0800510", "1200511"}));
    MCodeDefinitions::Entry device = MCodeDefinitions::EntryOfRow(table.Rows()[0]);
    EXPECT_EQ(device.deviceId, -1);
    EXPECT_EQ(device.mNumber, 5);
    EXPECT_TRUE(device.previewGraphics);
    EXPECT_FALSE(device.deviceActive);
}

TEST(MCodeDefinitions, AddingAnExistingMNumberReplacesItsRowInPlace)
{
    MCodeDefinitions table({"0500100", "0800200", "1000300"});
    // Adding M08 replaces its row at index 1 and returns that index. M09 is new and goes in M
    // order at index 2, before M10.
    EXPECT_EQ(table.Add(MCode(8, 7, true, true)), 1u);
    EXPECT_EQ(table.Entries(), (std::vector<std::string>{"0500100", "0800711", "1000300"}));
    EXPECT_EQ(table.Add(MCode(9, 1, false, false)), 2u);
    EXPECT_EQ(table.Entries(), (std::vector<std::string>{"0500100", "0800711", "0900100", "1000300"}));
}

TEST(MCodeDefinitions, EditingIntoAnotherRowsNumberLeavesOneRow)
{
    MCodeDefinitions table({"0500100", "0700200"});
    // Editing row 0 to M07, which row 1 already holds, leaves a single M07 row with the edited
    // values, and Edit returns its index.
    EXPECT_EQ(table.Edit(0, MCode(7, 9, true, false)), 0u);
    EXPECT_EQ(table.Entries(), std::vector<std::string>{"0700910"});
    table.Edit(0, MCode(3, 4, false, true));
    // Index 5 is past the end of a one-row table, and deleting it changes nothing.
    table.Delete(5);
    EXPECT_EQ(table.Entries(), std::vector<std::string>{"0300401"});
    table.Delete(0);
    EXPECT_TRUE(table.Entries().empty());
}

TEST(ToolCompValues, FieldsShowStoredTextsAndGiveEntriesForNonZeroOffsets)
{
    // Stored texts after the tool number are kept: "03-0.25" gives "-0.25" and "10.5" gives ".5"
    // for tool 10. Tools 00 and 11 are dropped, and the other fields read "0".
    auto texts = ToolCompValues::FieldTexts({"03-0.25", "0512.5", "00-1", "11-2", "10.5"});
    EXPECT_EQ(texts[2], "-0.25");
    EXPECT_EQ(texts[4], "12.5");
    EXPECT_EQ(texts[0], "0");
    EXPECT_EQ(texts[1], "0");
    EXPECT_EQ(texts[9], ".5");
    std::array<double, 10> offsets{};
    offsets[0] = -0.1;
    offsets[9] = 2;
    // Entries format with %02d%f: tool 1 at -0.1 gives "01-0.100000" and tool 10 at 2 gives
    // "102.000000". All-zero offsets give no entries.
    EXPECT_EQ(ToolCompValues::Entries(offsets), (std::vector<std::string>{"01-0.100000", "102.000000"}));
    offsets = {};
    EXPECT_TRUE(ToolCompValues::Entries(offsets).empty());
}

TEST(FixtureTable, RowsSortByTheNumbersTextAndKeepStoredTexts)
{
    // Rows sort by the number as text, so "10" comes before "2" and the added "3" comes last.
    // Stored texts stay as written, while Add writes six decimals. Adding number 10 again is
    // refused.
    FixtureTable table({"2,1.5,3", "10,0,0", "1,4,5"});
    EXPECT_EQ(table.Entries(), (std::vector<std::string>{"1,4,5", "10,0,0", "2,1.5,3"}));
    EXPECT_TRUE(table.Add(3, 0.25, -1));
    EXPECT_EQ(table.Entries().back(), "3,0.250000,-1.000000");
    EXPECT_FALSE(table.Add(10, 9, 9));
    EXPECT_EQ(table.Rows().size(), 4u);
}

TEST(FixtureTable, EditingKeepsTheRowInPlaceAndRefusesAnotherRowsNumber)
{
    FixtureTable table({"5,1.5,2", "7,3,4"});
    // Edit refuses a number another row holds and leaves both rows as they were. An accepted edit
    // rewrites the texts with six decimals even when the values are unchanged. A renumbered row
    // keeps its place rather than being sorted again.
    EXPECT_FALSE(table.Edit(0, 7, 0, 0));
    EXPECT_EQ(table.Entries(), (std::vector<std::string>{"5,1.5,2", "7,3,4"}));
    EXPECT_TRUE(table.Edit(0, 5, 1.5, 2));
    EXPECT_EQ(table.Entries(), (std::vector<std::string>{"5,1.500000,2.000000", "7,3,4"}));
    EXPECT_TRUE(table.Edit(0, 9, 0, 0));
    EXPECT_EQ(table.Rows()[0].number, "9") << "an edited row is not moved";
    table.Delete(1);
    EXPECT_EQ(table.Entries(), std::vector<std::string>{"9,0.000000,0.000000"});
}

TEST(FixtureTable, EntriesWithoutCommasKeepWhatTheyHave)
{
    // Missing parts stay empty, so "4" becomes "4,," and "6,1" becomes "6,1,".
    FixtureTable table({"4", "6,1"});
    EXPECT_EQ(table.Entries(), (std::vector<std::string>{"4,,", "6,1,"}));
}

TEST(OriginSetting, CornerAndSwapMapToStoredValuesAndIcons)
{
    // For stored values 0 to 7, the corner is stored % 4 and values 4 to 7 swap the axes, each
    // with its own icon id. Choose(3, true) stores 3 + 4 = 7.
    const int icons[8] = {2006, 2007, 2009, 2008, 2013, 2012, 2010, 2011};
    for (int stored = 0; stored < 8; ++stored) {
        OriginSetting origin(stored);
        EXPECT_EQ(origin.Corner(), stored % 4);
        EXPECT_EQ(origin.AxesSwapped(), stored >= 4);
        EXPECT_EQ(origin.IconId(), icons[stored]);
        EXPECT_EQ(origin.Stored(), stored);
    }
    OriginSetting northwest(0);
    northwest.Choose(3, true);
    EXPECT_EQ(northwest.Stored(), 7);
    EXPECT_EQ(northwest.IconId(), 2011);
}

TEST(OriginSetting, AValueOutOfRangeShowsNothingAndStaysUntilACornerIsPicked)
{
    // Values outside 0 to 7 show no corner and no icon. Choosing with no corner keeps the stored
    // value, and picking corner 1 without a swap stores 1.
    for (int stored : {8, 9, -1, 1000}) {
        OriginSetting origin(stored);
        EXPECT_EQ(origin.Corner(), std::nullopt);
        EXPECT_EQ(origin.IconId(), std::nullopt);
        origin.Choose(std::nullopt, true);
        EXPECT_EQ(origin.Stored(), stored);
        origin.Choose(1, false);
        EXPECT_EQ(origin.Stored(), 1);
    }
}

}  // namespace

#include "FileDialogFilter.h"
#include "HelpDocument.h"

#include "TempFolder.h"
#include "FileBytes.h"

#include <sys/stat.h>

namespace {

TEST(FileDialogFilter, WindowsFiltersMatchBothLetterCases)
{
    // Each Windows pattern gains its other-case form right after it (*.TR;*.tr), "*.*" becomes
    // "*", and the closing "||" is dropped.
    EXPECT_EQ(CaseSensitiveFilter("Tarvo Files (*.TR,*.INI)|*.TR;*.INI|Text Files (*.TXT)|*.TXT|All Files (*.*)|*.*||"),
              "Tarvo Files (*.TR,*.INI)|*.TR;*.tr;*.INI;*.ini|Text Files (*.TXT)|*.TXT;*.txt|All Files (*.*)|*");
    EXPECT_EQ(CaseSensitiveFilter("Drill Definition Files (*.dat)|*.dat|All Files (*.*)|*.*||"),
              "Drill Definition Files (*.dat)|*.dat;*.DAT|All Files (*.*)|*");
}

TEST(HelpDocument, OnlyAPlainDocumentMayBeOpened)
{
    // Of these paths only the PDF may be opened. The desktop launcher, the executable script, the
    // folder, the missing file, the Windows-style path and the empty path are refused, and Open
    // refuses the script as well.
    TempFolder folder;
    WriteBytes(folder / "mcodes.pdf", "%PDF");
    WriteBytes(folder / "launcher.Desktop", "[Desktop Entry]\nExec=rm -rf ~\n");
    WriteBytes(folder / "program", "#!/bin/sh\n");
    ASSERT_EQ(::chmod((folder / "program").c_str(), 0755), 0);
    EXPECT_TRUE(HelpDocument::MayOpen(folder / "mcodes.pdf"));
    EXPECT_FALSE(HelpDocument::MayOpen(folder / "launcher.Desktop"));
    EXPECT_FALSE(HelpDocument::MayOpen(folder / "program"));
    EXPECT_FALSE(HelpDocument::MayOpen(folder.Path()));
    EXPECT_FALSE(HelpDocument::MayOpen(folder / "missing.pdf"));
    EXPECT_FALSE(HelpDocument::MayOpen("C:\\Help\\mcodes.pdf"));
    EXPECT_FALSE(HelpDocument::MayOpen(""));
    EXPECT_FALSE(HelpDocument::Open(folder / "program"));
}

}  // namespace
