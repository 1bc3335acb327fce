// The G&M code translator: what each line sends, the modal state, stepping, pieces and the project's keys.

#include "TranslateTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Writes the keys into a project file, even when they are empty, and answers the texts the motion
// device sends for the job.
std::vector<std::string> CncTexts(const std::string& job, const std::string& projectKeys = "")
{
    ProjectFile project(projectKeys);
    return CncMotionTexts(job, project.Path());
}

// One G&M line case: its test name, project keys, the job that follows the prepended M90, and the
// expected texts between the start text and end_plot.
struct LineCase {
    const char* name;
    const char* keys;
    const char* job;
    std::vector<std::string> texts;  // after "start_plot CYCLE_START\r"
};

class CncLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CncLineTest, SendsExactly)
{
    const LineCase& c = GetParam();
    // Each case runs inside an opened plot, and end_plot is expected last even without M02, as the
    // translation ends.
    std::vector<std::string> expected{kStart};
    expected.insert(expected.end(), c.texts.begin(), c.texts.end());
    expected.push_back("end_plot\r");
    EXPECT_EQ(CncTexts(std::string("M90\n") + c.job, c.keys), expected);
}

// The project table the M-code cases read. M08, M12 and M22 send texts through it, while M09 sends
// nothing.
const char* const kMCodes = "[CNC]\nMCodeCount=3\nMCode00=0800511\nMCode01=12-0111\nMCode02=22-0100\n";

