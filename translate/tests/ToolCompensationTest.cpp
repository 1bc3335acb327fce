// Tool compensation of the G&M code translator: the table of values, the side and length offsets, the corners
// where offset lines meet, reversals, compensated arcs and the look-ahead.

#include "PlotTestSupport.h"
#include "TranslateTestSupport.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <sstream>

namespace {

// The texts of a job (after its start) with tool 1's value `value` in the table.
std::vector<std::string> Compensated(const std::string& job, double value, const std::string& projectKeys = "")
{
    ProjectFile project(projectKeys);
    std::vector<std::string> texts = CncMotionTexts("M90\n" + job, project.Path(), [value](CCNCTranslator& t) {
        t.AddToolComp(1, value);
    });
    if (!texts.empty() && texts.front() == kStart)
        texts.erase(texts.begin());
    if (!texts.empty() && texts.back() == "end_plot\r")
        texts.pop_back();
    return texts;
}

struct CompensationCase {
    const char* name;
    double value;
    const char* keys;
    const char* job;
    std::vector<std::string> texts;
};

class CompensationTest : public ::testing::TestWithParam<CompensationCase> {};

TEST_P(CompensationTest, SendsTheOffsetPath)
{
    const CompensationCase& c = GetParam();
    EXPECT_EQ(Compensated(c.job, c.value, c.keys), c.texts);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CompensationTest,
    ::testing::Values(
        // Left of travel by half of 2.0: the inner corner of a left turn, then the end of the offset line.
        CompensationCase{"G41HalfTheValue", 2.0, "", "G00 X0 Y0\nG41\nG01 X10\nG01 Y10\nG40\n",
                         {"slew_mode\r", "0.000 0.000 AC\r", "machine_mode\r", "9.000 1.000 AC\r",
                          "9.000 10.000 AC\r"}},
        CompensationCase{"G41AddsI", 2.0, "", "G00 X0 Y0\nG41 I0.5\nG01 X10\nG01 Y10\nG40\n",
                         {"slew_mode\r", "0.000 0.000 AC\r", "machine_mode\r", "8.750 1.250 AC\r",
                          "8.750 10.000 AC\r"}},
        CompensationCase{"OverrideIgnoresI", 2.0, "[Cnc]\nToolCompOverride=1\n",
                         "G00 X0 Y0\nG41 I0.5\nG01 X10\nG01 Y10\nG40\n",
                         {"slew_mode\r", "0.000 0.000 AC\r", "machine_mode\r", "9.000 1.000 AC\r",
                          "9.000 10.000 AC\r"}},
        CompensationCase{"NegativeValueWithG42GoesLeft", -2.0, "", "G00 X0 Y0\nG42\nG01 X10\nG01 Y10\nG40\n",
                         {"slew_mode\r", "0.000 0.000 AC\r", "machine_mode\r", "9.000 1.000 AC\r",
                          "9.000 10.000 AC\r"}},
        // Right of travel: the outer corner where the two offset lines meet, not a rounded one.
        CompensationCase{"G42MeetsAtTheCorner", 2.0, "", "G00 X0 Y0\nG42\nG01 X10\nG01 Y10\nG40\n",
                         {"slew_mode\r", "0.000 0.000 AC\r", "machine_mode\r", "11.000 -1.000 AC\r",
                          "11.000 10.000 AC\r"}},
        CompensationCase{"ContinuationLinesAreLookedAhead", 2.0, "", "G42\nG01 X10\nY10\nG40\n",
                         {"machine_mode\r", "11.000 -1.000 AC\r", "11.000 10.000 AC\r"}},
        // A line that moves only Z is looked past, and goes up or down where the last motion left the tool: at an
        // outside corner the meeting point of the offsets, not the next element's offset start.
        CompensationCase{"ZOnlyLinesAreLookedPast", 2.0, "", "G42\nG01 X10\nG01 Z-1\nG04 F1\nG01 Y10\nG40\n",
                         {"machine_mode\r", "11.000 -1.000 AC\r", "11.000 -1.000 -1.000 U\r", "1000 delay\r",
                          "11.000 10.000 AC\r"}},
        // A pocket at three depths (6 mm cutter on the left), led in from its middle: the plunge goes across at
        // the height it starts from to the offset start of the lead-in move and straight down there, the step
        // down at an inside corner at its meeting point, never into the wall.
        CompensationCase{"ZOnlyAtAnInsideCornerStaysAtItsMeetingPoint", 6.0, "",
                         "G00 X20 Y15\nG41\nG01 Z-3\nG01 X20 Y0\nG01 X40\nG01 Y30\nG01 Z-6\nG01 X0\nG01 Y0\nG01 Z-9\n"
                         "G01 X40\nG40\n",
                         {"slew_mode\r", "20.000 15.000 AC\r", "machine_mode\r", "23.000 15.000 0.000 U\r",
                          "23.000 15.000 -3.000 U\r", "23.000 3.000 AC\r", "37.000 3.000 AC\r", "37.000 27.000 AC\r",
                          "37.000 27.000 -6.000 U\r", "3.000 27.000 AC\r", "3.000 3.000 AC\r", "3.000 3.000 -9.000 U\r",
                          "40.000 3.000 AC\r"}},
        // A retract before the lead-in goes up where the tool stands, then across at that height.
        CompensationCase{"ZOnlyUpAtTheLeadInRisesFirst", 2.0, "", "G42\nG00 Z5\nG01 X10\nG40\n",
                         {"slew_mode\r", "0.000 0.000 5.000 U\r", "0.000 -1.000 5.000 U\r", "machine_mode\r",
                          "10.000 -1.000 AC\r"}},
        // A retract before G40 or M02 goes straight up from the offset end of the last motion.
        CompensationCase{"ZOnlyBeforeG40StaysAtTheOffsetEnd", 6.0, "",
                         "G00 X-20 Y0\nG42\nG01 X0 Y0\nG00 Z5\nG40\nG00 X-20\n",
                         {"slew_mode\r", "-20.000 0.000 AC\r", "machine_mode\r", "0.000 -3.000 AC\r", "slew_mode\r",
                          "0.000 -3.000 5.000 U\r", "-20.000 0.000 AC\r"}},
        // After G40 too: the tool still stands on the offset, and goes up there, not on the contour's corner.
        CompensationCase{"ZOnlyAfterG40StaysWhereTheToolStands", 6.0, "",
                         "G00 X-20 Y0\nG42\nG01 X0 Y0\nG40\nG00 Z5\nG00 X-20\n",
                         {"slew_mode\r", "-20.000 0.000 AC\r", "machine_mode\r", "0.000 -3.000 AC\r", "slew_mode\r",
                          "0.000 -3.000 5.000 U\r", "-20.000 0.000 AC\r"}},
        CompensationCase{"ZOnlyBeforeM02StaysAtTheOffsetEnd", 6.0, "", "G00 X-20 Y0\nG42\nG01 X0 Y0\nG00 Z5\nM02\n",
                         {"slew_mode\r", "-20.000 0.000 AC\r", "machine_mode\r", "0.000 -3.000 AC\r", "slew_mode\r",
                          "0.000 -3.000 5.000 U\r"}},
        // After an arc, the offset of the arc's end.
        CompensationCase{"ZOnlyAfterAnArcStaysOnItsOffset", 2.0, "",
                         "G00 X10 Y0\nG42\nG03 X-10 I-10\nG01 Z-2\nG03 X10 I10\nG40\n",
                         {"slew_mode\r", "10.000 0.000 AC\r", "machine_mode\r", "0.000 0.000 11.000 0.000 180.000 R\r",
                          "-11.000 0.000 -2.000 U\r", "0.000 0.000 11.000 -180.000 0.000 R\r"}},
        CompensationCase{"StraightOnKeepsTheOffsetLine", 2.0, "", "G42\nG01 X10\nG01 X20\nG40\n",
                         {"machine_mode\r", "10.000 -1.000 AC\r", "20.000 -1.000 AC\r"}},
        CompensationCase{"ExactReversalEndsThreeRBefore", 2.0, "", "G42\nG01 X10\nG01 X0\nG40\n",
                         {"machine_mode\r", "7.000 -1.000 AC\r", "0.000 1.000 AC\r"}},
        // G43 lengthens the first and the last move of the path by half the value: the plunge before the path
        // goes down at the first move's offset start set back along it.
        CompensationCase{"G43LengthensTheFirstAndLastMove", 2.0, "", "G43\nG42\nG01 Z-1\nG01 X10\nG01 Y10\nG40\n",
                         {"machine_mode\r", "-1.000 -1.000 0.000 U\r", "-1.000 -1.000 -1.000 U\r",
                          "11.000 -1.000 AC\r", "11.000 11.000 AC\r"}},
        CompensationCase{"G40EndsIt", 2.0, "", "G42\nG01 X10\nG40\nG01 Y10\n",
                         {"machine_mode\r", "10.000 -1.000 AC\r", "10.000 10.000 AC\r"}},
        CompensationCase{"RapidToolChangeTakesItsValue", 2.0, "", "G00 T2\nG42\nG01 X10\nG40\n",
                         {"slew_mode\r", "2 tool_change\r", "machine_mode\r", "10.000 0.000 AC\r"}},
        // Outside a counter-clockwise circle: radius 10 + 1, both halves ending on it.
        CompensationCase{"ArcsGrowOnTheOutside", 2.0, "", "G00 X10 Y0\nG42\nG03 X-10 I-10\nG03 X10 I10\nG40\n",
                         {"slew_mode\r", "10.000 0.000 AC\r", "machine_mode\r", "0.000 0.000 11.000 0.000 180.000 R\r",
                          "0.000 0.000 11.000 -180.000 0.000 R\r"}},
        CompensationCase{"ArcsShrinkOnTheInside", 2.0, "", "G00 X10 Y0\nG41\nG03 X-10 I-10\nG03 X10 I10\nG40\n",
                         {"slew_mode\r", "10.000 0.000 AC\r", "machine_mode\r", "0.000 0.000 9.000 0.000 180.000 R\r",
                          "0.000 0.000 9.000 -180.000 0.000 R\r"}},
        // Only motions in XY can be offset: a helix in XZ and an arc in space under G41/G42 fail and send nothing.
        CompensationCase{"HelixOutOfXYFails", 2.0, "", "G00 X10\nG18\nG42\nG03 X0 Z10 Y-3 I-10\nG40\n",
                         {"slew_mode\r", "10.000 0.000 AC\r"}},
        CompensationCase{"ArcInSpaceFails", 2.0, "", "G00 X10\nG42\nG72 X0 Y10 I0 J0 K0\nG40\n",
                         {"slew_mode\r", "10.000 0.000 AC\r"}},
        // A tool that does not fit inside an arc fails the arc: no negative or zero radius reaches the machine.
        // A line that fails sends none of its texts, the cutting mode included.
        CompensationCase{"ToolLargerThanTheArcFails", 12.0, "", "G00 X5 Y0\nG41\nG03 X-5 I-5\nG03 X5 I5\nG40\n",
                         {"slew_mode\r", "5.000 0.000 AC\r"}},
        CompensationCase{"ToolAsLargeAsTheArcFails", 10.0, "", "G00 X5 Y0\nG41\nG03 X-5 I-5\nG40\n",
                         {"slew_mode\r", "5.000 0.000 AC\r"}},
        // The look-ahead reads the next move in the mode that stands when it runs: the corner stays a corner.
        CompensationCase{"IncrementalBetweenTheMoves", 2.0, "", "G00 X0 Y0\nG42\nG01 X10\nG91\nG01 X0 Y10\nG90\nG40\n",
                         {"slew_mode\r", "0.000 0.000 AC\r", "machine_mode\r", "11.000 -1.000 AC\r",
                          "11.000 10.000 AC\r"}},
        CompensationCase{"AbsoluteBetweenTheMoves", 2.0, "", "G00 X0 Y0\nG91\nG42\nG01 X10\nG90\nG01 X10 Y10\nG40\n",
                         {"slew_mode\r", "0.000 0.000 AC\r", "machine_mode\r", "11.000 -1.000 AC\r",
                          "11.000 10.000 AC\r"}},
        CompensationCase{"AbsoluteCentresBetweenTheArcs", 2.0, "",
                         "G00 X10 Y0\nG74\nG42\nG03 X-10 I-10\nG75\nG03 X10 I0\nG40\n",
                         {"slew_mode\r", "10.000 0.000 AC\r", "machine_mode\r", "0.000 0.000 11.000 0.000 180.000 R\r",
                          "0.000 0.000 11.000 -180.000 0.000 R\r"}},
        // The last compensated move has nothing to look ahead to: it fails and nothing moves.
        // A move into an arc ends where its offset line meets the arc's offset circle, and the arc starts there.
        CompensationCase{"MoveIntoAnArcOutsideMeetsItsOffsetCircle", 2.0, "",
                         "G00 X-5 Y0\nG41\nG01 X0 Y0\nG02 X10 Y0 I5 J0\nG40\n",
                         {"slew_mode\r", "-5.000 0.000 AC\r", "machine_mode\r", "-0.916 1.000 AC\r",
                          "5.000 0.000 6.000 170.406 0.000 R\r"}},
        CompensationCase{"MoveIntoAnArcInsideMeetsItsOffsetCircle", 2.0, "",
                         "G00 X-5 Y0\nG42\nG01 X0 Y0\nG02 X10 Y0 I5 J0\nG40\n",
                         {"slew_mode\r", "-5.000 0.000 AC\r", "machine_mode\r", "1.127 -1.000 AC\r",
                          "5.000 0.000 4.000 194.478 0.000 R\r"}},
        CompensationCase{"MoveAlongTheArcsTangent", 2.0, "", "G00 X0 Y-10\nG41\nG01 X0 Y0\nG02 X10 Y0 I5 J0\nG40\n",
                         {"slew_mode\r", "0.000 -10.000 AC\r", "machine_mode\r", "-1.000 0.000 AC\r",
                          "5.000 0.000 6.000 180.000 0.000 R\r"}},
        CompensationCase{"LastMoveWithoutG40Fails", 2.0, "", "G41\nG01 X10\n", {}},
        // A full circle stays a whole turn, however its compensated ends fall: in and out where the offset line
        // meets the offset circle.
        CompensationCase{"FullCircleStaysWhole", 0.0, "", "G42 I2\nG01 X10 Y0\nG03 X10 Y0 I-10 J0\nG01 X20 Y0\nG40\n",
                         {"machine_mode\r", "10.954 -1.000 AC\r", "0.000 0.000 11.000 -5.216 354.784 R\r",
                          "20.000 -1.000 AC\r"}},
        // Entered and left at different corners, it turns past its start: a whole turn, then the rest.
        CompensationCase{"FullCircleLeftElsewhereTurnsPastItsStart", 0.0, "",
                         "G42 I2\nG01 X10 Y0\nG03 X10 Y0 I-10 J0\nG01 X0 Y10\nG40\n",
                         {"machine_mode\r", "10.954 -1.000 AC\r", "0.000 0.000 11.000 -5.216 354.784 R\r",
                          "0.000 0.000 11.000 -5.216 2.200 R\r", "0.707 10.707 AC\r"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The y of the first AC text.
double FirstY(const std::vector<std::string>& texts)
{
    for (const std::string& text : texts) {
        std::istringstream words(text);
        std::string x, y, name;
        if (words >> x >> y >> name && name == "AC")
            return Number(y);
    }
    return 0.0;
}

// Where the move's offset line passes the arc's offset circle by, the move fails with the reason and sends nothing.
TEST(CompensationArcTest, AMoveWhoseOffsetMissesTheArcsOffsetFails)
{
    std::vector<std::string> reasons;
    RecordingSink sink;
    {
        CCNCTranslator translator(nullptr, 0);
        translator.AddToolComp(1, 2.0);
        translator.SetFailureHandler([&](long, const std::string& reason) { reasons.push_back(reason); });
        translator.DoMotion(nullptr, &sink);
        const std::string job = "M90\nG00 X-5 Y10\nG42\nG01 X0 Y0\nG02 X10 Y0 I5 J0\nG40\nM02\n";
        translator.LoadBuffer(job.data(), static_cast<int>(job.size()), 0, static_cast<int>(job.size()));
        long position = -1;
        translator.StepTo(position, false, true);
    }
    EXPECT_EQ(sink.texts, (std::vector<std::string>{kStart, "slew_mode\r", "-5.000 10.000 AC\r", "end_plot\r"}));
    ASSERT_FALSE(reasons.empty());
    EXPECT_EQ(reasons[0], "tool compensation: the offset of the move does not meet the offset of the arc after it "
                          "(centre 5.000 0.000, radius 4.000)");
}

// A job's texts, and each failure as "line N: reason", with tool 1's value `value` in the table.
struct LeadInRun {
    std::vector<std::string> texts;
    std::vector<std::string> failures;
};

LeadInRun TranslateWithTool(const std::string& job, double value)
{
    const CncRun run = RunCncJob(job, [value](CCNCTranslator& t) { t.AddToolComp(1, value); });
    LeadInRun result{run.texts, {}};
    for (const CncFailure& failure : run.failures) {
        const long line = 1 + static_cast<long>(std::count(job.begin(), job.begin() + failure.position, '\n'));
        result.failures.push_back("line " + std::to_string(line) + ": " + failure.reason);
    }
    return result;
}

// A full circle entered along its tangent and left at a hair's angle to it, either way, with the tool inside or
// outside it, and as a helix: the controller turns it once and goes on. What its corners leave past a whole turn
// is too little for the text's three decimals to tell its angles apart; as an arc of equal angles the controller
// would turn it as a second whole circle, so it goes straight.
TEST(CompensationArcTest, AFullCircleIsTurnedOnceWhereItsCornersMoveItsEndsByAHair)
{
    for (const char* side : {"G41", "G42"}) {
        for (const char* depth : {"", " Z-2"}) {
            for (const double exit : {1e-7, 1e-6, 1e-5, 1e-4, -1e-7, -1e-6, -1e-5, -1e-4}) {
                const std::string job = fmt::format("M90\nG00 X10 Y-20 Z5\n{}\nG01 Z-1\nG01 X10 Y0\nG03 X10 Y0{} I-10 J0\n"
                                                    "G01 X{:.9f} Y{:.9f}\nG40\nM02\n",
                                                    side, depth, 10.0 + 20.0 * std::sin(exit), 20.0 * std::cos(exit));
                const LeadInRun run = TranslateWithTool(job, 2.0);
                ASSERT_TRUE(run.failures.empty()) << run.failures[0];
                // The degrees the arc texts turn, equal angles a whole circle: "cx cy r from to R", or for the
                // helix "cx cy cz r from to plane depth ahelic".
                double turned = 0.0;
                std::string last;
                for (const std::string& text : run.texts) {
                    std::istringstream words(text);
                    const std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
                    if (w.size() >= 6 && (w.back() == "R" || w.back() == "ahelic")) {
                        const std::size_t at = w.back() == "R" ? 3 : 4;
                        const double from = Number(w[at]), to = Number(w[at + 1]);
                        turned += from == to ? 360.0 : std::fabs(to - from);
                    } else if (w.size() >= 3 && (w.back() == "AC" || w.back() == "U")) {
                        last = w[0] + " " + w[1];
                    }
                }
                EXPECT_NEAR(turned, 360.0, 0.01) << side << depth << " " << exit << "\n" << ::testing::PrintToString(run.texts);
                // Square to the exit's end, on the tool's side: left of its direction (sin, cos) for G41.
                const double left = std::string(side) == "G41" ? 1.0 : -1.0;
                EXPECT_EQ(last, fmt::format("{:.3f} {:.3f}", 10.0 + 20.0 * std::sin(exit) - left * std::cos(exit),
                                            20.0 * std::cos(exit) + left * std::sin(exit)))
                    << side << depth << " " << exit;
            }
        }
    }
}

// A profile (6 mm cutter on the right, outside a square) cut in two depths, each pass its own block: the step down
// of the second pass goes down where the first left the tool, and after G40 goes round the outside of the square's
// corner on an arc of the tool's offset to the first side's offset instead of across it; G42 again without G40
// leaves the tool at the corner's meeting point.
TEST(CompensationLeadInTest, ASecondPassGoesDownWhereTheFirstLeftTheTool)
{
    const std::string square = "G01 X100 Y0\nG01 X100 Y100\nG01 X0 Y100\nG01 X0 Y0\n";
    const LeadInRun withG40 = TranslateWithTool(
        "M90\nG00 X0 Y0\nG42\nG01 Z-3\n" + square + "G40\nG42\nG01 Z-6\n" + square + "G40\nM02\n", 6.0);
    EXPECT_TRUE(withG40.failures.empty()) << withG40.failures[0];
    EXPECT_EQ(withG40.texts,
              (std::vector<std::string>{kStart, "slew_mode\r", "0.000 0.000 AC\r", "machine_mode\r",
                                        "0.000 -3.000 0.000 U\r", "0.000 -3.000 -3.000 U\r", "103.000 -3.000 AC\r",
                                        "103.000 103.000 AC\r", "-3.000 103.000 AC\r", "-3.000 0.000 AC\r",
                                        "-3.000 0.000 -6.000 U\r", "0.000 0.000 3.000 180.000 270.000 R\r",
                                        "103.000 -3.000 AC\r",
                                        "103.000 103.000 AC\r", "-3.000 103.000 AC\r", "-3.000 0.000 AC\r",
                                        "end_plot\r"}));
    const LeadInRun againOnly = TranslateWithTool(
        "M90\nG00 X0 Y0\nG42\nG01 Z-3\n" + square + "G42\nG01 Z-6\n" + square + "G40\nM02\n", 6.0);
    EXPECT_TRUE(againOnly.failures.empty()) << againOnly.failures[0];
    EXPECT_EQ(againOnly.texts,
              (std::vector<std::string>{kStart, "slew_mode\r", "0.000 0.000 AC\r", "machine_mode\r",
                                        "0.000 -3.000 0.000 U\r", "0.000 -3.000 -3.000 U\r", "103.000 -3.000 AC\r",
                                        "103.000 103.000 AC\r", "-3.000 103.000 AC\r", "-3.000 -3.000 AC\r",
                                        "-3.000 -3.000 -6.000 U\r", "103.000 -3.000 AC\r", "103.000 103.000 AC\r",
                                        "-3.000 103.000 AC\r", "-3.000 0.000 AC\r", "end_plot\r"}));
}

// A pocket finished in two depths from its centre, as posts write it: G41 at the centre, a lead-in to the wall, the
// walls, a lead-out back to the centre, G40; the second depth leads in again from the centre, the plunge after G41
// or before it, with a retract between or without. The lead-out and the next lead-in turn straight back at the
// centre: the tool goes round the turn on an arc of its radius about the centre, and the second depth is cut as the
// first.
TEST(CompensationLeadInTest, APocketFinishedFromItsCentreInTwoDepthsGoesRoundTheTurn)
{
    const std::string pass = "G01 X50 Y0\nG01 X100 Y0\nG01 X100 Y60\nG01 X0 Y60\nG01 X0 Y0\nG01 X50 Y0\nG01 X50 Y30\n";
    const std::vector<std::string> walls{"53.000 3.000 AC\r", "97.000 3.000 AC\r",  "97.000 57.000 AC\r",
                                         "3.000 57.000 AC\r", "3.000 3.000 AC\r",   "47.000 3.000 AC\r",
                                         "47.000 30.000 AC\r"};
    const std::string turn = "50.000 30.000 3.000 180.000 0.000 R\r";
    for (const char* between : {"G40\nG41\nG01 Z-6\n", "G40\nG01 Z-6\nG41\n", "G40\nG00 Z5\nG41\nG01 Z-6\n"}) {
        const LeadInRun run =
            TranslateWithTool("M90\nG00 X50 Y30 Z5\nG41\nG01 Z-3\n" + pass + between + pass + "G40\nG00 Z5\nM02\n", 6.0);
        EXPECT_TRUE(run.failures.empty()) << run.failures[0] << "\n" << between;
        const auto first = std::find(run.texts.begin(), run.texts.end(), "53.000 30.000 -3.000 U\r");
        ASSERT_NE(first, run.texts.end()) << between;
        EXPECT_TRUE(std::equal(walls.begin(), walls.end(), first + 1)) << between;
        const auto second = std::find(run.texts.begin(), run.texts.end(), turn);
        ASSERT_NE(second, run.texts.end()) << between;
        EXPECT_EQ(*(second - 1), "47.000 30.000 -6.000 U\r") << between;
        EXPECT_TRUE(std::equal(walls.begin(), walls.end(), second + 1)) << between;
    }
}

// A circle cut twice, deeper the second time: the second pass steps down on the offset circle where the first
// ended and goes round again.
TEST(CompensationLeadInTest, ACircleCutAgainGoesOnAroundIt)
{
    const std::string circle = "G03 X10 Y0 I-10 J0\n";
    const LeadInRun twice = TranslateWithTool(
        "M90\nG00 X10 Y0 Z5\nG42\nG01 Z-3\n" + circle + "G40\nG42\nG01 Z-6\n" + circle + "G40\nM02\n", 2.0);
    EXPECT_TRUE(twice.failures.empty()) << twice.failures[0];
    EXPECT_EQ(twice.texts, (std::vector<std::string>{kStart, "slew_mode\r", "10.000 0.000 5.000 U\r", "machine_mode\r",
                                                     "11.000 0.000 5.000 U\r", "11.000 0.000 -3.000 U\r",
                                                     "0.000 0.000 11.000 -360.000 0.000 R\r",
                                                     "11.000 0.000 -6.000 U\r",
                                                     "0.000 0.000 11.000 -360.000 0.000 R\r", "end_plot\r"}));
}

// An open trim cut with G43 and G41 at its first point goes down set back before the line, not on it.
TEST(CompensationLeadInTest, AG43TrimCutStartsBeforeItsLine)
{
    const LeadInRun trim = TranslateWithTool("M90\nG00 X0 Y0 Z5\nG43\nG41\nG01 Z-3\nG01 X100\nG40\nM02\n", 6.0);
    EXPECT_TRUE(trim.failures.empty()) << trim.failures[0];
    EXPECT_EQ(trim.texts, (std::vector<std::string>{kStart, "slew_mode\r", "0.000 0.000 5.000 U\r", "machine_mode\r",
                                                    "-3.000 3.000 5.000 U\r", "-3.000 3.000 -3.000 U\r",
                                                    "103.000 3.000 AC\r", "end_plot\r"}));
}

// Where the first element's offset start lies on the contour's last wall (a pocket entered at its corner), no
// lead-in keeps clear of the part: the plunge is refused with its line and the tool never goes down.
TEST(CompensationLeadInTest, APlungeWithNoStartClearOfTheContourIsRefused)
{
    const LeadInRun pocket = TranslateWithTool(
        "M90\nG00 X0 Y0\nG41\nG01 Z-3\nG01 X40\nG01 Y30\nG01 X0\nG01 Y0\nG40\nM02\n", 6.0);
    ASSERT_FALSE(pocket.failures.empty());
    EXPECT_EQ(pocket.failures[0].rfind("line 4: tool compensation: the offset start of the first element (0.000 3.000) "
                                       "comes 0.000 near the contour, nearer than the tool's 3.000", 0),
              0u)
        << pocket.failures[0];
    for (const std::string& text : pocket.texts)
        EXPECT_EQ(text.find("-3.000 U"), std::string::npos) << text;
}

// The offset is taken in XY only: a plane change, a helix in another plane and an arc in space under G41/G42 are
// refused with their line (they would run uncompensated on the contour); the same lines after G40, and G17 under
// G41/G42, run.
TEST(CompensationPlaneTest, AMotionOutsideXYUnderCompensationIsRefusedWithItsLine)
{
    const std::string before = "M90\nG00 X0 Y0 Z5\nG42\nG01 Z-3\nG01 X40 Y0\n";
    const std::string after = "G01 X40 Y30\nG40\nM02\n";
    struct Case {
        std::string lines;  // from line 6 on
        std::string refusal;  // of line 6, "" when it runs
    };
    const std::vector<Case> cases{
        {"G18\nG02 X50 Y0 Z-3 I5 K0\nG17\n", "G18 changes the plane while G41/G42 is on"},
        {"G19\nG03 X40 Y10 Z-3 J5 K0\nG17\n", "G19 changes the plane while G41/G42 is on"},
        {"G72 X50 Y0 Z-3 I45 J0 K-3\n", "an arc in space, which G41/G42 cannot offset"},
        {"G17\nG01 X40 Y10\n", ""},
    };
    for (const Case& c : cases) {
        const LeadInRun run = TranslateWithTool(before + c.lines + after, 6.0);
        if (c.refusal.empty()) {
            EXPECT_TRUE(run.failures.empty()) << run.failures[0];
            continue;
        }
        ASSERT_FALSE(run.failures.empty()) << c.lines;
        EXPECT_EQ(run.failures[0].rfind("line 6: tool compensation: " + c.refusal, 0), 0u) << run.failures[0];
    }
    // A helix in XZ set up before G41/G42 is refused at the helix.
    const LeadInRun helix = TranslateWithTool("M90\nG00 X0 Y0 Z5\nG18\nG42\nG01 Z-3\nG01 X40 Y0\n"
                                              "G02 X50 Y0 Z-3 I5 K0\nG01 X60 Y0\nG40\nM02\n", 6.0);
    ASSERT_FALSE(helix.failures.empty());
    EXPECT_EQ(helix.failures[0].rfind("line 7: tool compensation: G02 is a helix outside the XY plane", 0), 0u)
        << helix.failures[0];
    // After G40 the same lines run.
    const LeadInRun off = TranslateWithTool("M90\nG00 X0 Y0 Z5\nG18\nG02 X10 Y0 Z5 I5 K0\nG19\nG17\nM02\n", 6.0);
    EXPECT_TRUE(off.failures.empty()) << off.failures[0];
}

// An open cut with G43 whose last line ends near its own first line: the lengthening would reach that line, so the
// last move is refused with its line; ended farther off, the same cut runs.
TEST(CompensationLeadInTest, AG43StretchIntoAnEarlierElementIsRefused)
{
    const auto cut = [](double endX) {
        return fmt::format("M90\nG00 X0 Y0 Z5\nG43\nG42\nG01 Z-3\nG01 Y30\nG01 X30\nG01 Y10\nG01 X{}\nG40\nM02\n", endX);
    };
    const LeadInRun near = TranslateWithTool(cut(5.0), 6.0);
    ASSERT_FALSE(near.failures.empty());
    EXPECT_EQ(near.failures[0].rfind("line 9: tool compensation: G43's lengthening of the last move", 0), 0u)
        << near.failures[0];
    const LeadInRun far = TranslateWithTool(cut(10.0), 6.0);
    EXPECT_TRUE(far.failures.empty()) << far.failures[0];
}

// A ramp down (X, Y and Z on one line) right after G41/G42 starts where a plunge would go down: from the corner of
// a pocket it is refused with its line, as the plunge is; from a lead-in point away from the walls it runs.
TEST(CompensationLeadInTest, ARampFromTheContourIsRefusedAsThePlungeIs)
{
    const std::string pocket = "G01 Y30\nG01 X0\nG01 Y0\nG40\nM02\n";
    const LeadInRun corner = TranslateWithTool("M90\nG00 X0 Y0 Z5\nG41\nG01 X40 Y0 Z-3\n" + pocket, 6.0);
    ASSERT_FALSE(corner.failures.empty());
    EXPECT_EQ(corner.failures[0].rfind("line 4: tool compensation: the offset start of the ramp (0.000 3.000) comes "
                                       "0.000 near the contour",
                                       0),
              0u)
        << corner.failures[0];
    const LeadInRun lead =
        TranslateWithTool("M90\nG00 X20 Y15 Z5\nG41\nG01 X20 Y0 Z-3\nG01 X40 Y0\n" + pocket, 6.0);
    EXPECT_TRUE(lead.failures.empty()) << lead.failures[0];
}

// A pocket finished in two depths from its centre with G41 kept on between them, or given again without G40: the
// lead-out turns straight back into the next lead-in, and the end 3r beyond the turn lies 1 mm from the far wall:
// the lead-out is refused with its line instead of cutting 2 mm into the part. Far from the walls the same turn
// runs, alike with G41 again and without it.
TEST(CompensationReversalTest, AThreeREndNearAWallIsRefusedWithItsLine)
{
    const auto pocket = [](double wallY, const std::string& between) {
        const std::string pass = fmt::format("G01 X50 Y0\nG01 X100 Y0\nG01 X100 Y{0}\nG01 X0 Y{0}\nG01 X0 Y0\n"
                                             "G01 X50 Y0\nG01 X50 Y30\n",
                                             wallY);
        return "M90\nG00 X50 Y30 Z5\nG41\nG01 Z-3\n" + pass + between + pass + "G40\nG00 Z5\nM02\n";
    };
    std::vector<std::string> keptOn;
    for (const char* between : {"G01 Z-6\n", "G41\nG01 Z-6\n"}) {
        const LeadInRun near = TranslateWithTool(pocket(40.0, between), 6.0);
        ASSERT_FALSE(near.failures.empty()) << between;
        EXPECT_EQ(near.failures[0].rfind("line 11: tool compensation: the end of the move that turns straight back", 0),
                  0u)
            << near.failures[0];
        const LeadInRun far = TranslateWithTool(pocket(60.0, between), 6.0);
        EXPECT_TRUE(far.failures.empty()) << far.failures[0] << "\n" << between;
        // Down at the end 3r beyond the turn, then across to the lead-in's corner.
        const auto down = std::find(far.texts.begin(), far.texts.end(), "47.000 39.000 -6.000 U\r");
        ASSERT_NE(down, far.texts.end()) << between;
        EXPECT_EQ(*(down + 1), "53.000 3.000 AC\r") << between;
        if (keptOn.empty())
            keptOn = far.texts;
        else
            EXPECT_EQ(far.texts, keptOn) << between;
    }
}

// The move that leaves a straight-back turn crosses the turn's line from the end 3r beyond it to its own corner:
// in a pocket whose wall has a corner beside that way (a tab hanging from the far wall, its corner at X `cx` Y34),
// the move is refused with its line where the way comes nearer that corner than the tool's radius, though the
// end and the way to it keep clear; elsewhere it runs.
TEST(CompensationReversalTest, TheMoveAwayFromAThreeREndKeepsClearOfTheWalls)
{
    // The tool's centre goes from the end 3r beyond the turn, (47 39), to the lead-in's corner, (53 3).
    const auto apart = [](double cx) {
        const double ax = 47.0, ay = 39.0, dx = 6.0, dy = -36.0;
        const double t = std::clamp(((cx - ax) * dx + (34.0 - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        return std::hypot(cx - ax - t * dx, 34.0 - ay - t * dy);
    };
    for (const double cx : {50.5, 51.0, 51.5, 52.5}) {
        const std::string pass = fmt::format("G01 X50 Y0\nG01 X100 Y0\nG01 X100 Y60\nG01 X60 Y60\nG01 X60 Y34\n"
                                             "G01 X{0} Y34\nG01 X{0} Y60\nG01 X0 Y60\nG01 X0 Y0\nG01 X50 Y0\n"
                                             "G01 X50 Y30\n",
                                             cx);
        for (const char* between : {"G01 Z-6\n", "G41\nG01 Z-6\n"}) {
            const LeadInRun run = TranslateWithTool(
                "M90\nG00 X50 Y30 Z5\nG41\nG01 Z-3\n" + pass + between + pass + "G40\nG00 Z5\nM02\n", 6.0);
            if (apart(cx) >= 3.0) {
                EXPECT_TRUE(run.failures.empty()) << run.failures[0] << "\n" << cx << " " << between;
                continue;
            }
            ASSERT_FALSE(run.failures.empty()) << "the way across comes " << apart(cx) << " near the corner: " << cx
                                               << " " << between;
            const std::string line = std::string(between) == "G01 Z-6\n" ? "line 17" : "line 18";
            EXPECT_EQ(run.failures[0].rfind(line + ": tool compensation: the move from where the move before it turned "
                                                   "straight back (47.000 39.000) comes",
                                            0),
                      0u)
                << run.failures[0];
        }
    }
}

// A translator that tells how many lines its reads of the contour ahead began.
class CountingCnc : public CCNCTranslator {
public:
    CountingCnc() : CCNCTranslator(nullptr, 0) {}
    using CCNCTranslator::ContourLinesRead;
};

// A pocket finished in many depths from its centre, the passes turning straight back there with G41 kept on,
// given again, or ended by G40 between them: the contour each turn is judged against is read in proportion to
// the program, not once for every pass after the turn, and a long program is refused or cut as its first two
// passes are (a far wall `wallY` 40 comes within reach of the end 3r beyond the turn, 60 does not).
TEST(CompensationReversalTest, ManyPassesAreReadInProportionToTheProgram)
{
    const auto pass = [](double wallY) {
        return fmt::format("G01 X50 Y0\nG01 X100 Y0\nG01 X100 Y{0}\nG01 X60 Y{0}\nG01 X60 Y34\nG01 X52.5 Y34\n"
                           "G01 X52.5 Y{0}\nG01 X0 Y{0}\nG01 X0 Y0\nG01 X50 Y0\nG01 X50 Y30\n",
                           wallY);
    };
    for (const char* between : {"G01 Z-{:.1f}\n", "G41\nG01 Z-{:.1f}\n", "G40\nG00 Z1\nG41\nG01 Z-{:.1f}\n"}) {
        for (const int passes : {2, 16, 128}) {
            for (const double wallY : {40.0, 60.0}) {
                std::string job = "M90\nG00 X50 Y30 Z5\nG41\nG01 Z-0.5\n";
                for (int k = 0; k < passes; ++k) {
                    // Every third pass a wider pocket: the passes are not all alike.
                    job += pass(k % 3 == 2 ? wallY + 5.0 : wallY);
                    if (k + 1 < passes)
                        job += fmt::format(fmt::runtime(between), 0.5 * (k + 2));
                }
                job += "G40\nG00 Z5\nM02\n";
                const long lines = static_cast<long>(std::count(job.begin(), job.end(), '\n'));
                CountingCnc translator;
                translator.AddToolComp(1, 6.0);
                RecordingSink sink;
                std::vector<long> refused;
                translator.SetFailureHandler([&](long position, const std::string&) {
                    refused.push_back(1 + static_cast<long>(std::count(job.begin(), job.begin() + position, '\n')));
                });
                translator.DoMotion(nullptr, &sink);
                translator.LoadBuffer(job.data(), static_cast<int>(job.size()), 0, static_cast<int>(job.size()));
                long position = -1;
                translator.StepTo(position, false, true);
                const std::string what = fmt::format("{} passes, wall at Y{}, between them: {}", passes, wallY, between);
                EXPECT_LE(static_cast<long>(translator.ContourLinesRead()), 4 * lines) << what;
                if (std::string(between).rfind("G40", 0) == 0)
                    continue;  // the way round the turn after G40 is judged by the tests of the lead-in
                if (wallY == 40.0) {
                    ASSERT_FALSE(refused.empty()) << what;
                    EXPECT_EQ(refused.front(), 15) << what;  // the first pass's lead-out, back to the centre
                } else {
                    EXPECT_TRUE(refused.empty()) << what << ": line " << refused.front();
                }
            }
        }
    }
}

TEST(CompensationReversalTest, AReversalEndsThreeRBeforeOrBeyondTheSegmentEnd)
{
    // Up and slightly left, then back down and further left: the first move is the larger direction and ends 3r short.
    EXPECT_NEAR(FirstY(Compensated("G42\nG01 X-0.003 Y10\nG01 X-0.006 Y0\nG40\n", 2.0)), 7.0, 0.01);
    // Down and slightly left, then back up and further left: the first move is the smaller direction and ends 3r beyond.
    EXPECT_NEAR(FirstY(Compensated("G42\nG01 X-0.003 Y-10\nG01 X-0.006 Y0\nG40\n", 2.0)), -13.0, 0.01);
}

TEST(CompensationLookAheadTest, ALastMoveIsCarriedOverAndCompensatedWithTheNextPiece)
{
    RecordingSink sink;
    {
        CCNCTranslator translator(nullptr, 0);
        translator.AddToolComp(1, 2.0);
        translator.DoMotion(nullptr, &sink);
        const std::string first = "M90\nG41\nG01 X10\n";
        const std::string second = "G01 Y10\nG40\n";
        translator.LoadBuffer(first.data(), static_cast<int>(first.size()), 0, 30);
        long position = -1;
        translator.StepTo(position, false, true);
        translator.LoadBuffer(second.data(), static_cast<int>(second.size()), static_cast<int>(first.size()), 30);
        position = -1;
        translator.StepTo(position, false, true);
    }
    EXPECT_EQ(sink.texts, (std::vector<std::string>{kStart, "machine_mode\r", "9.000 1.000 AC\r", "9.000 10.000 AC\r",
                                                    "end_plot\r"}));
}

TEST(CompensationLookAheadTest, TheLookAheadLeavesTheStreamWhereItWas)
{
    const std::string job = "M90\nG42\nG01 X10\n// " + std::string(300, 'c') + "\nG04 F1\nG01 Y10\nG40\n";
    RecordingSink sink;
    CCNCTranslator translator(nullptr, 0);
    translator.AddToolComp(1, 2.0);
    translator.DoMotion(nullptr, &sink);
    translator.LoadBuffer(job.data(), static_cast<int>(job.size()), 0, static_cast<int>(job.size()));
    std::vector<long> positions;
    for (long position = 0; position != -1;) {
        ASSERT_TRUE(translator.Step(position, false, true)) << position;
        positions.push_back(position);
    }
    // A step over the comment line runs the G04 after it too.
    const std::vector<long> lineStarts{4, 8, static_cast<long>(job.find("//")), static_cast<long>(job.find("G01 Y")),
                                       static_cast<long>(job.find("G40")), -1};
    EXPECT_EQ(positions, lineStarts);
    EXPECT_EQ(sink.texts.back(), "11.000 10.000 AC\r");
}

// A line a look-ahead read runs as its own command reads it. Where a refused motion before it leaves another modal
// motion standing than the look-ahead took, the line is read for the motion that stands (a word that motion does
// not take fails the line); under the motion the look-ahead took, it runs as read, its C text too. Read ahead by
// the lead-in (a plunge reads the contour up to G40) or by the look-ahead of the move before it.
TEST(CompensationLookAheadTest, ALineReadAheadRunsAsItsOwnCommandReadsIt)
{
    const std::string plunge = "M90\nG00 X0 Y-5 Z5\nG42\nG01 Z-3\nG01 X10 Y0\n";
    const std::string move = "M90\nG00 X0 Y-5 Z5\nG42\nG01 X0 Y-4\nG01 X10 Y0\n";
    struct Case {
        std::string job;
        std::vector<std::string> failures;
        const char* sent;  // the start of a text the job sends, or null
    };
    const std::vector<Case> cases{
        {plunge + "G03 X20 Y0 I5 J0 F0\nX30 Y0 I5 J0\nG40\nM02\n",
         {"line 6: F0: a feed is above 0", "line 7: G01 does not take the word I"}, nullptr},
        {move + "G00 Z2 F0\nX20 Y0 T1\nG40\nM02\n",
         {"line 6: F0: a feed is above 0", "line 7: G01 does not take the word T"}, nullptr},
        {plunge + "G03 X20 Y0 I5 J0 F100\nX30 Y0 I5 J0\nG40\nM02\n", {}, "25.000 0.000 6.000 "},
        {move + "G03 X20 Y0 I5 J0 F100\nX30 Y0 I5 J0\nG40\nM02\n", {}, "25.000 0.000 6.000 "},
        {plunge + "G00 X20 Y0 C tool check\nG01 X30 Y0\nG40\nM02\n", {}, "TC  tool check\r"},
        {move + "G00 X20 Y0 C tool check\nG01 X30 Y0\nG40\nM02\n", {}, "TC  tool check\r"},
    };
    for (const Case& c : cases) {
        const LeadInRun run = TranslateWithTool(c.job, 2.0);
        EXPECT_EQ(run.failures, c.failures) << c.job;
        if (c.sent) {
            const auto starts = [&c](const std::string& text) { return text.rfind(c.sent, 0) == 0; };
            EXPECT_TRUE(std::any_of(run.texts.begin(), run.texts.end(), starts)) << c.job;
        }
    }
}

// ---- the table ----

TEST(ToolCompTableTest, AddStartsWithRoomForTenAndGrowsByFive)
{
    CToolCompTable table(0);
    EXPECT_EQ(table.Capacity(), 0);
    table.Add(4, 1.5);
    EXPECT_EQ(table.Capacity(), 10);
    ASSERT_EQ(table.Entries().size(), 1u);
    EXPECT_EQ(table.Get(4), 1.5);
    for (int tool = 5; tool < 14; ++tool)
        table.Add(tool, tool * 0.5);
    EXPECT_EQ(table.Capacity(), 10);
    table.Add(4, 2.5);  // replaces: no room needed
    EXPECT_EQ(table.Capacity(), 10);
    EXPECT_EQ(table.Get(4), 2.5);
    table.Add(99, 9.0);
    EXPECT_EQ(table.Capacity(), 15);
    EXPECT_EQ(table.Entries().size(), 11u);
    EXPECT_EQ(table.Get(99), 9.0);
    EXPECT_EQ(table.Get(13), 6.5);
}

TEST(ToolCompTableTest, LoadReadsTheCountOfEntriesFromTheText)
{
    const std::string text = "#1,2.5\n#7,-1\nnoise #3,4\r\n#8,8\n";
    CToolCompTable three(3);
    EXPECT_EQ(three.Capacity(), 10);
    EXPECT_EQ(three.Get(1), 0.0);  // reserved room holds no entry yet
    three.Load(text);
    EXPECT_EQ(three.Capacity(), 3);
    EXPECT_EQ(three.Get(1), 2.5);
    EXPECT_EQ(three.Get(7), -1.0);
    EXPECT_EQ(three.Get(3), 4.0);
    EXPECT_EQ(three.Get(8), 0.0);
    EXPECT_EQ(three.Get(2), 0.0);
    three.Add(8, 1.0);
    EXPECT_EQ(three.Capacity(), 8);

    CToolCompTable many(20);  // more than the first room: nothing overruns
    many.Load(text);
    EXPECT_EQ(many.Get(8), 8.0);
    many.Load("");
    EXPECT_EQ(many.Get(1), 0.0);

    CToolCompTable none(0);
    none.Load(text);
    EXPECT_TRUE(none.Entries().empty());
}

TEST(ToolCompTableTest, TheTranslatorsTable)
{
    CCNCTranslator translator(nullptr, 3);
    EXPECT_EQ(translator.GetToolComp(1), 0.0);
    EXPECT_TRUE(translator.AddToolComp(5, 0.25));
    EXPECT_EQ(translator.GetToolComp(5), 0.25);
    CTranslator& base = translator;
    base.SetupToolCompTable("#5,1\n#6,2\n#7,3\n");
    EXPECT_EQ(base.GetToolComp(5), 1.0);
    EXPECT_EQ(base.GetToolComp(7), 3.0);
    EXPECT_EQ(base.GetToolComp(9), 0.0);
}

}  // namespace
