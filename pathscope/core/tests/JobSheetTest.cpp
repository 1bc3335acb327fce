// The job sheet's page from the printer's metrics and the view's size, and the barcode's text.

#include "DriveMap.h"
#include "JobSheetBarcode.h"
#include "JobSheetPage.h"
#include "TempRegistryHome.h"
#include "Windows1252.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The sheet order differs from the dialog order: 0 is author, 1 and 2 are the drills, 3 is notes,
// 4 is thickness, 5 to 14 are tools 1, 10, 2 to 9, 15 is material and 16 is X,Y.
JobSheetTexts NumberedTexts()
{
    JobSheetTexts texts;
    const char* names[kJobSheetFieldCount] = {"Ann", "D1", "D2", "Keep dry", "3mm", "T1", "T10", "T2", "T3",
                                              "T4",  "T5", "T6", "T7",       "T8",  "T9", "Oak", "600,400"};
    for (int i = 0; i < kJobSheetFieldCount; ++i)
        texts[i] = names[i];
    return texts;
}

TEST(JobSheetPageTest, PreviewBarcodeAndFramesOnCommonPages)
{
    struct Case {
        const char* name;
        PageMetrics page;
        int viewWidth, viewHeight;
        BarcodeSize barcode;
        PageRect preview, barcodeRect;
        int barcodeTextTop;
        std::array<int, 3> frameTops;
    };
    // Take Letter at 600 dpi with a 4:3 view. Six inches is 3600 px across and 2700 down, centred
    // so it runs from (5100 − 3600) / 2 = 750 to 4350, from top 300 (half an inch) to 3000. The
    // barcode sits 10 below at 15, 3010, with a size of 3 × 600 by 1 × 600. Its text starts 10
    // below that, at 3620. The preview keeps the view's ratio in device pixels, so the square view
    // on the 600 by 300 page is 1800 by 1800 px.
    const Case cases[] = {
        // A 4:3 view is six inches wide, centred, half an inch from the top.
        {"Letter600FourByThree", {5100, 6600, 600, 600}, 800, 600, {3.0, 1.0},
         {750, 300, 4350, 3000}, {15, 3010, 15 + 1800, 3010 + 600}, 3620, {4920, 5100, 5130}},
        {"A4At300Wide", {2480, 3508, 300, 300}, 1000, 500, {2.0, 0.5},
         {340, 150, 2140, 1050}, {15, 1060, 615, 1210}, 1220, {2668, 2758, 2773}},
        {"A4At600", {4960, 7016, 600, 600}, 640, 480, {3.0, 1.0},
         {680, 300, 4280, 3000}, {15, 3010, 1815, 3610}, 3620, {5336, 5516, 5546}},
        // A tall view is six inches high and narrower.
        {"Letter300Tall", {2550, 3300, 300, 300}, 300, 900, {3.0, 1.0},
         {975, 150, 1575, 1950}, {15, 1960, 915, 2260}, 2270, {2460, 2550, 2565}},
        // Different resolutions across and down.
        {"Letter600By300", {5100, 3300, 600, 300}, 400, 400, {2.0, 0.5},
         {1650, 150, 3450, 1950}, {15, 1960, 1215, 2110}, 2120, {2460, 2550, 2565}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JobSheetLayout layout =
            LayOutJobSheet(c.page, c.viewWidth, c.viewHeight, c.barcode, "/dnc/part.trj", NumberedTexts());
        EXPECT_EQ(layout.preview, c.preview);
        EXPECT_EQ(layout.barcode, c.barcodeRect);
        EXPECT_EQ(layout.barcodeText, (PageRect{10, c.barcodeTextTop, c.page.horzRes, c.page.vertRes}));
        // The font barcode starts 10 below the preview and keeps 10 pixels from each side; its
        // height is the preview's top margin.
        EXPECT_EQ(layout.fontBarcode, (PageRect{10, c.preview.bottom + 10, c.page.horzRes - 10, c.page.vertRes}));
        EXPECT_EQ(layout.fontBarcodeHeight, c.preview.top);
        // The frames sit at page height minus 2.5 inches (5100 = 6600 − 1500), and then 0.3 inch
        // above and 0.05 inch below that, using the vertical resolution.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(layout.frames[i], (PageRect{0, c.frameTops[i], c.page.horzRes, c.page.vertRes})) << i;
    }
}

TEST(JobSheetPageTest, TenRowsAtTheFootWithTheirTexts)
{
    const PageMetrics page{2480, 3508, 300, 300};
    const JobSheetLayout layout = LayOutJobSheet(page, 800, 600, {}, "/dnc/sub/part.trj", NumberedTexts());
    // At 300 dpi, rows in a group are 60 pixels apart, and groups are 120 apart. Labels are
    // right-aligned before ": ", and the full job path heads the list.
    const std::pair<int, const char*> expected[10] = {
        {2683, "/dnc/sub/part.trj"},
        {2788, "   Material: Oak"},
        {2848, "  Thickness: 3mm"},
        {2908, "        X,Y: 600,400"},
        {3028, "     Tool 1: T1                Tool 5: T5                Tool  9: T9             "},
        {3088, "     Tool 2: T2                Tool 6: T6                Tool 10: T10            "},
        {3148, "     Tool 3: T3                Tool 7: T7                Drill 1: D1             "},
        {3208, "     Tool 4: T4                Tool 8: T8                Drill 2: D2             "},
        {3328, "     Author: Ann"},
        {3388, "      Notes: Keep dry"},
    };
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(layout.rows[i].rect, (PageRect{10, expected[i].first, 2470, 3508})) << i;
        EXPECT_EQ(layout.rows[i].text, expected[i].second) << i;
    }
    // A text longer than its column is not cut.
    JobSheetTexts texts = NumberedTexts();
    texts[kTool1] = "1/4in Downcut Spiral";
    // A longer value pushes the later columns to the right instead of being cut.
    EXPECT_EQ(LayOutJobSheet(page, 800, 600, {}, "", texts).rows[4].text,
              "     Tool 1: 1/4in Downcut Spiral   Tool 5: T5                Tool  9: T9             ");
}

