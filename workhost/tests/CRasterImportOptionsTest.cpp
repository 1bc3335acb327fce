// The raster import options: the extension list checked piece by piece, the rubber stamp and blank-line checks
// in order, the enable rules, and the write of the project file and the registry list.

#include "CRasterImportOptions.h"

#include "CIniFile.h"
#include "CJobFileTypes.h"
#include "FileBytes.h"
#include "TempFolder.h"

#include <Registry.h>

#include <gtest/gtest.h>

namespace {

// Each test starts with the registry extension list set to bmp and the file types loaded from the
// project path; Options builds a fresh CRasterImportOptions whose callback counts its calls in
// deletions.
class RasterImportOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry value is shared between tests, so it is reset here to keep a list stored by
        // an earlier test from leaking in.
        platform::RegSetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", "RasterExtension", "bmp");
        fileTypes.Load(project);
    }

    CRasterImportOptions Options() { return CRasterImportOptions(project, fileTypes, [this] { ++deletions; }); }

    // Requires Load to succeed with an empty notice before any test edits the controls.
    RasterImportControls Loaded()
    {
        RasterImportControls controls;
        std::string notice;
        EXPECT_TRUE(Options().Load(controls, notice));
        EXPECT_EQ(notice, "");
        return controls;
    }

    static std::string StoredExtensions()
    {
        // "missing" marks an absent value, so it cannot be mistaken for a stored list.
        return platform::RegGetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", "RasterExtension")
            .value_or("missing");
    }

    TempFolder folder;
    std::string project = folder / "job.qva";
    CJobFileTypes fileTypes;
    int deletions = 0;
};

TEST_F(RasterImportOptionsTest, ExtensionsMustEachBeASupportedOne)
{
    // Case is ignored, runs of spaces separate entries, and an empty or blank list passes.
    for (const char* text : {"BMP  jpg", "bmp jpg tif ico gif png wmf emf", "", "  png  "})
        EXPECT_TRUE(CRasterImportOptions::ExtensionsSupported(text)) << text;
    // Partial names, other words, commas and tabs are refused; each entry must equal a whole
    // supported name.
    for (const char* text : {"jpeg", "mp", "g", "if", "bmp,jpg", "bmp jp", "bmp\tjpg"})
        EXPECT_FALSE(CRasterImportOptions::ExtensionsSupported(text)) << text;
}

