// Statistics of tiny jobs worked out by hand, and the drills with a drill definition file.
//
// The defaults: cuts at 3 in/s, slews at 10 in/s, 12 in/s² to reach the speed and to stop. A move of d at v
// takes d/v + v/a when d ≥ v²/a, else 2√(d/a). So a slew of 100 takes 10 + 0.833 = 10.8 s (11), a cut of 30 at
// the default speed 10 + 0.25 = 10.25 s (10), a cut of 10 3.58 s.

#include "DrillDefinitionFile.h"
#include "MorphelTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct ToolFigures {
    int tool;
    double distance;
    double seconds;
    int penDowns;
};

struct StatisticsCase {
    const char* name;
    int fileType;
    std::string project;
    std::string job;
    double slewDistance;
    double slewSeconds;
    std::vector<ToolFigures> tools;  // in the order of first use
    double dwell;
};

TEST(MorphelStatisticsTest, TinyJobsWorkedByHand)
{
    const std::string pens = "[Hpgl]\nPen1=1\nPen2=2\nPen3=3\n";
    const std::vector<StatisticsCase> cases = {
        {"Defaults", 1, "", "M90\nG00 X100\nG01 X130\nM02\n", 100, 11, {{1, 30, 10, 1}}, 0},
        {"FeedPerMinute", 1, "", "M90\nG00 X100\nG01 X130 F120\nM02\n", 100, 11, {{1, 30, 15, 1}}, 0},
        {"FeedPerSecond", 1, "[CNC]\nInchesPerSecond=1\n", "M90\nG01 X30 F6\nM02\n", 0, 0, {{1, 30, 6, 1}}, 0},
        {"EstimatingKeysWithoutRamps", 1,
         "[JobEstimating]\nDefaultCutSpeed=6\nDefaultSlewSpeed=20\nAccel=0\n", "M90\nG00 X100\nG01 X130\nM02\n", 100,
         5, {{1, 30, 5, 1}}, 0},
        // Millimetres: 254 mm/s slews, 76.2 mm/s cuts, 304.8 mm/s²: 1000/254 + 254/304.8 = 4.77 s, 300/76.2 + 0.25.
        {"Metric", 1, "[JobEstimating]\nJobIsMetric=1\n", "M90\nG00 X1000\nG01 X1300\nM02\n", 1000, 5,
         {{1, 300, 4, 1}}, 0},
        // A move too short to reach the speed: 2√(0.5/12) = 0.41 s each way.
        {"ShortMovesNeverReachTheirSpeed", 1, "", "M90\nG00 X0.5\nG00 X0\nG00 X0.5\nM02\n", 1.5, 1, {}, 0},
        // 17 s to change to tool 2, 3 s for the spindle, 10.25 s to cut; the delay counts as dwell.
        {"ToolChangeSpindleAndDwell", 1, "", "M90\nG00 X0 T2\nG97 S1000\nG04 F2.5\nG01 X30\nM02\n", 0, 0,
         {{2, 30, 30, 1}}, 2.5},
        {"AuxiliaryDeviceSwitchedOn", 1, "[CNC]\nMCodeCount=1\nMCode00=0800510\n", "M90\nM08\nG01 X30\nM02\n", 0, 0,
         {{1, 30, 11, 1}}, 0},
        {"PeckDrillsArePenDowns", 1, "", "M90\nG00 X3 Y4\nG83 R0.5 Z-1 D0.2\nG00 X6 Y8\nG83 R0.5 Z-1 D0.2\nM02\n",
         10, 3, {{1, 3, 2, 2}}, 0},
        // Tools 2 and 3: 17 s each to change to, then a cut of 10 (10210 plot units) of 3.58 s.
        {"HpglToolsInTheOrderOfFirstUse", 2, pens, "IN;SP3;PU0,0;PD10210,0;PU;SP2;PD10210,10210;PU;SP0;", 0, 0,
         {{3, 10, 21, 1}, {2, 10, 21, 1}}, 0},
        {"TarvoDelaysAreDwell", 3, "",
         "start_plot\n3 tool_change\n1 PD\n0 10 AC\n1 PU\n1 tool_change\n1 PD\n10 10 AC\n1 PU\n500 delay\nend_plot\n",
         0, 0, {{3, 10, 21, 1}, {1, 10, 21, 1}}, 0.5},
    };
    for (const StatisticsCase& c : cases) {
        TempFolder folder;
        const std::string project = c.project.empty() ? "" : folder.Write("p.qva", c.project);
        Session session(c.fileType, project);
        FeedWhole(session.handle, c.job);
        EXPECT_NEAR(session.Info(1, 0), c.slewDistance, 1e-9) << c.name;
        EXPECT_EQ(session.Info(2, 0), c.slewSeconds) << c.name;
        EXPECT_EQ(session.Info(3, 0), 0.0) << c.name;
        ASSERT_EQ(session.Info(24, 0), static_cast<double>(c.tools.size())) << c.name;
        for (std::size_t i = 0; i < c.tools.size(); ++i) {
            const ToolFigures& t = c.tools[i];
            EXPECT_EQ(session.Info(24, static_cast<double>(i + 1)), t.tool) << c.name;
            EXPECT_NEAR(session.Info(1, t.tool), t.distance, 1e-9) << c.name << " tool " << t.tool;
            EXPECT_EQ(session.Info(2, t.tool), t.seconds) << c.name << " tool " << t.tool;
            EXPECT_EQ(session.Info(3, t.tool), t.penDowns) << c.name << " tool " << t.tool;
        }
        EXPECT_EQ(session.Info(24, static_cast<double>(c.tools.size() + 1)), 0.0) << c.name;
        EXPECT_DOUBLE_EQ(session.Info(0x24), c.dwell) << c.name;
    }
}

