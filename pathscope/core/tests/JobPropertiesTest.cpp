// The Job Properties lists as rows, the estimate time format and the font-metrics export.

#include "FileBytes.h"
#include "FontMetricsExport.h"
#include "JobPropertiesOfScene.h"
#include "JobPropertiesRows.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

namespace {

using Rows = std::vector<JobPropertiesRow>;

TEST(JobPropertiesTest, DemographicsListOnlyTheKindsCounted)
{
    JobPropertiesRecord record;
    // Counts are indexed by kind: 1 shows as Lines and 2 as Arcs. Index 0 is Slew Moves, and
    // indexes 3 to 9 are the kinds listed in order in the second expectation.
    record.counts[1] = 12;
    record.counts[2] = 3;
    EXPECT_EQ(DemographicsRows(record), (Rows{{"Lines", "12"}, {"Arcs", "3"}}));
    record.counts = {1, 0, 0, 4, 5, 6, 7, 8, 9, 10};
    // A negative count is left out, just like a zero.
    record.counts[2] = -1;
    EXPECT_EQ(DemographicsRows(record),
              (Rows{{"Slew Moves", "1"}, {"Arc Segments", "4"}, {"3D Arc Segments", "5"}, {"Peck Drills", "6"},
                    {"Helix Segments", "7"}, {"Spline Segments", "8"}, {"Bezier Segments", "9"},
                    {"Misc/Unknown", "10"}}));
    // A default record counts nothing and gives no rows.
    EXPECT_TRUE(DemographicsRows(JobPropertiesRecord{}).empty());
}

TEST(JobPropertiesTest, ExtentsWithTotalsInTheMaxColumnOnly)
{
    JobPropertiesRecord record;
    // Each extent shows three decimals padded to eight characters. Each total is max minus min:
    // width 35 − 10 = 25, height 4 − (−2.5) = 6.5, and depth 0 − (−0.75) = 0.75.
    record.xMin = 10, record.xMax = 35, record.yMin = -2.5f, record.yMax = 4, record.zMin = -0.75f;
    EXPECT_EQ(ExtentsRows(record), (Rows{{"X Axis", "  10.000", "  35.000"},
                                         {"Y Axis", "  -2.500", "   4.000"},
                                         {"Z Axis", "  -0.750", "   0.000"},
                                         {"Total Width", "", "  25.000"},
                                         {"Total Height", "", "   6.500"},
                                         {"Total Depth", "", "   0.750"}}));
    // Nothing has no sign: the Z of a job cut at 0 is kept negated, and a rounding leaves a trace.
    record.zMin = -0.0f, record.zMax = -0.0004f;
    // Both Z values show as 0.000 with no minus sign, and so does the depth of −0.0004 in the
    // check below.
    EXPECT_EQ(ExtentsRows(record)[2], (JobPropertiesRow{"Z Axis", "   0.000", "   0.000"}));
    EXPECT_EQ(ExtentsRows(record)[5], (JobPropertiesRow{"Total Depth", "", "   0.000"}));
    // The luminance row comes first, and only with a maximum above 0.
    record.luminanceMin = 12, record.luminanceMax = 240;
    // Luminance values are whole numbers with no padding.
    EXPECT_EQ(ExtentsRows(record).front(), (JobPropertiesRow{"Luminance", "12", "240"}));
    record.luminanceMax = 0;
    EXPECT_EQ(ExtentsRows(record).front()[0], "X Axis");
}

TEST(JobPropertiesTest, TheRecordOfAJobTakesTheCountersExtentsLuminanceAndEstimates)
{
    CRenderScene scene;
    const double start[3] = {10, -2.5, 0}, end[3] = {35, 4, -0.75};
    // One segment runs from (10, −2.5, 0) to (35, 4, −0.75). A 2 by 2 raster sits at the origin,
    // with greys from 12 to 240.
    scene.AddSegment(1, start, end, 0);
    const double origin[2] = {0, 0}, resolution[2] = {1, 1};
    const std::uint8_t grey[4] = {12, 240, 100, 100};
    scene.BeginRaster(origin, resolution, 2, 2);
    scene.AddRasterRows(2, grey);
    scene.EndRaster(false, false);
    // Each statistics row holds tool, pen downs, seconds and distance; tool 0 carries the slew
    // moves.
    scene.Statistics().rows = {{0, 0, 60.9, 100.25}, {3, 7, 125.999, 1000.5}};
    scene.Statistics().dwell = 3725.9;

    const std::array<int, 10> counters = {2, 3, 1, 0, 0, 0, 0, 0, 0, 0};
    const JobPropertiesRecord record = JobPropertiesOfScene(counters, scene);
    EXPECT_EQ(record.counts, counters);
    EXPECT_EQ((std::array<float, 6>{record.xMin, record.xMax, record.yMin, record.yMax, record.zMin, record.zMax}),
              (std::array<float, 6>{0, 35, -2.5f, 4, 0, 0.75f}))
        << "the raster's origin widens the box; the scene keeps depths as it draws them, Z turned over";
    EXPECT_EQ(record.luminanceMin, 12);
    EXPECT_EQ(record.luminanceMax, 240);
    // Only the tool-3 row counts as a tool; the tool-0 row holds the slews.
    ASSERT_EQ(record.ToolCount(), 1);
    EXPECT_EQ(record.estimates[0].seconds, 60) << "truncated, not rounded";
    // 125.999 seconds also drops to 125.
    EXPECT_EQ(record.estimates[1].seconds, 125);
    EXPECT_EQ(record.estimates[1].tool, 3);
    EXPECT_EQ(record.estimates[1].penDowns, 7);
    EXPECT_DOUBLE_EQ(record.estimates[1].distance, 1000.5);
    EXPECT_DOUBLE_EQ(record.dwellSeconds, 3725.9);
}

TEST(JobPropertiesTest, EmptyRangesAndOverlongTimesStayOutOfTheRecord)
{
    // Nothing drawn: the extents are still reset, and a raster of one grey has no luminance range.
    CRenderScene scene;
    const double origin[2] = {0, 0}, resolution[2] = {1, 1};
    // Both pixels are 128, so the minimum equals the maximum, and both are reported as 0.
    const std::uint8_t grey[2] = {128, 128};
    scene.BeginRaster(origin, resolution, 2, 1);
    scene.AddRasterRows(1, grey);
    scene.EndRaster(false, false);
    // 1e12 seconds is beyond int's range and is held at INT_MAX. A NaN time becomes 0.
    scene.Statistics().rows = {{0, 0, 1e12, 0}, {1, 0, std::numeric_limits<double>::quiet_NaN(), 0}};
    JobPropertiesRecord record = JobPropertiesOfScene({}, scene);
    EXPECT_EQ(record.luminanceMax, 0);
    EXPECT_EQ(record.luminanceMin, 0);
    EXPECT_EQ(record.estimates[0].seconds, std::numeric_limits<int>::max());
    EXPECT_EQ(record.estimates[1].seconds, 0);

    // A job without elements has no extents.
    record = JobPropertiesOfScene({}, CRenderScene{});
    EXPECT_EQ((std::array<float, 4>{record.xMin, record.xMax, record.yMin, record.yMax}), (std::array<float, 4>{}));
    // A scene with no statistics rows gives no estimates at all.
    EXPECT_TRUE(record.estimates.empty());
}

TEST(JobPropertiesTest, AJobWithoutWidthOrHeightShowsItsExtents)
{
    struct Case {
        const char* name;
        double a[3], b[3];
        std::array<float, 4> box;  // X min, X max, Y min, Y max
    };
    // Each case is a line or plunge with no width, no height or neither. The box still reports the
    // single coordinate as both min and max.
    const Case cases[] = {
        {"a vertical line", {5, 0, 0}, {5, 9, 0}, {5, 5, 0, 9}},
        {"a horizontal line", {-3, 2, 0}, {4, 2, 0}, {-3, 4, 2, 2}},
        {"a plunge at one point", {1, 1, 0}, {1, 1, -2}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        // A fresh scene for each case keeps boxes from adding up across cases.
        CRenderScene scene;
        scene.AddSegment(1, c.a, c.b, 0);
        const JobPropertiesRecord record = JobPropertiesOfScene({}, scene);
        EXPECT_EQ((std::array<float, 4>{record.xMin, record.xMax, record.yMin, record.yMax}), c.box) << c.name;
    }
}

TEST(JobPropertiesTest, EstimatesPerToolWithTheirTotals)
{
    JobPropertiesRecord record;
    record.dwellSeconds = 3725.9;
    record.estimates = {{0, 60, 100.25, 0}, {3, 125, 1000.5, 7}, {12, 90000, 0.125, 2}};
    // The totals add dwell too. 3725 + 60 + 125 + 90000 = 93910 s, which is 26:05:10. The distance
    // is 100.25 + 1000.5 + 0.125 = 1100.875, and pen downs are 0 + 7 + 2 = 9. Tools 3 and 12 count
    // as the 2 tools; tool 0 does not.
    EXPECT_EQ(EstimatesRows(record), (Rows{{"Dwell Time", "", "01:02:05", ""},
                                           {"Slew Moves", " 100.250", "00:01:00", ""},
                                           {"Tool #3", "1000.500", "00:02:05", "7"},
                                           {"Tool #12", "   0.125", "25:00:00", "2"},
                                           {"", "", "", ""},
                                           {"Totals for 2 tools", "1100.875", "26:05:10", "9"}}));
}

TEST(JobPropertiesTest, WithoutToolsFourRowsEndingInTheTotals)
{
    JobPropertiesRecord none;
    // With no estimates, the slew row still shows zero distance and time, and a blank row still
    // comes before the totals.
    EXPECT_EQ(EstimatesRows(none), (Rows{{"Dwell Time", "", "00:00:00", ""},
                                         {"Slew Moves", "   0.000", "00:00:00", ""},
                                         {"", "", "", ""},
                                         {"Totals for 0 tools", "   0.000", "00:00:00", "0"}}));
    JobPropertiesRecord slewsOnly;
    slewsOnly.estimates = {{0, 5, 2.0, 1}};
    // The slew row's distance, time and pen downs go into the totals even though no tool is
    // counted.
    EXPECT_EQ(EstimatesRows(slewsOnly).back(), (JobPropertiesRow{"Totals for 0 tools", "   2.000", "00:00:05", "1"}));
}

TEST(JobPropertiesTest, TotalDistanceAddsInSinglePrecision)
{
    // 2^24 + 1 is not a float: each addition of 1 to 2^24 is lost in single precision.
    JobPropertiesRecord record;
    record.estimates = {{0, 0, 16777216.0, 0}, {1, 0, 1.0, 0}, {2, 0, 1.0, 0}};
    // A double sum would print 16777218.000. The total is also wider than eight characters and is
    // shown in full.
    EXPECT_EQ(EstimatesRows(record).back()[1], "16777216.000");
}

TEST(JobPropertiesTest, TimesShowWholeHours)
{
    // Hours do not wrap at 24, and they take a third digit at 100.
    const std::pair<int, const char*> cases[] = {
        {0, "00:00:00"}, {59, "00:00:59"}, {3725, "01:02:05"}, {86399, "23:59:59"}, {90000, "25:00:00"},
        {360000, "100:00:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(FormatEstimateTime(seconds), text) << seconds;
}

class FontMetricsTest : public ::testing::Test {
protected:
    // Each request rewrites the project file, which has an XYResolution of 40 by default. The box
    // runs from 0 to 1.5 across and from 0 to 2 up.
    FontMetricsRequest Request(const std::string& character, const char* project = "[HPGL]\nXYResolution=40\n")
    {
        WriteBytes(m_folder / "job.qva", project);
        FontMetricsRequest request;
        request.fontFolder = m_folder.Path();
        request.character = character;
        request.projectFile = m_folder / "job.qva";
        request.xMin = 0, request.xMax = 1.5f, request.yMin = 0, request.yMax = 2;
        return request;
    }
    std::string Export(const FontMetricsRequest& request)
    {
        // The returned text is the refusal message; other reports reach the callback and are kept
        // in m_messages.
        return ExportFontMetrics(request, [this](const std::string& message) { m_messages.push_back(message); });
    }

    TempFolder m_folder;
    std::vector<std::string> m_messages;
};

TEST_F(FontMetricsTest, OneCharactersEntryIsWrittenAndReplacedOthersKept)
{
    ASSERT_EQ(Export(Request("A")), "");
    // The key is the character code 65. At resolution 40, the values read 0, width (1.5 − 0) × 40
    // = 60, 500, xMin 0, xMax 60, yMax 80, yMin 0.
    EXPECT_EQ(ReadBytes(m_folder / "metrics.fm"), "\r\n[Char Metrics]\r\n65 = 0,60,500,0,60,80,0\r\n");
    FontMetricsRequest b = Request("B");
    b.xMin = -0.5f, b.yMin = -1;
    ASSERT_EQ(Export(b), "");
    FontMetricsRequest again = Request("A");
    again.xMax = 1;
    // Exporting A again replaces its entry; with xMax 1, the width and max both become 40.
    ASSERT_EQ(Export(again), "");
    CIniFile file;
    ASSERT_TRUE(file.Load(m_folder / "metrics.fm"));
    EXPECT_EQ(file.GetString("Char Metrics", "65", ""), "0,40,500,0,40,80,0");
    // For B, width (1.5 − (−0.5)) × 40 = 80, xMin −20, xMax 60, yMax 80, yMin −40.
    EXPECT_EQ(file.GetString("Char Metrics", "66", ""), "0,80,500,-20,60,80,-40");
    EXPECT_EQ(file.KeyNames("Char Metrics").size(), 2u);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(FontMetricsTest, OtherSectionsOfTheFileStay)
{
    WriteBytes(m_folder / "metrics.fm", "[Font]\r\nName=Stick\r\n[Char Metrics]\r\n48=0,1,500,0,1,2,0\r\n");
    ASSERT_EQ(Export(Request("A")), "");
    CIniFile file;
    ASSERT_TRUE(file.Load(m_folder / "metrics.fm"));
    EXPECT_EQ(file.GetString("Font", "Name", ""), "Stick");
    // The existing key 48 stays, and 65 is added after it.
    EXPECT_EQ(file.KeyNames("Char Metrics"), (std::vector<std::string>{"48", "65"}));
    EXPECT_EQ(file.GetString("Char Metrics", "65", ""), "0,60,500,0,60,80,0");
}

TEST_F(FontMetricsTest, KeysAndResolutions)
{
    struct Case {
        const char* character;
        const char* project;
        const char* key;
        const char* value;
    };
    // At resolution 1021.5 the values come out as if the resolution were 1021, truncated: 1.5 ×
    // 1021 = 1531.5 shows as 1531, and 2 × 1021 = 2042. A key is the character's code-page byte
    // read as a signed char: é is 0xE9, giving −23, and the euro sign gives −128. A character the
    // code page lacks gives 63, the question mark. For "Ab" only the first character counts, and a
    // project without an [HPGL] section scales everything to 0.
    const Case cases[] = {
        {"A", "[HPGL]\nXYResolution=1021.5\n", "65", "0,1531,500,0,1531,2042,0"},
        {"\xC3\xA9", "[HPGL]\nXYResolution=40\n", "-23", "0,60,500,0,60,80,0"},
        {"\xE2\x82\xAC", "[HPGL]\nXYResolution=40\n", "-128", "0,60,500,0,60,80,0"},  // the euro sign
        {"\xE4\xB8\xAD", "[HPGL]\nXYResolution=40\n", "63", "0,60,500,0,60,80,0"},     // none in the code page
        {"Ab", "[Other]\nXYResolution=40\n", "65", "0,0,500,0,0,0,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.character);
        // Removing the file lets each case start from an empty metrics file.
        std::filesystem::remove(m_folder / "metrics.fm");
        ASSERT_EQ(Export(Request(c.character, c.project)), "");
        CIniFile file;
        ASSERT_TRUE(file.Load(m_folder / "metrics.fm"));
        EXPECT_EQ(file.GetString("Char Metrics", c.key, "none"), c.value);
    }
    FontMetricsRequest missingProject = Request("A");
    missingProject.projectFile = m_folder / "none.qva";
    ASSERT_EQ(Export(missingProject), "");
    CIniFile file;
    ASSERT_TRUE(file.Load(m_folder / "metrics.fm"));
    // A missing project file also scales every value to 0.
    EXPECT_EQ(file.GetString("Char Metrics", "65", ""), "0,0,500,0,0,0,0");
}

TEST_F(FontMetricsTest, AMissingFolderOrCharacterWritesNothing)
{
    FontMetricsRequest noCharacter = Request("");
    // An empty character or an empty folder returns the message and writes no file.
    EXPECT_EQ(Export(noCharacter), "You must specify a font dir AND a character");
    FontMetricsRequest noFolder = Request("A");
    noFolder.fontFolder.clear();
    EXPECT_EQ(Export(noFolder), "You must specify a font dir AND a character");
    EXPECT_FALSE(std::filesystem::exists(m_folder / "metrics.fm"));
}

TEST_F(FontMetricsTest, AMetricsFileThatCannotBeReadIsReportedAndLeftAlone)
{
    std::filesystem::create_directory(m_folder / "metrics.fm");
    // A folder in the file's place still returns an empty text. The failure goes to the callback
    // instead, and the folder is left as it is.
    EXPECT_EQ(Export(Request("A")), "");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_TRUE(m_messages[0].starts_with("Error on file " + (m_folder / "metrics.fm"))) << m_messages[0];
    EXPECT_TRUE(std::filesystem::is_directory(m_folder / "metrics.fm"));
}

}  // namespace