TEST(JobSheetPageTest, AViewOfNoSizeLeavesAnEmptyPreviewAndThePageStillLaidOut)
{
    const JobSheetLayout layout = LayOutJobSheet({2480, 3508, 300, 300}, 0, 0, {}, "", NumberedTexts());
    // A zero-sized view collapses the preview to a point at the page's middle, half an inch down.
    // The default BarcodeSize lays out as 900 by 300 pixels, 3 by 1 inches at 300 dpi, placed 10
    // below that point.
    EXPECT_EQ(layout.preview, (PageRect{1240, 150, 1240, 150}));
    EXPECT_EQ(layout.barcode, (PageRect{15, 160, 915, 460}));
}

TEST(JobSheetPageTest, ALongPathIsShortenedInTheMiddleToFitTheLine)
{
    // Fixed pitch, ten units a character (UTF-8 continuation bytes take no room).
    const auto measure = [](const std::string& text) {
        // Only bytes that do not start with the bits 10 are counted, so each UTF-8 character costs
        // 10 units whatever its length.
        return 10 * static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
                   return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
               }));
    };
    const std::string longFolders = "/home/operator/jobs/customer-with-a-long-name/2026/december/panels/";
    struct Case {
        std::string text;
        int width;
        bool keepsFileName;
    };
    // The last three cases check two things: that cutting never splits a multi-byte character, and
    // that a file name wider than the line, or a name without folders, may itself be cut.
    const Case cases[] = {
        {"/jobs/PART.NC", 1000, true},
        {longFolders + "PART-0042.NC", 400, true},
        {longFolders + "PART-0042.NC", 200, true},
        {"/home/op/K\xC3\xBChler \xC2\xBD/Gr\xC3\xB6\xC3\x9F" "e/\xC3\xBC\xC3\xBC\xC3\xBC.nc", 150, true},
        {longFolders + "a-file-name-longer-than-the-line-itself.nc", 200, false},
        {"no-folders-at-all-in-this-rather-long-name.nc", 200, false},
    };
    for (const Case& c : cases) {
        const std::string shown = ShortenedInTheMiddle(c.text, c.width, measure);
        EXPECT_LE(measure(shown), c.width) << shown;
        EXPECT_TRUE(IsValidUtf8(shown)) << shown;
        if (measure(c.text) <= c.width) {
            EXPECT_EQ(shown, c.text);
            continue;
        }
        // What is left is the text's own start and end around one "...", and it takes the whole line.
        const std::size_t dots = shown.find("...");
        ASSERT_NE(dots, std::string::npos) << shown;
        const std::string head = shown.substr(0, dots), tail = shown.substr(dots + 3);
        EXPECT_EQ(c.text.compare(0, head.size(), head), 0) << shown;
        EXPECT_EQ(c.text.compare(c.text.size() - tail.size(), tail.size(), tail), 0) << shown;
        // The shortened text fills the line to within two characters of its width.
        EXPECT_GT(measure(shown), c.width - 20) << shown;
        const std::string name = c.text.substr(c.text.rfind('/') + 1);
        if (c.keepsFileName) {
            EXPECT_EQ(shown.compare(shown.size() - name.size(), name.size(), name), 0) << shown;
        }
    }
}

TEST(JobSheetPageTest, TheDialogsTextsLandInTheirSheetFields)
{
    // Material type, X,Y, thickness, tools 1 to 10, drills, author, notes: each names its own field.
    const std::array<std::string, kJobSheetFieldCount> dialog = {
        "Oak", "600,400", "3mm", "T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8", "T9", "T10", "D1", "D2",
        "Ann", "Keep dry"};
    // The dialog's order is turned into the sheet order that NumberedTexts builds.
    EXPECT_EQ(JobSheetTextsFromJobInformation(dialog), NumberedTexts());
}

TEST(JobSheetPageTest, BarcodeSizesReadAsAtofReadsThem)
{
    // Leading blanks are skipped, trailing text is ignored, and no number at all reads as 0.
    EXPECT_DOUBLE_EQ(InchesFromText("3.0"), 3.0);
    EXPECT_DOUBLE_EQ(InchesFromText(" 2.5in"), 2.5);
    EXPECT_DOUBLE_EQ(InchesFromText("wide"), 0.0);
}