// Cases run as a parameterised suite named by `name`. As a worked pair, SingleQuadrant starts at
// (10,0) with I-10 J0, giving a centre of (0,0) relative to the start. MultiQ=1 gives the same
// centre absolutely with I0 J0. Both therefore send the same arc text, and the mode text is sent
// only when the mode changes.
INSTANTIATE_TEST_SUITE_P(
    Lines, CncLineTest,
    ::testing::Values(
        // A one-digit G word fails its whole line: its X1 is not run as a G01 continuation either.
        LineCase{"OneDigitGFails", "", "G01 X0\nG1 X1\n", {"machine_mode\r", "0.000 0.000 AC\r"}},
        LineCase{"TwoDigitGMoves", "", "G01 X1\n", {"machine_mode\r", "1.000 0.000 AC\r"}},
        LineCase{"ThreeDigitGFails", "", "G001 X1\n", {}},
        LineCase{"ModalContinuation", "", "G01 X1 Y1\nX2 Y2\nN30 X3\n",
                 {"machine_mode\r", "1.000 1.000 AC\r", "2.000 2.000 AC\r", "3.000 2.000 AC\r"}},
        LineCase{"ContinuationBeforeAnyMotionIsPassedOver", "", "X2 Y2\nG01 X1\n",
                 {"machine_mode\r", "1.000 0.000 AC\r"}},
        LineCase{"IncrementalTwice", "", "G91\nG01 X1\nG01 X1\n",
                 {"machine_mode\r", "1.000 0.000 AC\r", "2.000 0.000 AC\r"}},
        LineCase{"IncrementalFromTheProject", "[Cnc]\nControl=1\n", "G01 X1\nX1 Y1\n",
                 {"machine_mode\r", "1.000 0.000 AC\r", "2.000 1.000 AC\r"}},
        LineCase{"LettersInAnyOrder", "", "G01 Y2 X1\n", {"machine_mode\r", "1.000 2.000 AC\r"}},
        // What the dialect does not take fails the whole line: nothing of it moves the machine.
        LineCase{"LetterWithoutNumberFails", "", "G01 X Y1\n", {}},
        LineCase{"PlusSignFails", "", "G01 X+5\n", {}},
        LineCase{"BlankInsideNumberFails", "", "G01 X1 5\n", {}},
        LineCase{"LetterNotTakenFails", "", "G01 X1 Q5 Y7\n", {}},
        LineCase{"SecondGWordFails", "", "G01 X1 G00 Y7\n", {}},
        LineCase{"MoveWithoutParametersFails", "", "G01\nG00\n", {}},
        LineCase{"CommentRunsToItsLineEnd", "", "// G01 X9\nG01 X1 // Y5\n", {"machine_mode\r", "1.000 0.000 AC\r"}},
        LineCase{"SingleSlashFailsItsLine", "", "/G01 X9\nG01 X1\n", {"machine_mode\r", "1.000 0.000 AC\r"}},
        LineCase{"BlankLinesArePassedOver", "", "  \t\r\n\nG01 X1\r\n", {"machine_mode\r", "1.000 0.000 AC\r"}},
        LineCase{"RapidModeOnce", "", "G00 X1\nG00 Y1\nG01 X2\nG00 X0\n",
                 {"slew_mode\r", "1.000 0.000 AC\r", "1.000 1.000 AC\r", "machine_mode\r", "2.000 1.000 AC\r",
                  "slew_mode\r", "0.000 1.000 AC\r"}},
        LineCase{"ZMakesAMoveInSpace", "", "G01 X1 Z-2\n", {"machine_mode\r", "1.000 0.000 -2.000 U\r"}},
        LineCase{"SingleQuadrantCentreIsRelative", "", "G00 X10 Y0\nG03 X0 Y10 I-10 J0\n",
                 {"slew_mode\r", "10.000 0.000 AC\r", "machine_mode\r", "0.000 0.000 10.000 0.000 90.000 R\r"}},
        LineCase{"MultiQuadrantCentreIsAbsolute", "[Cnc]\nMultiQ=1\n", "G00 X10 Y0\nG03 X0 Y10 I0 J0\n",
                 {"slew_mode\r", "10.000 0.000 AC\r", "machine_mode\r", "0.000 0.000 10.000 0.000 90.000 R\r"}},
        LineCase{"G75CentreLeftOutIsTheCurrentCoordinate", "", "G75\nG00 X10 Y0\nG03 X0 Y10 I0\n",
                 {"slew_mode\r", "10.000 0.000 AC\r", "machine_mode\r", "0.000 0.000 10.000 0.000 90.000 R\r"}},
        LineCase{"IncrementalCentreEvenUnderG75", "", "G75\nG91\nG00 X10\nG03 X-10 Y10 I-10\n",
                 {"slew_mode\r", "10.000 0.000 AC\r", "machine_mode\r", "0.000 0.000 10.000 0.000 90.000 R\r"}},
        LineCase{"FullCircleClockwise", "", "G00 X10\nG02 I-10\n",
                 {"slew_mode\r", "10.000 0.000 AC\r", "machine_mode\r", "0.000 0.000 10.000 0.000 -360.000 R\r"}},
        LineCase{"FullCircleCounterClockwise", "", "G00 X10\nG03 I-10\n",
                 {"slew_mode\r", "10.000 0.000 AC\r", "machine_mode\r", "0.000 0.000 10.000 -360.000 0.000 R\r"}},
        LineCase{"HalfCircleClockwiseGoesBelow", "", "G00 X10\nG02 X-10 I-10\n",
                 {"slew_mode\r", "10.000 0.000 AC\r", "machine_mode\r", "0.000 0.000 10.000 0.000 -180.000 R\r"}},
        LineCase{"HelixInXY", "", "G00 X10\nG03 X0 Y10 Z-5 I-10\n",
                 {"slew_mode\r", "10.000 0.000 AC\r", "machine_mode\r", "0.000 0.000 0.000 10.000 0.000 90.000 2 -5.000 ahelic\r"}},
        LineCase{"HelixInXZ", "", "G18\nG00 X10\nG03 X0 Z10 Y-3 I-10\n",
                 {"slew_mode\r", "10.000 0.000 AC\r", "machine_mode\r", "0.000 0.000 0.000 10.000 0.000 90.000 1 -3.000 ahelic\r"}},
        LineCase{"PlainArcStaysInXYWhateverThePlane", "", "G19\nG00 X10\nG03 X0 Y10 I-10\n",
                 {"slew_mode\r", "10.000 0.000 AC\r", "machine_mode\r", "0.000 0.000 10.000 0.000 90.000 R\r"}},
        LineCase{"ArcFeedIsNotZOnly", "", "G00 X10\nG03 X0 Y10 I-10 F30\n",
                 {"slew_mode\r", "10.000 0.000 AC\r", "machine_mode\r", "30.000 FM\r", "0.000 0.000 10.000 0.000 90.000 R\r"}},
        LineCase{"MCodeFromTheTable", kMCodes, "M08\nM09\n", {"5 PD\r"}},
        LineCase{"MCodeOfTheCurrentTool", kMCodes, "G00 T3\nM12\nM22\n",
                 {"slew_mode\r", "3 tool_change\r", "3 PD\r", "3 PU\r"}},
        LineCase{"DwellInSeconds", "", "G04 F1.5\n", {"1500 delay\r"}},
        LineCase{"DwellWithoutFFails", "", "G04 P2\n", {}},
        LineCase{"PortDThenP", "", "G98 P3 D1\n", {"1 3 cnc_set_port\r"}},
        LineCase{"PortNeedsBoth", "", "G98 P3\n", {}},
        LineCase{"RapidFeedIsAZFeedWithNothingToRestore", "[Cnc]\nInchesPerSecond=1\n", "G00 X5 F20\n",
                 {"slew_mode\r", "20.000 FZ\r", "5.000 0.000 AC\r"}},
        LineCase{"RapidFeedRestoresTheZFeedBefore", "", "G01 Z-1 F7\nG01 X1 F100\nG00 X5 F20\n",
                 {"machine_mode\r", "7.000 FMZ\r", "0.000 0.000 -1.000 U\r", "100.000 FM\r",
                  "1.000 0.000 AC\r", "slew_mode\r", "20.000 FMZ\r", "5.000 0.000 AC\r", "7.000 FMZ\r"}},
        LineCase{"FeedOnACutWithoutXYIsTheZFeed", "[Cnc]\nInchesPerSecond=1\n", "G01 F9\n",
                 {"machine_mode\r", "9.000 FZ\r"}},
        LineCase{"RapidToolAndText", "", "G00 T2 CHELLO WORLD\n",
                 {"slew_mode\r", "TC HELLO WORLD\r", "2 tool_change\r"}},
        LineCase{"PeckDrill", "", "G83 R1 Z-2 D0.5\nG83 R1 Z-2\n", {"1.000 -2.000 0.500 0.000 cnc_peck_drill\r"}},
        LineCase{"SpindleSpeed", "", "G97 S1200.7\n", {"1200 cnc_spindle_speed\r"}},
        LineCase{"FindLimits", "", "G37\n", {"cnc_find_limits\r"}},
        LineCase{"UnknownGAndM99Fail", "", "G99\nM99\nG01 X1\n", {"machine_mode\r", "1.000 0.000 AC\r"}},
        LineCase{"WorkOffsetOfG92", "", "G00 X10 Y10 Z1\nG92 X0 Y0\nG01 X5 Y5 Z0\n",
                 {"slew_mode\r", "10.000 10.000 1.000 U\r", "machine_mode\r", "15.000 15.000 1.000 U\r"}},
        LineCase{"G62ClearsTheOffset", "", "G00 X10\nG92 X0\nG62\nG01 X5\n",
                 {"slew_mode\r", "10.000 0.000 AC\r", "machine_mode\r", "5.000 0.000 AC\r"}},
        LineCase{"ArcAfterACutStaysInCuttingMode", "", "G01 X10\nG03 X0 Y10 I-10\nG00 X0\n",
                 {"machine_mode\r", "10.000 0.000 AC\r", "0.000 0.000 10.000 0.000 90.000 R\r", "slew_mode\r",
                  "0.000 10.000 AC\r"}},
        LineCase{"ArcInSpace", "", "G00 X10\nG72 X0 Y10 I0 J0 K0\n",
                 {"slew_mode\r", "10.000 0.000 AC\r", "machine_mode\r",
                  "0.000 0.000 0.000 10.000 0.000 90.000 0.000 0.000 arc3\r"}},
        LineCase{"SevenWordsAndOneGivenTwice", "", "G00 X10\nG03 X0 Y10 Z0 I-10 J0 K0 F5\nG03 X0 Y10 I-10 X9\n",
                 {"slew_mode\r", "10.000 0.000 AC\r", "machine_mode\r", "5.000 FM\r",
                  "0.000 0.000 0.000 10.000 0.000 90.000 2 0.000 ahelic\r"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CncTranslatorTest, LongLinesAndNumbersFailTheirLine)
{
    // The comment, the line padded with 130 blanks, and the 28-digit number all fail. The 27-digit
    // run of zeros still parses, so the only motion is to X0: "0.000 0.000 AC".
    const std::string comment = "// " + std::string(400, 'x') + " G01 X9\n";
    const std::string longLine = "G01 X1" + std::string(130, ' ') + "Y1\n";
    const std::string longNumber = "G01 X" + std::string(28, '1') + "\n";
    const std::string justFits = "G01 X" + std::string(27, '0') + "\n";
    EXPECT_EQ(CncTexts("M90\n" + comment + longLine + longNumber + justFits + "M02\n"),
              (std::vector<std::string>{kStart, "machine_mode\r", "0.000 0.000 AC\r", "end_plot\r"}));
}

// Without M90 no plot is open and nothing is sent. StepTo still succeeds and answers the full job
// length as consumed.
TEST(CncTranslatorTest, NothingBeforeM90AndStepToConsumesTheText)
{
    const std::string job = "G01 X1\nG00 X2\nM08\n";
    RecordingSink sink;
    CCNCTranslator translator(nullptr, 0);
    translator.DoMotion(nullptr, &sink);
    translator.LoadBuffer(job.data(), static_cast<int>(job.size()), 0, static_cast<int>(job.size()));
    long position = -1;
    EXPECT_TRUE(translator.StepTo(position, false, true));
    EXPECT_EQ(position, static_cast<long>(job.size()));
    EXPECT_TRUE(sink.texts.empty());
}

TEST(CncTranslatorTest, M02FailsItsLineClosesThePlotAndStopsAStep)
{
    const std::string job = "M90\nG01 X1\nM02\nG01 X2\nM90\nG01 X3\n";
    RecordingSink sink;
    CCNCTranslator translator(nullptr, 0);
    translator.DoMotion(nullptr, &sink);
    translator.LoadBuffer(job.data(), static_cast<int>(job.size()), 0, static_cast<int>(job.size()));
    // A target past the M02 line: the step stops at M02's start (4 + 7 = 11), answers false and
    // has already sent end_plot.
    long position = 20;
    EXPECT_FALSE(translator.StepTo(position, false, true));
    EXPECT_EQ(position, 11);  // the M02 line
    EXPECT_EQ(sink.texts.back(), "end_plot\r");
    position = -1;
    // While the plot is closed, lines are passed over until the next M90 starts a new plot. That
    // plot sends no machine_mode because the mode carries over. No closing end_plot appears yet,
    // because the translator is still alive when the texts are checked.
    EXPECT_TRUE(translator.StepTo(position, false, true));
    // M02 and G01 X2 passed over while the plot is closed, then a new plot.
    EXPECT_EQ(sink.texts, (std::vector<std::string>{kStart, "machine_mode\r", "1.000 0.000 AC\r", "end_plot\r",
                                                    kStart, "3.000 0.000 AC\r"}));
}

TEST(CncTranslatorTest, StepAnswersTheNextLineAndMinusOneAtTheEnd)
{
    const std::string job = "M90\nG01 X1\nG99\nG01 X2\n";
    RecordingSink sink;
    CCNCTranslator translator(nullptr, 0);
    translator.DoMotion(nullptr, &sink);
    translator.LoadBuffer(job.data(), static_cast<int>(job.size()), 0, static_cast<int>(job.size()));
    long position = 0;
    // Step answers where the next line begins. M90 spans 0..3, so the answer is 4.
    EXPECT_TRUE(translator.Step(position, false, true));
    EXPECT_EQ(position, 4);
    long start = 4, end = 0;
    // PreStep from a line start answers that line's end without sending anything; "G01 X1\n" at 4
    // ends where the next line begins, at 11.
    EXPECT_TRUE(translator.PreStep(start, end));
    EXPECT_EQ(end, 11);
    EXPECT_TRUE(translator.Step(position, false, true));
    EXPECT_EQ(position, 11);
    // A failing line: back to its start, for a step as for a step to a position beyond it.
    EXPECT_FALSE(translator.Step(position, false, true));
    EXPECT_EQ(position, 11);
    position = 20;
    EXPECT_FALSE(translator.StepTo(position, false, true));
    EXPECT_EQ(position, 11);
    EXPECT_EQ(sink.texts.back(), "1.000 0.000 AC\r");
}

TEST(CncTranslatorTest, StepAtTheLastLineAnswersMinusOne)
{
    const std::string last = "M90\nG01 X1\n";
    RecordingSink sink;
    CCNCTranslator translator(nullptr, 0);
    translator.DoMotion(nullptr, &sink);
    translator.LoadBuffer(last.data(), static_cast<int>(last.size()), 0, static_cast<int>(last.size()));
    long position = 0, start = 0, end = 0;
    EXPECT_TRUE(translator.Step(position, false, true));
    // After the last line Step answers -1. Stepping from -1 fails, and so does a PreStep once the
    // text is consumed.
    EXPECT_TRUE(translator.Step(position, false, true));
    EXPECT_EQ(position, -1);
    EXPECT_FALSE(translator.Step(position, false, true));
    start = 0;
    EXPECT_FALSE(translator.PreStep(start, end));
    EXPECT_EQ(end, -1);
}

TEST(CncTranslatorTest, ABareG01IsCarriedOverInFrontOfTheNextPiece)
{
    RecordingSink sink;
    {
        CCNCTranslator translator(nullptr, 0);
        translator.DoMotion(nullptr, &sink);
        // A piece ending in a bare G01 without a line end is held back and put in front of the
        // next piece, so "G01 X1 Y1" runs as one line.
        const std::string first = "M90\nG01";
        const std::string second = " X1 Y1\nG01 X2\n";
        const int total = static_cast<int>(first.size() + second.size());
        translator.LoadBuffer(first.data(), static_cast<int>(first.size()), 0, total);
        long position = -1;
        EXPECT_TRUE(translator.StepTo(position, false, true));
        translator.LoadBuffer(second.data(), static_cast<int>(second.size()), static_cast<int>(first.size()), total);
        position = -1;
        EXPECT_TRUE(translator.StepTo(position, false, true));
        // Positions count the carried text: " X1 Y1\nG01 X2\n" is 14 characters, plus the 3 of
        // "G01", gives 17.
        EXPECT_EQ(position, static_cast<long>(second.size() + 3));
    }
    EXPECT_EQ(sink.texts, (std::vector<std::string>{kStart, "machine_mode\r", "1.000 1.000 AC\r", "2.000 1.000 AC\r",
                                                    "end_plot\r"}));
}

TEST(CncTranslatorTest, JobCutAtLineEndsGivesTheSameTexts)
{
    std::string job = "M90\nG00 X0 Y0\n";
    // Every seventh line is an arc and every fiftieth adds a comment and a modal Y line, so cuts
    // land on varied lines.
    for (int i = 0; i < 300; ++i) {
        job += i % 7 == 3 ? "G02 X" + std::to_string(i % 11) + " I" + std::to_string(i % 3 + 1) + "\n"
                          : "G01 X" + std::to_string(i % 13) + " Y" + std::to_string(i % 5) + "\n";
        if (i % 50 == 0)
            job += "// note " + std::to_string(i) + "\nY" + std::to_string(i % 4) + "\n";
    }
    job += "M02\n";
    const std::vector<std::string> whole = CncTexts(job);
    for (std::size_t pieceSize : {10u, 64u, 500u}) {
        RecordingSink sink;
        {
            CCNCTranslator translator(nullptr, 0);
            translator.DoMotion(nullptr, &sink);
            std::vector<std::string> pieces;
            for (std::size_t begin = 0; begin < job.size();) {
                std::size_t end = std::min(job.size(), begin + pieceSize);
                if (end < job.size()) {
                    const char* cut = translator.LastCmdEnd(job.data() + begin, job.data() + end);
                    // A piece is moved back to the last line end inside it. With none there, it is
                    // moved forward to the next line end.
                    end = cut != nullptr ? static_cast<std::size_t>(cut - job.data()) + 1 : job.find('\n', end) + 1;
                }
                pieces.push_back(job.substr(begin, end - begin));
                translator.LoadBuffer(pieces.back().data(), static_cast<int>(pieces.back().size()),
                                      static_cast<int>(begin), static_cast<int>(job.size()));
                long position = -1;
                translator.StepTo(position, false, true);
                begin = end;
            }
        }
        // For 10-, 64- and 500-byte pieces alike, the texts must equal those of the whole job.
        EXPECT_EQ(sink.texts, whole) << pieceSize;
    }
}

TEST(CncTranslatorTest, ExtentsPassOnThePreviewOnly)
{
    const std::string job = "M90\nM12\nG01 X1\nG01 X5 Y7\nG01 X2\n";
    const std::string keys = "[CNC]\nMCodeCount=1\nMCode00=12-0111\n";
    ProjectFile project(keys);
    RecordingSink geometry, owner;
    CCNCTranslator translator(project.Path(), 0);
    translator.DoVideo(&geometry, &owner);
    translator.LoadBuffer(job.data(), static_cast<int>(job.size()), 0, static_cast<int>(job.size()));
    // "M90\n" plus "M12\n" plus "G01 X1\n" is 15 characters, so the step stops after G01 X1.
    long position = 15;  // after "G01 X1"
    ASSERT_TRUE(translator.StepTo(position, true, true));
    EXPECT_EQ(position, 15);
    // One segment has been drawn, yet the maximum already holds (5,7) from the line not stepped,
    // so extents come from the whole loaded text.
    EXPECT_EQ(geometry.Records(TranslatorEvent::kSegment).size(), 1u);
    auto* device = static_cast<CVideoDevice*>(translator.Device());
    EXPECT_EQ(device->Maximum()[0], 5.0);
    EXPECT_EQ(device->Maximum()[1], 7.0);
}

TEST(CncTranslatorTest, PreviewSegmentsAndColours)
{
    ProjectFile project("[CNC]\nMCodeCount=2\nMCode00=12-0111\nMCode01=22-0101\n");
    const std::string job = "M90\nG00 X10\nM12\nG01 Y1\nG03 X0 Y11 I-10\nG00 X1\nM22\nG00 X2\n"
                            "M12\nG00 X0 Y0\nG42\nG03 X0 Y0 I5\nG01 Y-1\nG40\n";
    RecordingSink geometry, owner;
    {
        CCNCTranslator translator(project.Path(), 0);
        // The compensation that the G42 circle is drawn with: tool 1, 2.0. The map counts pieces
        // per colour over the whole job, so one piece more or less anywhere changes it.
        translator.AddToolComp(1, 2.0);
        translator.DoVideo(&geometry, &owner);
        translator.LoadBuffer(job.data(), static_cast<int>(job.size()), 0, static_cast<int>(job.size()));
        long position = -1;
        translator.StepTo(position, false, true);
    }
    std::map<int, int> colours;
    for (const TranslatorNotify& r : geometry.Records(TranslatorEvent::kSegment))
        ++colours[r.colour];
    // Moves with the tool up are grey; cutting moves and rapid MoveTo with the tool down cyan; a 90 degree arc
    // is 180 half-degree pieces; a compensated full circle (720 pieces) purple.
    EXPECT_EQ(colours, (std::map<int, int>{{0xC8C8C8, 2}, {0x00FFFF, 4}, {0x0000FF, 180}, {0x8000FF, 720}}));
}

TEST(CncTranslatorTest, PercentagesBeforeEachLine)
{
    // Percentages are the offset of the next line in the job: 4/25 = 16, 11/25 = 44, 18/25 = 72.
    // The M90 line at 0 sends none.
    const std::string job = "M90\nG01 X1\nG01 X2\nG01 X3\n";  // lines at 0, 4, 11, 18 of 25
    RecordingSink sink;
    CCNCTranslator translator(nullptr, 0);
    translator.DoMotion(nullptr, &sink);
    translator.LoadBuffer(job.data(), static_cast<int>(job.size()), 0, static_cast<int>(job.size()));
    long position = -1;
    translator.StepTo(position, false, true);
    std::vector<int> values;
    for (const TranslatorNotify& r : sink.Records(TranslatorEvent::kPercent))
        values.push_back(r.value);
    EXPECT_EQ(values, (std::vector<int>{16, 44, 72}));
}

TEST(CncTranslatorTest, RefusedTextFailsTheLineAndTheJobGoesOn)
{
    ProjectFile project("");
    const std::string job = "M90\nG01 X1\nG01 X2\n";
    RecordingSink sink;
    sink.answerWith = [](const TranslatorNotify& r) {
        // Refuses any text beginning "1.000" (rfind at 0 is a starts-with test) and takes all of
        // every other text.
        return std::string(r.text).rfind("1.000", 0) == 0 ? -1L : static_cast<long>(r.value);
    };
    CCNCTranslator translator(project.Path(), 0);
    translator.DoMotion(nullptr, &sink);
    translator.LoadBuffer(job.data(), static_cast<int>(job.size()), 0, static_cast<int>(job.size()));
    long position = -1;
    // The refused line fails, but the run goes on, succeeds and sends the next line's text.
    EXPECT_TRUE(translator.StepTo(position, false, true));
    EXPECT_EQ(sink.texts.back(), "2.000 0.000 AC\r");
}

// ---- splines ----

TEST(CncSplineTest, FiftyPointsAtMostAndNearPointsDropped)
{
    // The spline starts at the current point (1,1), so that point and the 49 G27 points make 50.
    // The 51st point is dropped.
    std::string job = "M90\nG00 X1 Y1\nG26 R3\n";
    for (int i = 1; i <= 49; ++i)
        job += "G27 X" + std::to_string(1 + i) + " Y" + std::to_string(i % 3) + "\n";
    job += "G27 X99 Y99\n";  // the 51st point
    job += "G25\n";
    std::vector<std::string> texts = CncTexts(job);
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.ends_with(" SP\r"); }), 50);
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "99.000 99.000 SP\r"), texts.end());

    // X1.00004 is too near X1 and is dropped. A bare "X2 Y1" adds a point as a modal G27.
    // start_spline carries G25's A3 B4, so the whole spline is sent at G25.
    EXPECT_EQ(CncTexts("M90\nG26 A1 B2 R1\nG27 X1\nG27 X1.00004\nX2 Y1\nG25 A3 B4\n"),
              (std::vector<std::string>{kStart, "1.000 2.000 3.000 4.000 1 start_spline\r", "0.000 0.000 SP\r",
                                        "1.000 0.000 SP\r", "2.000 1.000 SP\r", "end_spline\r", "end_plot\r"}));
}

