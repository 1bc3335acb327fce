// The G&M code translator refuses, as a failed line with its reason, whatever the dialect does not take: a
// guessed reading would move the machine somewhere the program never said.

#include "TranslateTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct RefusalCase {
    const char* name;
    const char* line;
    const char* reason;  // a part of the reason given
};

class CncRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// The refused line sends nothing; the lines around it run; the failure names its line and its word.
TEST_P(CncRefusalTest, FailsTheLineWithItsReason)
{
    const std::string before = "M90\r\nG00 X10 Y0\r\n";
    const std::string job = before + GetParam().line + "\r\nG01 X1\r\nM02\r\n";
    const CncRun result = RunCncJob(job);
    EXPECT_EQ(result.texts, (std::vector<std::string>{"start_plot CYCLE_START\r", "slew_mode\r", "10.000 0.000 AC\r",
                                                       "machine_mode\r", "1.000 0.000 AC\r", "end_plot\r"}));
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].position, static_cast<long>(before.size()));
    EXPECT_NE(result.failures[0].reason.find(GetParam().reason), std::string::npos) << result.failures[0].reason;
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, CncRefusalTest,
    ::testing::Values(
        // Common CAM output the dialect does not take.
        RefusalCase{"RadiusArc", "G02 X20 Y0 R5", "G02 does not take the word R"},
        RefusalCase{"CommentInParenthesesAfterAFeed", "G01 X10 Y0 F300 (FEED TO X10)", "\"(FEED TO X10)\""},
        RefusalCase{"CommentInParenthesesAfterARapid", "G00 Z1 (CLEARANCE)", "\"(CLEARANCE)\""},
        RefusalCase{"CommentInParenthesesAlone", "(SET UP)", "\"(\""},
        RefusalCase{"TwoCommandWords", "G90 G00 X5 Y5", "a second command word G00"},
        RefusalCase{"MAfterAMove", "G01 X5 M03", "a second command word M03"},
        RefusalCase{"ArcWithoutCentre", "G02 X20 Y0", "G02 without I or J"},
        RefusalCase{"HelixWithoutCentre", "G03 X20 Y0 Z-1 K2", "G03 without I or J"},
        RefusalCase{"ArcInSpaceWithoutCentre", "G72 X0 Y10", "without I, J or K"},
        // Words and numbers that are not whole.
        RefusalCase{"LetterWithoutNumber", "G01 Z", "Z without a number"},
        RefusalCase{"LetterBeforeAnother", "G01 X Y1", "X without a number"},
        RefusalCase{"TwoPoints", "G01 X1.2.3", "X1.2.3 is not a number"},
        RefusalCase{"MinusAlone", "G01 X-", "X- is not a number"},
        RefusalCase{"PointAlone", "G01 Y.", "Y. is not a number"},
        RefusalCase{"PlusSign", "G01 X+5", "X+5 is not a number"},
        RefusalCase{"MinusInside", "G01 X1-2", "X1-2 is not a number"},
        RefusalCase{"NumberWithoutLetter", "G01 X1 5", "the number \"5\" belongs to no letter"},
        RefusalCase{"LowerCaseLetter", "G01 x5", "\"x\" is not a word"},
        RefusalCase{"Exponent", "G01 X1E5", "G01 does not take the word E"},
        RefusalCase{"Comma", "G01 X5, Y1", "\",\" is not part of the dialect"},
        RefusalCase{"Percent", "%", "\"%\" is not part of the dialect"},
        RefusalCase{"LetterTwice", "G01 X1 X2", "X is given twice"},
        RefusalCase{"BeyondTheRange", "G01 X1000000.001", "beyond the range"},
        // Commands that take no word, or not this one.
        RefusalCase{"WordOnAModeCommand", "G17 X5", "G17 does not take the word X"},
        RefusalCase{"WordOnAnMCode", "M12 X5", "M12 does not take the word X"},
        RefusalCase{"UnknownG", "G05", "G05 is not a command"},
        RefusalCase{"M99", "M99", "M99 is not a command"},
        RefusalCase{"OneDigitCode", "G1 X5", "two digits"},
        RefusalCase{"MoveWithoutWord", "G01", "G01 without a word"},
        RefusalCase{"DwellWithAnotherLetter", "G04 P2", "G04 does not take the word P"},
        // Values no controller can use, and arcs whose start and end do not lie on one circle.
        RefusalCase{"NegativeFeed", "G01 X5 F-100", "F-100: a feed is never negative"},
        RefusalCase{"NegativeRapidZFeed", "G00 Z5 F-1", "F-1: a feed is never negative"},
        RefusalCase{"NegativeArcFeed", "G03 X0 Y10 I-10 J0 F-5", "F-5: a feed is never negative"},
        RefusalCase{"ZeroFeed", "G01 X5 F0", "F0: a feed is above 0"},
        RefusalCase{"ZeroRapidZFeed", "G00 Z5 F0", "F0: a feed is above 0"},
        RefusalCase{"ZeroArcFeed", "G03 X0 Y10 I-10 J0 F0", "F0: a feed is above 0"},
        RefusalCase{"ZeroPeckFeed", "G83 R1 Z-1 D1 F0", "F0: a feed is above 0"},
        RefusalCase{"NegativeDwell", "G04 F-2", "F-2: a dwell is never negative"},
        RefusalCase{"NegativeSpindleSpeed", "G97 S-500", "S-500: a spindle speed is never negative"},
        RefusalCase{"PeckDepthZero", "G83 R1 Z-1 D0", "D0: the peck depth of G83 is above 0"},
        RefusalCase{"NegativePeckDepth", "G83 R1 Z-1 D-1", "D-1: the peck depth"},
        RefusalCase{"ToolNumberNotWhole", "G00 T1.7", "T1.7: a tool number is a whole number"},
        RefusalCase{"NegativeToolNumber", "G00 T-1", "T-1: a tool number"},
        // Absolute centres written without G75: the centre lies off the arc's start.
        RefusalCase{"ArcStartOffItsCircle", "G03 X20 Y10 I20 J10",
                    "G03: the radius to the end (10.0000) differs from the radius to the start (22.3607)"},
        RefusalCase{"HelixStartOffItsCircle", "G02 X20 Y0 Z-1 I3 J0", "G02: the radius to the end"},
        // A thousandth of a large radius is no rounding: at r = 1000, 0.9 is a start that is not on its circle.
        RefusalCase{"LargeArcStartOffItsCircle", "G03 X-990.9 Y1000 I-1000.9 J0",
                    "G03: the radius to the end (1000.0000) differs from the radius to the start (1000.9000) by more "
                    "than 0.1000"},
        RefusalCase{"ArcOfRadiusZero", "G02 X10 Y0 I0 J0", "G02: an arc of radius 0"},
        RefusalCase{"LongLine", "G01 X1                                                                         "
                                 "                                                           Y1",
                    "longer than 127"}),
    [](const auto& info) { return std::string(info.param.name); });