TEST_F(RasterImportOptionsTest, OkChecksInOrderAndARefusedValueWritesNothing)
{
    // DefBaseWidth=0 makes Accept skip the split checks, which is why the second case accepts a
    // split pixel of -5.
    const std::string original = "[RubberStamp]\nIsON=1\nDefProfileON=1\nDefBaseWidth=0\n";
    struct Case {
        const char* name;
        void (*change)(RasterImportControls&);
        std::string message;  // empty: accepted
    };
    // Each case edits freshly loaded controls; an empty message means Accept must succeed. "power
    // 100" passes because 39 is below the width of 40 and 100 is inside the inclusive range, while
    // the blank-line case fails because the loaded maximum is 0.
    const Case cases[] = {
        {"jpeg", [](RasterImportControls& c) { c.extensions = "jpeg"; },
         "Unsupported raster extension.Supported extensions are\nbmp jpg tif ico gif png wmf emf."},
        {"base width 0 skips the split checks", [](RasterImportControls& c) { c.defSplitPixel = -5; }, ""},
        {"base width above 10000", [](RasterImportControls& c) { c.defBaseWidth = 10001; },
         "Please specify a valid base width for the default profile."},
        {"split pixel equal to the base width",
         [](RasterImportControls& c) { c.defBaseWidth = 40; c.defSplitPixel = 40; },
         "Please specify a valid split pixel.\nSplit pixel should be less than base width."},
        {"power 101", [](RasterImportControls& c) { c.defBaseWidth = 40; c.defSplitPixel = 20; c.defSplitPower = 101; },
         "Value of split power should be between 0 and 100."},
        {"power 100", [](RasterImportControls& c) { c.defBaseWidth = 40; c.defSplitPixel = 39; c.defSplitPower = 100; },
         ""},
        {"profile off skips its checks", [](RasterImportControls& c) { c.defProfileOn = false; c.defBaseWidth = -1; },
         ""},
        {"skipping blank lines with maximum 0", [](RasterImportControls& c) { c.skipBlankLines = true; },
         "Maximum number of blank lines to keep should be greater than 0."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // File, registry and counter are restored before every case, so a case that was accepted
        // and wrote cannot change the next one.
        WriteBytes(project, original);
        platform::RegSetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", "RasterExtension", "bmp");
        deletions = 0;
        RasterImportControls controls = Loaded();
        c.change(controls);
        const ImportOptionsOutcome outcome = Options().Accept(controls);
        EXPECT_EQ(outcome.accepted, c.message.empty());
        EXPECT_EQ(outcome.message, c.message);
        // A refused case must leave the project file byte for byte, the registry list and the
        // callback count as they were.
        if (!c.message.empty()) {
            EXPECT_EQ(ReadBytes(project), original);
            EXPECT_EQ(StoredExtensions(), "bmp");
            EXPECT_EQ(deletions, 0);
        }
    }
}

TEST_F(RasterImportOptionsTest, OkWritesEveryKeyTheExtensionsAsTypedAndReloadsTheFileTypes)
{
    // DoBox=5 loads as true and is written back as 1; the CADImporter key is not one the controls
    // edit and must survive the write.
    WriteBytes(project, "[RasterParams]\nDoBox=5\nRS_Mode=2\n[CADImporter]\nInvertY=1\n");
    RasterImportControls controls = Loaded();
    EXPECT_TRUE(controls.doBox);
    EXPECT_EQ(controls.rsMode, 2);
    // png is unknown while only bmp is listed; after Accept the list is stored with its case as
    // typed, and the reload makes png a raster type.
    EXPECT_EQ(fileTypes.GetFileType("png"), JobFileUnknown);
    controls.extensions = "bmp PNG";
    ASSERT_TRUE(Options().Accept(controls).accepted);

    EXPECT_EQ(StoredExtensions(), "bmp PNG");
    EXPECT_EQ(fileTypes.GetFileType("png"), JobFileRaster);
    EXPECT_EQ(deletions, 1);
    CIniFile ini;
    ASSERT_TRUE(ini.Load(project));
    for (const char* key : {"DefProfileON", "IsON", "DefBaseWidth", "DefSplitPixel", "DefSplitPower"})
        EXPECT_NE(ini.GetString("RubberStamp", key, "missing"), "missing") << key;
    for (const char* key : {"SkipBlankLines", "MaxBlankLines", "PICT_UL"})
        EXPECT_NE(ini.GetString("RasterParams", key, "missing"), "missing") << key;
    EXPECT_EQ(ini.GetInt("RasterParams", "DoBox", 0), 1);
    EXPECT_EQ(ini.GetInt("RasterParams", "RS_Mode", 0), 2);
    EXPECT_EQ(ini.GetInt("CADImporter", "InvertY", 0), 1);
}

TEST_F(RasterImportOptionsTest, EnablesFollowTheState)
{
    RasterImportControls c;
    // The first flag follows skipBlankLines, the next two follow rubberStampOn, and the last needs
    // both rubberStampOn and defProfileOn.
    EXPECT_EQ(CRasterImportOptions::Enables(c), (RasterImportEnables{false, false, false, false}));
    c.skipBlankLines = true;
    c.defProfileOn = true;
    EXPECT_EQ(CRasterImportOptions::Enables(c), (RasterImportEnables{true, false, false, false}));
    c.rubberStampOn = true;
    EXPECT_EQ(CRasterImportOptions::Enables(c), (RasterImportEnables{true, true, true, true}));
    c.defProfileOn = false;
    EXPECT_EQ(CRasterImportOptions::Enables(c), (RasterImportEnables{true, true, true, false}));
}

TEST_F(RasterImportOptionsTest, AProjectFileThatCannotBeReadIsRefusedAndNothingWritten)
{
    // A directory where the project file should be makes reading fail; the message carries the
    // path and the system error text, and neither the registry nor the callback is touched.
    std::filesystem::create_directory(project);
    RasterImportControls controls;
    controls.extensions = "png";
    const ImportOptionsOutcome outcome = Options().Accept(controls);
    EXPECT_FALSE(outcome.accepted);
    EXPECT_EQ(outcome.message, "Error on file " + project + ": Is a directory");
    EXPECT_EQ(StoredExtensions(), "bmp");
    EXPECT_EQ(deletions, 0);
}

}  // namespace