TEST(CncSplineTest, PointsNeedAnOpenSplineAndIncrementalPointsAreFromItsStart)
{
    // A G27 before G26 sends nothing, and a spline never closed by G25 sends nothing either.
    EXPECT_EQ(CncTexts("M90\nG27 X1\nG26\nG27 X1\n"), (std::vector<std::string>{kStart, "end_plot\r"}));
    // Under G91 each point is taken from the spline's start (1,1), not from the previous point: X1
    // gives 2 and X2 gives 3.
    EXPECT_EQ(CncTexts("M90\nG00 X1 Y1\nG91\nG26 R0\nG27 X1\nG27 X2\nG25\n"),
              (std::vector<std::string>{kStart, "slew_mode\r", "1.000 1.000 AC\r", "0 start_spline\r",
                                        "1.000 1.000 SP\r", "2.000 1.000 SP\r", "3.000 1.000 SP\r", "end_spline\r",
                                        "end_plot\r"}));
}

TEST(CncSplineTest, HugePointsDrawABoundedPreview)
{
    const std::string huge = "1000000";  // the largest a job may carry
    const std::string job = "M90\nG26 R3\nG27 X" + huge + " Y1\nG27 X1 Y" + huge + "\nG27 X-" + huge + " Y5\nG25\n";
    RecordingSink geometry, owner;
    {
        CCNCTranslator translator(nullptr, 0);
        translator.DoVideo(&geometry, &owner);
        translator.LoadBuffer(job.data(), static_cast<int>(job.size()), 0, static_cast<int>(job.size()));
        long position = -1;
        translator.StepTo(position, false, true);
    }
    // Three intervals of at most 4096 pieces each, and the move to the end.
    const std::size_t segments = geometry.Records(TranslatorEvent::kSegment).size();
    // More than three pieces shows the intervals are split at all; the upper bound caps each of
    // the three intervals.
    EXPECT_GT(segments, 3u);
    EXPECT_LE(segments, 3u * 4096u + 1u);
}