// What the dialect writes stays as it was: comments after //, N words, blanks, C texts with any characters.
TEST(CncDialectTest, TakesItsOwnForms)
{
    const CncRun result = RunCncJob("M90\nN10 G00 X1 // to the start (of the part)" + std::string(200, '-') + "\n"
                                        "G00 CLOAD TOOL (2), PLEASE\n\t G01  X -2.5 Y.5 Z5.\nG01 X000000000000000000001\n"
                                        "X3 Y3\nG02 I-2.0\nM02\n");
    EXPECT_TRUE(result.failures.empty()) << result.failures[0].reason;
    EXPECT_EQ(result.texts,
              (std::vector<std::string>{"start_plot CYCLE_START\r", "slew_mode\r", "1.000 0.000 AC\r",
                                        "TC LOAD TOOL (2), PLEASE\r", "machine_mode\r", "-2.500 0.500 5.000 U\r",
                                        "1.000 0.500 AC\r", "3.000 3.000 AC\r", "1.000 3.000 2.000 0.000 -360.000 R\r",
                                        "end_plot\r"}));
}

// Lines before the opening M90 are the file's, not the program's: they are passed over without a failure, and
// so is the end of the program (M02).
TEST(CncDialectTest, NothingBeforeM90OrAtM02IsAFailure)
{
    const CncRun result = RunCncJob("%\nO1000 (PART 7)\nG21 G90\nM90\nG00 X1\nM02\n%\n");
    EXPECT_TRUE(result.failures.empty()) << result.failures[0].reason;
    EXPECT_EQ(result.texts, (std::vector<std::string>{"start_plot CYCLE_START\r", "slew_mode\r", "1.000 0.000 AC\r",
                                                       "end_plot\r"}));
}

// A job loaded in pieces: the failure's position is the line's place in the whole job.
TEST(CncDialectTest, FailurePositionsCountTheOffsetOfThePiece)
{
    std::vector<CncFailure> failures;
    RecordingSink sink;
    CCNCTranslator translator(nullptr, 0);
    translator.SetFailureHandler([&](long position, const std::string& reason) { failures.push_back({position, reason}); });
    translator.DoMotion(nullptr, &sink);
    const std::string first = "M90\nG00 X1\n", second = "G00 X2\nG01 Z\n";
    const std::string job = first + second;
    translator.LoadBuffer(first.data(), static_cast<int>(first.size()), 0, static_cast<int>(job.size()));
    long position = -1;
    translator.StepTo(position, false, true);
    translator.LoadBuffer(second.data(), static_cast<int>(second.size()), static_cast<int>(first.size()),
                          static_cast<int>(job.size()));
    position = -1;
    translator.StepTo(position, false, true);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].position, static_cast<long>(job.find("G01 Z")));
    EXPECT_EQ(translator.LastFailure(), failures[0].reason);
}

