// The CAD import options: OptimizeSlew's bits both ways, the enable rules, OK's checks in order, and the write
// that keeps the rest of the project file and empties the converted jobs.

#include "CCadImportOptions.h"

#include "CIniFile.h"
#include "FileBytes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Options() builds a fresh CCadImportOptions over the same project path for each call. Its
// callback only counts how often converted files would be deleted.
class CadImportOptionsTest : public ::testing::Test {
protected:
    CCadImportOptions Options() { return CCadImportOptions(project, [this] { ++deletions; }); }

    // A failed Load is recorded as a non-fatal failure, and the controls are returned either way.
    CadImportControls Loaded()
    {
        CadImportControls controls;
        EXPECT_TRUE(Options().Load(controls));
        return controls;
    }

    TempFolder folder;
    // The file is not created here. A test that writes nothing sees a missing project file.
    std::string project = folder / "job.qva";
    int deletions = 0;
};

TEST_F(CadImportOptionsTest, OptimizeSlewValuesReadIntoTheControlsAreWrittenBackUnchanged)
{
    // Each value goes from the file into the controls and back. Values such as 10 and 13 must come
    // back exactly as written, not only combinations the checkboxes show.
    for (int bits : {0, 2, 3, 4, 5, 10, 13}) {
        SCOPED_TRACE(bits);
        WriteBytes(project, "[CADImporter]\nOptimizeSlew=" + std::to_string(bits) + "\n");
        const CadImportControls controls = Loaded();
        // Any nonzero value ticks Optimize Slew.
        EXPECT_EQ(controls.optimizeSlew, bits != 0);
        ASSERT_TRUE(Options().Accept(controls).accepted);
        CIniFile ini;
        ASSERT_TRUE(ini.Load(project));
        EXPECT_EQ(ini.GetInt("CADImporter", "OptimizeSlew", -1), bits);
    }
}

TEST_F(CadImportOptionsTest, OptimizeSlewBitsSelectTheControls)
{
    struct Case {
        int bits;
        bool shortest, horizontal, bidirectional;
    };
    // Read together, the cases tie 1 to shortest distance, 2 to horizontal and 8 to bidirectional,
    // on top of 4. For example, 12 gives bidirectional only, and OptimizeSlewBits turns it back
    // into 12.
    for (const Case& c : {Case{3, true, true, false}, Case{2, false, true, false}, Case{5, true, false, false},
                          Case{4, false, false, false}, Case{12, false, false, true}}) {
        SCOPED_TRACE(c.bits);
        CadImportControls controls;
        CCadImportOptions::SetOptimizeSlew(controls, c.bits);
        EXPECT_TRUE(controls.optimizeSlew);
        EXPECT_EQ(controls.shortestDistance, c.shortest);
        EXPECT_EQ(controls.horizontal, c.horizontal);
        EXPECT_EQ(controls.bidirectional, c.bidirectional);
        EXPECT_EQ(CCadImportOptions::OptimizeSlewBits(controls), c.bits);
    }
}

TEST_F(CadImportOptionsTest, LinkingOrCuttingInsideForcesOptimizeSlewOnUntilBothAreCleared)
{
    CadImportControls controls;
    // The loop sets one of the two options at a time through a pointer to member.
    for (auto option : {&CadImportControls::linkContours, &CadImportControls::embeddContours}) {
        controls = CadImportControls();
        controls.*option = true;
        controls = CCadImportOptions::ApplyRules(controls);
        EXPECT_TRUE(controls.optimizeSlew);
        EXPECT_FALSE(CCadImportOptions::Enables(controls).optimizeSlew);
        EXPECT_TRUE(CCadImportOptions::Enables(controls).slewMethod);
    }
    // Clearing both options releases the lock on the box but does not untick it.
    controls.linkContours = controls.embeddContours = false;
    controls = CCadImportOptions::ApplyRules(controls);
    EXPECT_TRUE(controls.optimizeSlew) << "clearing both leaves the box as it was";
    EXPECT_TRUE(CCadImportOptions::Enables(controls).optimizeSlew);
}

TEST_F(CadImportOptionsTest, EnablesFollowTheState)
{
    struct Case {
        const char* name;
        CadImportControls controls;
        CadImportEnables expected;
    };
    CadImportControls off;
    CadImportControls linked;
    linked.linkContours = true;
    linked.optimizeSlew = true;
    CadImportControls shortest;
    shortest.optimizeSlew = shortest.shortestDistance = true;
    CadImportControls linear;
    linear.optimizeSlew = true;
    // Each expected CadImportEnables is written in its member order; EXPECT_EQ compares all four
    // flags.
    for (const Case& c : {Case{"off", off, {false, true, false, false}},
                          Case{"linked", linked, {true, false, true, true}},
                          Case{"shortest distance", shortest, {false, true, true, false}},
                          Case{"linear scans", linear, {false, true, true, true}}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CCadImportOptions::Enables(c.controls), c.expected);
    }
}