// ---- the project's M-code table ----

TEST(CncProjectTest, MCodeTableReadsTheEntriesUpToTheCount)
{
    // Count 4 reads MCode00 to MCode03. The empty MCode01 and the missing two-digit MCode02 add
    // nothing. MCode2, MCode04 and MCodeCount2 lie outside the keys read. Two entries remain.
    ProjectFile project(
        "[Cnc]\nMCodeCount=4\nMCode00=0800511\nMCode01=\nMCode03=08-0110\nMCode04=0900111\n"
        "MCode2=0700111\nMCodeCount2=1\n");
    CCNCTranslator translator(project.Path(), 0);
    const auto& table = translator.MCodeTable();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].number, 8);
    EXPECT_EQ(table[0].device, 5);
    EXPECT_TRUE(table[0].active);
    EXPECT_TRUE(table[0].graphics);
    EXPECT_EQ(table[1].device, -1);
    EXPECT_TRUE(table[1].active);
    EXPECT_FALSE(table[1].graphics);
}

TEST(CncProjectTest, AHugeCountCostsNothing)
{
    // A count of 2147483647 with a single three-digit key: construction finishes and the table
    // holds just that entry.
    ProjectFile project("[Cnc]\nMCodeCount=2147483647\nMCode100=1000111\n");
    CCNCTranslator translator(project.Path(), 0);
    ASSERT_EQ(translator.MCodeTable().size(), 1u);
    EXPECT_EQ(translator.MCodeTable()[0].number, 10);
}

}  // namespace