// Incremental moves that add up beyond what a job may carry fail there; the moves before still run.
TEST(CncDialectTest, IncrementalMovesStopAtTheRangeOfAJob)
{
    const CncRun result = RunCncJob("M90\nG91\nG01 X600000\nG01 X600000\nG01 Y1\nM02\n");
    EXPECT_EQ(result.texts, (std::vector<std::string>{"start_plot CYCLE_START\r", "machine_mode\r",
                                                       "600000.000 0.000 AC\r", "600000.000 1.000 AC\r", "end_plot\r"}));
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_NE(result.failures[0].reason.find("the motion ends at X1200000.000, beyond the range of a job"),
              std::string::npos)
        << result.failures[0].reason;
}

// A line that the end of a piece cuts is completed by the next piece, not reported.
TEST(CncDialectTest, ALineCutByThePieceEndIsNotAFailure)
{
    std::vector<CncFailure> failures;
    RecordingSink sink;
    {
        CCNCTranslator translator(nullptr, 0);
        translator.SetFailureHandler([&](long position, const std::string& reason) { failures.push_back({position, reason}); });
        translator.DoMotion(nullptr, &sink);
        const std::string first = "M90\nG01", second = " X1\nM02\n";
        const int total = static_cast<int>(first.size() + second.size());
        translator.LoadBuffer(first.data(), static_cast<int>(first.size()), 0, total);
        long position = -1;
        translator.StepTo(position, false, true);
        translator.LoadBuffer(second.data(), static_cast<int>(second.size()), static_cast<int>(first.size()), total);
        position = -1;
        translator.StepTo(position, false, true);
    }
    EXPECT_TRUE(failures.empty()) << failures[0].reason;
    EXPECT_EQ(sink.texts, (std::vector<std::string>{"start_plot CYCLE_START\r", "machine_mode\r", "1.000 0.000 AC\r",
                                                     "end_plot\r"}));
}

// The start and the end of an arc may differ in radius by the rounding of the program's numbers, no more.
TEST(CncDialectTest, ArcsWithinTheRadiusToleranceRun)
{
    const CncRun result = RunCncJob("M90\nG00 X10 Y0\nG03 X0 Y10.0015 I-10 J0\nG75\n"
                                        "G02 X10 Y-0.0001 I0 J0\nG91\nG03 X-2000 Y0 I-1000 J0.5\n"
                                        "G90\nG74\nG00 X1000 Y0\nG03 X0 Y1000.09 I-1000 J0\nM02\n");
    EXPECT_TRUE(result.failures.empty()) << result.failures[0].reason;
    EXPECT_EQ(std::count_if(result.texts.begin(), result.texts.end(),
                            [](const std::string& text) { return text.ends_with(" R\r"); }),
              4);
}

// A job in two pieces, cut anywhere (inside a word, a number, a C text or a line end), sends what the whole job
// sends, once, and reports the same failures at the same places.
TEST(CncPiecesTest, AJobCutAnywhereRunsAsTheWholeJob)
{
    const std::string jobs[] = {
        "M90\nG00 X0 Y0\nG41\nG00 X5 T1 CSPINDLE ON\nG04 F1\nG01 X12.5 Y0 F300 // feed in\n"
        "G02 X20 Y0 I3.75 J0\nG05\nG01 Y10\nG40\nG01 X30\nM02\n",
        "M90\nG00 X10 Y0\nG03 X0 Y10 I-10 J0\nG01 X-2.5 Y10\nG97 S1200\nG01 Z-1.25 F-5\nG92 X1 Y2 Z3\nG01 X4\nM02\n",
        // Lead-ins that read the contour ahead: a plunge, a second pass, and a pocket entered at its corner.
        "M90\nG00 X0 Y0 Z5\nG43\nG41\nG01 Z-3\nG01 X20\nG01 Y10\nG40\nG41\nG01 Z-6\nG01 X20 Y20\nG40\nG00 Z5\n"
        "G00 X0 Y0\nG41\nG01 Z-2\nG01 X40\nG01 Y30\nG01 X0\nG01 Y0\nG40\nM02\n",
    };
    const auto withTool = [](CCNCTranslator& translator) { translator.AddToolComp(1, 2.0); };
    for (const std::string& job : jobs) {
        const CncRun whole = RunCncJob(job, withTool);
        ASSERT_FALSE(whole.failures.empty()) << "each job holds a line that fails";
        for (std::size_t cut = 1; cut < job.size(); ++cut) {
            SCOPED_TRACE(job.substr(0, cut) + "|");
            CncRun parts;
            RecordingSink sink;
            {
                CCNCTranslator translator(nullptr, 0);
                withTool(translator);
                translator.SetFailureHandler(
                    [&](long position, const std::string& reason) { parts.failures.push_back({position, reason}); });
                translator.DoMotion(nullptr, &sink);
                StepThroughInTwoPieces(translator, job, cut);
            }
            parts.texts = sink.texts;
            EXPECT_EQ(parts.texts, whole.texts);
            ASSERT_EQ(parts.failures.size(), whole.failures.size());
            for (std::size_t i = 0; i < whole.failures.size(); ++i) {
                EXPECT_EQ(parts.failures[i].position, whole.failures[i].position);
                EXPECT_EQ(parts.failures[i].reason, whole.failures[i].reason);
            }
        }
    }
}

}  // namespace