TEST_F(CadImportOptionsTest, OkChecksInOrderAndARefusedValueWritesNothing)
{
    const std::string original = "[Machine_Settings]\nYHigh=0\n[CADImporter]\nInvertY=0\n";
    struct Case {
        const char* name;
        void (*change)(CadImportControls&);
        std::string message;  // empty: accepted
    };
    // The cases are listed in the order OK checks them. YHigh=0 counts as no table size, so
    // InvertY is refused, while a tolerance of 0 and a zero width with shortest distance are
    // accepted.
    const Case cases[] = {
        {"invert Y without a table size", [](CadImportControls& c) { c.invertY = true; },
         "To invert Y axis,valid table size should be specified in the project file."},
        {"negative tolerance", [](CadImportControls& c) { c.linkContours = true; c.linkTolerance = -1; },
         "Please specify a valid link tolerance."},
        {"tolerance 0", [](CadImportControls& c) { c.linkContours = true; c.linkTolerance = 0; }, ""},
        {"linear scans of width 0", [](CadImportControls& c) { c.optimizeSlew = true; c.slewScanWidth = 0; },
         "Please specify a valid scan width."},
        {"shortest distance of width 0",
         [](CadImportControls& c) { c.optimizeSlew = c.shortestDistance = true; c.slewScanWidth = 0; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is rewritten for each case, so an accepted case's write does not reach the next
        // one.
        WriteBytes(project, original);
        deletions = 0;
        CadImportControls controls = Loaded();
        c.change(controls);
        const ImportOptionsOutcome outcome = Options().Accept(controls);
        EXPECT_EQ(outcome.accepted, c.message.empty());
        EXPECT_EQ(outcome.message, c.message);
        if (!c.message.empty()) {
            // A refused value leaves the file byte for byte as it was and never calls the deletion
            // callback.
            EXPECT_EQ(ReadBytes(project), original);
            EXPECT_EQ(deletions, 0);
        }
    }
}

TEST_F(CadImportOptionsTest, InvertYIsAcceptedWithATableSize)
{
    WriteBytes(project, "[Machine_Settings]\nYHigh=600\n");
    CadImportControls controls = Loaded();
    controls.invertY = true;
    EXPECT_TRUE(Options().Accept(controls).accepted);
    CIniFile ini;
    ASSERT_TRUE(ini.Load(project));
    EXPECT_EQ(ini.GetInt("CADImporter", "InvertY", 0), 1);
}

TEST_F(CadImportOptionsTest, OkWithoutAChangeWritesEveryKeyKeepsTheRestAndDeletesConvertedFiles)
{
    // The HPGL and Other sections and the extra key IgnoreCommands must survive. The file has no
    // SlewScanWidth, so the expected 5.0 is the default written back.
    WriteBytes(project, "[HPGL]\nPen1=7\n[CADImporter]\nIgnoreCommands=PW\nLinkTolerance=0.5\n[Other]\nA=b\n");
    ASSERT_TRUE(Options().Accept(Loaded()).accepted);
    // An accepted OK calls the deletion callback exactly once.
    EXPECT_EQ(deletions, 1);
    CIniFile ini;
    ASSERT_TRUE(ini.Load(project));
    for (const char* key : {"InvertY", "LinkContours", "LinkTolerance", "EmbeddContours", "SlewScanWidth",
                            "OptimizeSlew"})
        EXPECT_NE(ini.GetString("CADImporter", key, "missing"), "missing") << key;
    EXPECT_DOUBLE_EQ(ini.GetDouble("CADImporter", "LinkTolerance", 0), 0.5);
    EXPECT_DOUBLE_EQ(ini.GetDouble("CADImporter", "SlewScanWidth", 0), 5.0);
    EXPECT_EQ(ini.GetString("CADImporter", "IgnoreCommands", ""), "PW");
    EXPECT_EQ(ini.GetInt("HPGL", "Pen1", 0), 7);
    EXPECT_EQ(ini.GetString("Other", "A", ""), "b");
}

TEST_F(CadImportOptionsTest, AMissingProjectFileStartsFromDefaults)
{
    const CadImportControls controls = Loaded();
    // A missing file loads as default controls, and Accept then creates the file.
    EXPECT_EQ(controls, CadImportControls());
    EXPECT_TRUE(Options().Accept(controls).accepted);
    EXPECT_TRUE(std::filesystem::exists(project));
}

TEST_F(CadImportOptionsTest, AProjectFileThatCannotBeReadIsRefusedAndNotWritten)
{
    // A directory at the project path exists but cannot be read. Load fails with the system's
    // error text, and Accept repeats it without writing or deleting anything.
    std::filesystem::create_directory(project);  // exists, but reading it fails
    CCadImportOptions options = Options();
    CadImportControls controls;
    EXPECT_FALSE(options.Load(controls));
    EXPECT_EQ(options.ErrorText(), "Error on file " + project + ": Is a directory");
    const ImportOptionsOutcome outcome = options.Accept(controls);
    EXPECT_FALSE(outcome.accepted);
    EXPECT_EQ(outcome.message, "Error on file " + project + ": Is a directory");
    EXPECT_TRUE(std::filesystem::is_directory(project));
    EXPECT_EQ(deletions, 0);
}

}  // namespace