TEST(MorphelStatisticsTest, DrillFileGivesTheUnitsOtherDrillsAndTheUnit)
{
    TempFolder folder;
    const std::string drills = folder.Write(
        "gang.dat", "[DRILLS]\nNum_Drills=3\nDrill1_X=0\nDrill1_Y=0\nDrill1_Diameter=0.5\nDrill2_X=1\nDrill2_Y=0\n"
                    "Drill2_Diameter=0.25\nDrill3_X=2\nDrill3_Y=0.5\nDrill3_Diameter=0.75\n");
    // Drill 2 is a gap, drill 4 is not a number, drill 1001 is beyond a unit: drills 1 and 3 remain.
    const std::string gaps = folder.Write(
        "gaps.dat", "[DRILLS]\nNum_Drills=2000\nDrill1_X=0\nDrill1_Y=0\nDrill1_Diameter=0.5\nDrill3_X=2\nDrill3_Y=0.5\n"
                    "Drill3_Diameter=0.75\nDrill4_X=1e999\nDrill4_Diameter=1\nDrill1001_X=5\nDrill1001_Diameter=1\n");
    const std::string noReference =
        folder.Write("noref.dat", "[DRILLS]\nNum_Drills=2\nDrill2_X=1\nDrill2_Y=0\nDrill2_Diameter=0.5\n");
    std::string padded = "[DRILLS]\nNum_Drills=1\nDrill1_X=0\nDrill1_Y=0\nDrill1_Diameter=0.5\n[PADDING]\n";
    while (padded.size() <= DrillDefinitionFile::kMaxBytes)
        padded += "k=" + std::string(100, 'x') + "\n";
    const std::string tooLarge = folder.Write("large.dat", padded);
    const std::string toolDefault = "16 (1.000000 1.000000) z0.500000..-1.000000 d0.250000 n1";
    const std::string job = "M90\nG00 X1 Y1\nG83 R0.5 Z-1 D0.2\nM02\n";
    struct Case {
        std::string project;
        std::vector<std::string> drills;
    };
    const std::vector<Case> cases = {
        {"", {"16 (1.000000 1.000000) z0.500000..-1.000000 d0.250000 n1"}},
        {"[CNC]\nToolCompValCount=1\nToolCompVal00=01-0.100000\n",
         {"16 (1.000000 1.000000) z0.500000..-1.000000 d0.200000 n1"}},
        {"[Machine_Settings]\nGangDrillFile=" + drills + "\n",
         {"16 (1.000000 1.000000) z0.500000..-1.000000 d0.500000 n1",
          "17 (2.000000 1.000000) z0.500000..-1.000000 d0.250000 n2",
          "17 (3.000000 1.500000) z0.500000..-1.000000 d0.750000 n3",
          "18 (1.000000 1.000000)-(3.000000 1.500000) d0.750000 z0.500000..-1.000000"}},
        {"[Machine_Settings]\nGangDrillFile=" + drills + ".missing\n", {toolDefault}},
        {"[Machine_Settings]\nGangDrillFile=" + gaps + "\n",
         {"16 (1.000000 1.000000) z0.500000..-1.000000 d0.500000 n1",
          "17 (3.000000 1.500000) z0.500000..-1.000000 d0.750000 n3",
          "18 (1.000000 1.000000)-(3.000000 1.500000) d0.750000 z0.500000..-1.000000"}},
        {"[Machine_Settings]\nGangDrillFile=" + noReference + "\n", {toolDefault}},
        {"[Machine_Settings]\nGangDrillFile=" + tooLarge + "\n", {toolDefault}},
    };
    for (const Case& c : cases) {
        const std::string project = folder.Write("p.qva", c.project);
        Session session(1, project);
        FeedWhole(session.handle, job);
        std::vector<std::string> found;
        for (const MotionRecord& r : session.received.records)
            if (r.type >= MotionType::kDrill)
                found.push_back(Describe(r));
        EXPECT_EQ(found, c.drills) << c.project;
        ASSERT_GE(session.received.records.size(), 2u);
        EXPECT_EQ(session.received.records[1].type, MotionType::kPeckDrill);
    }
}

}  // namespace