TEST(JobSheetPageTest, StoredBarcodeSizesOutOfRangeReadAsTheDefault)
{
    struct Case {
        const char* width;
        const char* height;
        double widthInches, heightInches;
    };
    // Sizes from 0.001 up to 100 are kept. Zero, negatives, non-numbers, NaN, infinity and sizes
    // above 100 all give the 3 by 1 inch default.
    const Case cases[] = {
        {"2.5", "0.75", 2.5, 0.75},
        {"0.001", "100", 0.001, 100},
        {"0", "-1", 3.0, 1.0},          // what the dialog refuses
        {"wide", "", 3.0, 1.0},         // no number
        {"1e300", "101", 3.0, 1.0},     // larger than any page: its device pixels would not fit an int
        {"nan", "inf", 3.0, 1.0},
    };
    for (const Case& c : cases) {
        const BarcodeSize size = StoredBarcodeSize(c.width, c.height);
        EXPECT_DOUBLE_EQ(size.widthInches, c.widthInches) << c.width;
        EXPECT_DOUBLE_EQ(size.heightInches, c.heightInches) << c.height;
    }
}

TEST(JobSheetBarcodeTest, TheJobNamedRelativeToTheDncFolder)
{
    struct Case {
        const char* job;
        const char* dnc;
        const char* text;
    };
    // A path inside the DNC folder is named relative to it, and a trailing slash on the folder
    // changes nothing. Any other path gives only its file name. The folder match is
    // whole-component and case-sensitive. Letters are upper-cased, and Windows-1252 bytes that are
    // not valid UTF-8 come out as UTF-8.
    const Case cases[] = {
        {"/home/op/dnc/sub/part.trj", "/home/op/dnc", "SUB/PART.TRJ"},
        {"/home/op/dnc/sub/part.trj", "/home/op/dnc/", "SUB/PART.TRJ"},
        {"/home/op/dnc/Part 7.trj", "/home/op/dnc", "PART 7.TRJ"},
        {"/srv/jobs/my part.nc", "/home/op/dnc", "MY PART.NC"},
        // Not inside: a longer folder name, another letter case, the folder itself, no folder at all.
        {"/dnc2/x.trj", "/dnc", "X.TRJ"},
        {"/Jobs/a.trj", "/jobs", "A.TRJ"},
        {"/dnc", "/dnc", "DNC"},
        {"/dnc/a.trj", "", "A.TRJ"},
        {"/anything/a.trj", "/", "ANYTHING/A.TRJ"},
        // Every letter of Latin-1 in its capital; sharp s, micro sign and y with diaeresis (no Latin-1 capital), the
        // division sign and letters beyond Latin-1 stay.
        {"/dnc/caf\xC3\xA9 \xC3\xBC.nc", "/dnc", "CAF\xC3\x89 \xC3\x9C.NC"},
        {"/dnc/\xC3\xA0\xC3\xB6\xC3\xBE\xC3\xB7\xC3\x9F\xC2\xB5\xC3\xBF.nc", "/dnc",
         "\xC3\x80\xC3\x96\xC3\x9E\xC3\xB7\xC3\x9F\xC2\xB5\xC3\xBF.NC"},
        {"/dnc/\xC5\x82\xCF\x89.nc", "/dnc", "\xC5\x82\xCF\x89.NC"},
        // A name in Windows-1252 bytes (no UTF-8) is read as such.
        {"/dnc/caf\xE9.nc", "/dnc", "CAF\xC3\x89.NC"},
        {"part.trj", "/dnc", "PART.TRJ"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BarcodeText(c.job, c.dnc), c.text) << c.job << " in " << c.dnc;
}

TEST(JobSheetBarcodeTest, AWindowsFormDncFolderGoesThroughTheDriveMap)
{
    TempRegistryHome home;
    // The drive map turns C: into its folder, backslashes become slashes, and a trailing separator
    // is kept. A drive without a mapping gives an empty folder, and a POSIX path is left as it is.
    ASSERT_TRUE(platform::DriveMap().SetFolder('C', "/srv/windows-c"));
    EXPECT_EQ(LocalDncFolder("C:\\DNC\\"), "/srv/windows-c/DNC/");
    EXPECT_EQ(BarcodeText("/srv/windows-c/DNC/Sub/part.trj", LocalDncFolder("C:\\DNC")), "SUB/PART.TRJ");
    EXPECT_EQ(LocalDncFolder("E:\\DNC"), "") << "a drive the map lacks";
    EXPECT_EQ(LocalDncFolder("/home/op/dnc"), "/home/op/dnc");
}

TEST(JobSheetBarcodeTest, TheFontFormPutsTheNameBetweenAsterisksWithBlanksAsUnderscores)
{
    // Blanks become underscores and the text is wrapped in asterisks, so even an empty name gives
    // "**".
    EXPECT_EQ(FontBarcodeText("MY PART 2.TRJ"), "*MY_PART_2.TRJ*");
    EXPECT_EQ(FontBarcodeText(""), "**");
}

}  // namespace
