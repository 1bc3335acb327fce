// The plot reader: statements to contours and tools, anomalies, and what Init refuses.

#include "CContourList.h"
#include "CErrorLog.h"
#include "CHpglReader.h"
#include "CToolList.h"
#include "ContourDump.h"
#include "PlotTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// One row of the reader table: the plot's text and the project's text go in, and the reader's
// return code and the dumped contours must come out; name also becomes the test's name in the
// instantiation below.
struct ReaderCase {
    const char* name;
    const char* plot;
    // Written to a file even when empty, so every row reads with a project path. An empty project
    // is not the same as none: "PW0.35;WU0;LT;" reads with 0 here, while "PW0.35;" with no project
    // at all gives 8 in WithoutAProjectNothingIsIgnored.
    const char* project;  // [Hpgl] and [CADImporter] keys
    // What Read returns: Init's code when Init refuses, else Translate's; in this table 0 for a
    // clean read and 8 where anomalies are expected.
    int result;
    // One DumpContour line per contour, in list order; an empty vector means the plot must yield
    // no contour at all.
    std::vector<std::string> contours;
};

// Points of the table in output units: plotter units / 1021.
const std::string O = "0.00000,0.00000,0.00000";

// gtest builds a fresh fixture for each test, so each table row gets its own folder and its own
// log.
class HpglReaderTest : public ::testing::TestWithParam<ReaderCase> {
protected:
    // Writes both texts into the fixture's folder, then runs Init and Translate on a fresh reader.
    // A nonzero Init code is returned as it stands, so Translate never runs after a refused Init.
    int Read(const std::string& plot, const std::string& project, CContourList& list, CToolList& tools)
    {
        // Both files are written again on each call under the same names, so a caller that loops,
        // as HpglNumberTest does, always reads its latest text.
        WriteText(folder / "in.plt", plot);
        WriteText(folder / "p.qva", project);
        // The reader lives only inside this call; the contours and tools it fills go into the
        // caller's list and tools, which outlast it.
        CHpglReader reader(&log);
        std::string input = folder / "in.plt";
        std::string projectPath = folder / "p.qva";
        int init = reader.Init(input.c_str(), projectPath.c_str(), &list, &tools);
        return init != 0 ? init : reader.Translate();
    }

    // Holds the in.plt and p.qva files that Read writes.
    PlotTestFolder folder;
    // Handed to each reader, but no path is set on it here, so these tests check return codes and
    // contours, not messages; AnomalyLog below sets a path on a log of its own.
    CErrorLog log;
};

// Both checks are EXPECTs, so a row that is wrong in its code and in its contours reports both.
TEST_P(HpglReaderTest, StatementsGiveContours)
{
    const ReaderCase& c = GetParam();
    CToolList tools;
    CContourList list;
    EXPECT_EQ(Read(c.plot, c.project, list, tools), c.result);
    // Coordinates come out divided by 1021: PD100,0 in Sample gives 100 / 1021 = 0.09794, and CI5
    // gives a radius of 5 / 1021 = 0.00490.
    EXPECT_EQ(DumpList(list), c.contours);
}

// The lambda makes each row's name its test's name; gtest needs these names to be unique and made
// only of letters, digits and underscores, so a new row must keep to that.
INSTANTIATE_TEST_SUITE_P(
    Statements, HpglReaderTest,
    ::testing::Values(
        ReaderCase{"Sample", "IN;SP1;PU0,0;PD100,0,100,100;PU;", "", 0,
                   {"T1 from " + O + " L 0.09794,0.00000,0.00000 L 0.09794,0.09794,0.00000"}},
        ReaderCase{"PenDownEndingInsideAPointDropsItAsAnAnomaly", "SP1;PD10,10,20;PU;", "", 8,
                   {"T1 from " + O + " L 0.00979,0.00979,0.00000"}},
        ReaderCase{"PlotAbsoluteEndingInsideAPointIsAnAnomaly", "SP1;PD;PA10,10,20;PU;", "", 8,
                   {"T1 from " + O + " L 0.00979,0.00979,0.00000"}},
        ReaderCase{"LowerCaseCommandIsUnknown", "SP1;pd10,10;", "", 8, {}},
        ReaderCase{"IgnoreListNamesPw", "PW0.35;WU0;LT;", "", 0, {}},
        ReaderCase{"ScalingIsAnAnomaly", "IN;IP0,0,1021,1021;SC0,10,0,10;SP1;PD1021,0;PU;", "", 8,
                   {"T1 from " + O + " L 1.00000,0.00000,0.00000"}},
        ReaderCase{"ScalingOffIsNone", "IN;SC;IP;SP1;PD1021,0;PU;", "", 0, {"T1 from " + O + " L 1.00000,0.00000,0.00000"}},
        ReaderCase{"LabelIsAnAnomalyThatKeepsTheNextCommand", "IN;SP1;PA1021,2042;LBHELLO\x03PU0,0;PD1021,0;PU;", "",
                   8, {"T1 from " + O + " L 1.00000,0.00000,0.00000"}},
        ReaderCase{"IgnoredLabelHoldsSemicolonsAndLineEnds", "SP1;LBA;PD9,9;\r\nB\x03PD1021,0;PU;",
                   "[CADImporter]\nIgnoreCommands=LB\n", 0, {"T1 from " + O + " L 1.00000,0.00000,0.00000"}},
        ReaderCase{"TerminatorDefinedByDt", "SP1;DT*,1;LBX;PD9,9*PD1021,0;PU;",
                   "[CADImporter]\nIgnoreCommands=LB DT\n", 0, {"T1 from " + O + " L 1.00000,0.00000,0.00000"}},
        ReaderCase{"DtAloneRestoresEtx", "SP1;DT*;DT;LBX*PD9,9\x03PD1021,0;PU;",
                   "[CADImporter]\nIgnoreCommands=LB DT\n", 0, {"T1 from " + O + " L 1.00000,0.00000,0.00000"}},
        ReaderCase{"QuotedComment", "SP1;CO\"PD9,9;\";PD1021,0;PU;", "[CADImporter]\nIgnoreCommands=CO\n", 0,
                   {"T1 from " + O + " L 1.00000,0.00000,0.00000"}},
        ReaderCase{"LabelWithoutTerminatorTakesTheRest", "SP1;PD1021,0;LBABC;PD2042,0;PU;",
                   "[CADImporter]\nIgnoreCommands=LB\n", 8, {"T1 from " + O + " L 1.00000,0.00000,0.00000"}},
        ReaderCase{"PenMappedToTool", "SP2;PD1021,0;SP2;PD2042,0;PU;", "[Hpgl]\nPen2=5\n", 0,
                   {"T5 from " + O + " L 1.00000,0.00000,0.00000 L 2.00000,0.00000,0.00000"}},
        // Another tool ends the stroke and raises the pen: no line is drawn until the next PD.
        ReaderCase{"AnotherPenEndsTheStrokeAndRaisesThePen", "SP1;PD1021,0;SP2;PA2042,0;PD;PA2042,1021;PU;", "", 0,
                   {"T1 from " + O + " L 1.00000,0.00000,0.00000",
                    "T2 from 2.00000,0.00000,0.00000 L 2.00000,1.00000,0.00000"}},
        ReaderCase{"NegativePenIsAnAnomaly", "SP-2;PD1021,0;PU;", "", 8, {"T1 from " + O + " L 1.00000,0.00000,0.00000"}},
        ReaderCase{"SamePenAgainChangesNothing", "SP2;PD1021,0;SP2;PD2042,0;PU;", "", 0,
                   {"T2 from " + O + " L 1.00000,0.00000,0.00000 L 2.00000,0.00000,0.00000"}},
        // The plotter lowers the pen for a circle whatever its state, at the pen-down height.
        ReaderCase{"CircleWithPenUpIsDrawn", "SP1;ZD-1021;PU1021,1021;CI5;", "", 0,
                   {"T1 from 1.00490,1.00000,-1.00000 A(1.00000,1.00000 0.00490 0.00000>6.28319 ccw) "
                    "1.00490,1.00000,-1.00000"}},
        ReaderCase{"CircleSplitsTheOpenStroke", "SP1;PU0,1021;PD1021,1021;CI5;PD2042,1021;PU;", "", 0,
                   {"T1 from 0.00000,1.00000,0.00000 L 1.00000,1.00000,0.00000",
                    "T1 from 1.00490,1.00000,0.00000 A(1.00000,1.00000 0.00490 0.00000>6.28319 ccw) "
                    "1.00490,1.00000,0.00000",
                    "T1 from 1.00000,1.00000,0.00000 L 2.00000,1.00000,0.00000"}},
        ReaderCase{"CircleOfNoRadiusIsAnAnomaly", "SP1;PD;CI0;CI-1;PU;", "", 8, {}},
        ReaderCase{"ArcOfNoRadiusIsAnAnomaly", "SP1;PU1021,0;PD;AA1021,0,90;AR0,0,45;PD2042,0;PU;", "", 8,
                   {"T1 from 1.00000,0.00000,0.00000 L 2.00000,0.00000,0.00000"}},
        ReaderCase{"EdgesAreAnomalies", "SP1;PD;EA1021,1021;ER10,10;EW5,0,90;PU;", "", 8, {}},
        ReaderCase{"SpeedsAMachineCannotUseAreAnomalies", "SP1;VS5;SF5,9;VS-5;VS20,2;SF0;PD1021,0;PU;", "", 8,
                   {"T1 from " + O + " L 1.00000,0.00000,0.00000"}},
        ReaderCase{"CircleBeforeTheFirstPenTakesPenOnesTool", "PD;CI1021;PU;", "[Hpgl]\nPen1=7\n", 0,
                   {"T7 from 1.00000,0.00000,0.00000 A(0.00000,0.00000 1.00000 0.00000>6.28319 ccw) "
                    "1.00000,0.00000,0.00000"}},
        ReaderCase{"ProjectSavedAsUtf8WithBom", "PD;CI1021;PU;", "\xEF\xBB\xBF[Hpgl]\r\nPen1=7\r\n", 0,
                   {"T7 from 1.00000,0.00000,0.00000 A(0.00000,0.00000 1.00000 0.00000>6.28319 ccw) "
                    "1.00000,0.00000,0.00000"}},
        ReaderCase{"ArcAbsoluteCentre", "SP1;PD1021,0;AA0,0,90;PU;", "", 0,
                   {"T1 from " + O + " L 1.00000,0.00000,0.00000 A(0.00000,0.00000 1.00000 0.00000>1.57080 ccw) "
                    "0.00000,1.00000,0.00000"}},
        ReaderCase{"ArcRelativeCentreClockwise", "SP1;PU1021,0;PD;AR-1021,0,-90;PU;", "", 0,
                   {"T1 from 1.00000,0.00000,0.00000 A(0.00000,0.00000 1.00000 0.00000>4.71239 cw) "
                    "0.00000,-1.00000,0.00000"}},
        ReaderCase{"ArcOfAWholeTurnIsTwoHalves", "SP1;PU0,1021;PD;AA0,0,360;PU;", "", 0,
                   {"T1 from 0.00000,1.00000,0.00000 A(0.00000,0.00000 1.00000 1.57080>4.71239 ccw) "
                    "0.00000,-1.00000,0.00000 A(0.00000,0.00000 1.00000 4.71239>1.57080 ccw) 0.00000,1.00000,0.00000"}},
        ReaderCase{"ArcWithoutSweepDrawsNothing", "SP1;PU1021,0;PD;AA0,0,0;PD2042,0;PU;", "", 0,
                   {"T1 from 1.00000,0.00000,0.00000 L 2.00000,0.00000,0.00000"}},
        ReaderCase{"ArcWithoutSweepIsAnAnomaly", "SP1;PU1021,0;PD;AA0,0;PU;", "", 8, {}},
        ReaderCase{"RelativePoints", "SP1;PU1021,1021;PR;PD1021,0,0,1021;PU;", "", 0,
                   {"T1 from 1.00000,1.00000,0.00000 L 2.00000,1.00000,0.00000 L 2.00000,2.00000,0.00000"}},
        ReaderCase{"DimensionTwoIsAnAnomaly", "ZZ2;SP1;PD1021,2042;PU;", "", 8,
                   {"T1 from " + O + " L 1.00000,2.00000,0.00000"}},
        ReaderCase{"ThreeDimensionalPoints", "ZZ1;SP1;PD1021,2042,3063;PU;", "", 0,
                   {"T1 from " + O + " L 1.00000,2.00000,3.00000"}},
        ReaderCase{"ScaleZeroKeepsXySetsZAsAnAnomaly", "ZS0,2000;ZZ1;SP1;PD1021,1021,2000;PU;", "", 8,
                   {"T1 from " + O + " L 1.00000,1.00000,1.00000"}},
        ReaderCase{"ProjectResolutions", "ZZ1;SP1;PD100,200,50;PU;", "[Hpgl]\nXYResolution=100\nZResolution=50\n",
                   0, {"T1 from " + O + " L 1.00000,2.00000,1.00000"}},
        ReaderCase{"UnusableProjectResolutionKeepsTheDefault", "SP1;PD1021,0;PU;", "[Hpgl]\nXYResolution=0\n", 0,
                   {"T1 from " + O + " L 1.00000,0.00000,0.00000"}},
        // Resolutions that would make every coordinate infinite or nothing are not taken either.
        ReaderCase{"InfiniteProjectResolutionKeepsTheDefault", "SP1;PD1021,0;PU;", "[Hpgl]\nXYResolution=inf\n", 0,
                   {"T1 from " + O + " L 1.00000,0.00000,0.00000"}},
        ReaderCase{"NanProjectResolutionKeepsTheDefault", "SP1;PD1021,0;PU;", "[Hpgl]\nXYResolution=nan\n", 0,
                   {"T1 from " + O + " L 1.00000,0.00000,0.00000"}},
        ReaderCase{"SubnormalProjectResolutionKeepsTheDefault", "SP1;PD1021,0;PU;", "[Hpgl]\nXYResolution=1e-320\n",
                   0, {"T1 from " + O + " L 1.00000,0.00000,0.00000"}},
        ReaderCase{"ResolutionWhoseQuotientsOverflowKeepsTheDefault", "SP1;PD1021,0;PU;",
                   "[Hpgl]\nXYResolution=1e-300\n", 0, {"T1 from " + O + " L 1.00000,0.00000,0.00000"}},
        ReaderCase{"CtrlZEndsThePlotFile", "SP1;PD1021,0;PU;\x1ASP1;PD2042,0;PU;", "", 0,
                   {"T1 from " + O + " L 1.00000,0.00000,0.00000"}},
        ReaderCase{"PenDownHeight", "ZD-1021;SP1;PD1021,0;PU;", "", 0,
                   {"T1 from 0.00000,0.00000,-1.00000 L 1.00000,0.00000,-1.00000"}},
        ReaderCase{"ZMoveEndsTheStroke", "SP1;PD1021,0;ZA-1021;PD2042,0;PU;", "", 0,
                   {"T1 from " + O + " L 1.00000,0.00000,0.00000",
                    "T1 from 1.00000,0.00000,0.00000 L 2.00000,0.00000,0.00000"}},
        ReaderCase{"OtEndsTheStrokeAndGoesHome", "SP1;PD1021,0;OT;PD0,1021;PU;", "", 0,
                   {"T1 from " + O + " L 1.00000,0.00000,0.00000", "T1 from " + O + " L 0.00000,1.00000,0.00000"}},
        ReaderCase{"CommentRunsToTheEndOfItsStatement", "SP1;//PD1021,0;\nPD2042,0;PU;", "", 0,
                   {"T1 from " + O + " L 2.00000,0.00000,0.00000"}},
        ReaderCase{"LoneSlashIsAnAnomaly", "SP1;/PD1021,0;PU;", "", 8, {}},
        // A command may follow another's numbers without ";": the pen goes up there, no stroke runs on.
        ReaderCase{"CommandRightBehindNumbers", "IN;SP1;PU0,0;PD1021,0PU;PA0,1021;PD1021,1021;PU;SP0;", "", 0,
                   {"T1 from " + O + " L 1.00000,0.00000,0.00000",
                    "T1 from 0.00000,1.00000,0.00000 L 1.00000,1.00000,0.00000"}},
        ReaderCase{"NoSemicolonsAtAll", "IN SP1 PU0,0 PD1021,0PU PA0,1021\nPD1021,1021\r\nPU SP0", "", 0,
                   {"T1 from " + O + " L 1.00000,0.00000,0.00000",
                    "T1 from 0.00000,1.00000,0.00000 L 1.00000,1.00000,0.00000"}},
        ReaderCase{"NumbersOverLineEnds", "IN;SP1;PU0,0;PD1021,\n0,\r\n1021\n1021;PU;", "", 0,
                   {"T1 from " + O + " L 1.00000,0.00000,0.00000 L 1.00000,1.00000,0.00000"}},
        ReaderCase{"NumbersWithoutACommandAreAnAnomaly", "IN;SP1;PU0,0;PD1021,0;1021,1021;PU;", "", 8,
                   {"T1 from " + O + " L 1.00000,0.00000,0.00000"}},
        ReaderCase{"NumbersSeparatedBySignsAndBlanksAroundCommas", "SP1;PD1021-0 , 1021+1021;PU;", "", 0,
                   {"T1 from " + O + " L 1.00000,0.00000,0.00000 L 1.00000,1.00000,0.00000"}},
        ReaderCase{"NumbersSeparatedBySpaces", "SP1;PD 1021 0 1021,1021;PU;", "", 0,
                   {"T1 from " + O + " L 1.00000,0.00000,0.00000 L 1.00000,1.00000,0.00000"}},
        ReaderCase{"NumberTooLongIsAnAnomaly", "SP1;PD1021,0;PA123456789012345678901,0;PU;", "", 8,
                   {"T1 from " + O + " L 1.00000,0.00000,0.00000"}},
        ReaderCase{"ZxIsAlwaysAnAnomaly", "ZX;", "", 8, {}},
        ReaderCase{"SpeckIsDropped", "SP1;PD;PA0,0;PU;", "", 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Numbers are read in place; a number comes out as atof reads it, and a run that is no number of a plot (two
// signs, two points, a sign or point alone, an exponent, 20 characters) makes the statement an anomaly.
class HpglNumberTest : public HpglReaderTest {};

// Each accepted text is drawn as PD<text>,1021 from (0,-1021), so the stroke is two units long
// even when x is 0 or -0 and is never dropped as a speck, as in SpeckIsDropped. The end point's x
// must then equal atof(text) / 1021 exactly, with no rounding of the reader's own.
TEST_F(HpglNumberTest, NumbersReadAsAtofReadsThem)
{
    // "1234567890123456789" has 19 characters and is still accepted, while "12345678901234567890"
    // below, with 20, is refused.
    const char* texts[] = {"2042", "+2042", "-2042", "-.5", "+.5", "2042.", "0002042.250", "-0",
                           "1234567890123456789", "0.1", "3.3"};
    for (const char* text : texts) {
        // A fresh list and tool list per text, so no earlier text's contour can satisfy a later
        // check.
        CToolList tools;
        CContourList list;
        EXPECT_EQ(Read(std::string("SP1;PU0,-1021;PD") + text + ",1021;PU;", "", list, tools), 0) << text;
        // ASSERT ends the whole test at the first text that yields no contour, skipping the texts
        // after it, before First() would be dereferenced.
        ASSERT_NE(list.First(), nullptr) << text;
        // The comparison is exact, not within a tolerance; "-0" passes because -0.0 compares equal
        // to 0.0.
        EXPECT_EQ(list.First()->EndPoint().x, std::atof(text) / 1021.0) << text;
    }
    // A refused number makes the PD statement an anomaly (8), and since its point is not drawn,
    // the plot has no stroke at all and the list must stay empty.
    const char* refused[] = {"+-2042", "10.5.5", ".", "-", "+", "1e3", "12345678901234567890"};
    for (const char* text : refused) {
        CToolList tools;
        CContourList list;
        EXPECT_EQ(Read(std::string("SP1;PU0,-1021;PD") + text + ",1021;PU;", "", list, tools), 8) << text;
        EXPECT_EQ(list.First(), nullptr) << text;
    }
}

// Init returns 6 for a null plot path, list or tool list, and 2 for a plot that is missing, empty
// or a folder; the one reader, built without a log, is reused for every call.
TEST(HpglReaderInitTest, RefusesNullArgumentsAndUnreadableFiles)
{
    PlotTestFolder folder;
    CToolList tools;
    CContourList list;
    WriteText(folder / "empty.plt", "");
    std::string missing = folder / "missing.plt";
    std::string empty = folder / "empty.plt";
    CHpglReader reader(nullptr);
    EXPECT_EQ(reader.Init(nullptr, nullptr, &list, &tools), 6);
    EXPECT_EQ(reader.Init(empty.c_str(), nullptr, nullptr, &tools), 6);
    EXPECT_EQ(reader.Init(empty.c_str(), nullptr, &list, nullptr), 6);
    EXPECT_EQ(reader.Init(missing.c_str(), nullptr, &list, &tools), 2);
    EXPECT_EQ(reader.Init(empty.c_str(), nullptr, &list, &tools), 2);
    EXPECT_EQ(reader.Init(folder.Path().c_str(), nullptr, &list, &tools), 2);
    // None of the refused Init calls may leave a tool behind.
    EXPECT_EQ(tools.Count(), 0u);
}

// With a null project path nothing is ignored: PW makes Translate return 8. The tool list still
// gets tool 1 of kind 256, although the plot selects no pen.
TEST(HpglReaderInitTest, WithoutAProjectNothingIsIgnored)
{
    PlotTestFolder folder;
    CToolList tools;
    CContourList list;
    WriteText(folder / "pw.plt", "PW0.35;");
    std::string path = folder / "pw.plt";
    CHpglReader reader(nullptr);
    ASSERT_EQ(reader.Init(path.c_str(), nullptr, &list, &tools), 0);
    EXPECT_EQ(reader.Translate(), 8);
    ASSERT_EQ(tools.Count(), 1u);
    EXPECT_EQ(tools[0].toolNumber, 1);
    EXPECT_EQ(tools[0].toolKind, 256);
}

// The anomaly lines a plot gives in the log, with "<path>" for the plot's path.
std::vector<std::string> AnomalyLog(const std::string& plot)
{
    // Each call makes its own folder and log file, so the messages of one plot never mix with
    // another's.
    PlotTestFolder folder;
    CErrorLog log;
    // Unlike the fixture's log, this one has a path, so the reader's messages land in log.txt
    // where LogMessages reads them back.
    log.SetPath(folder / "log.txt");
    CToolList tools;
    CContourList list;
    WriteText(folder / "in.plt", plot);
    std::string path = folder / "in.plt";
    CHpglReader reader(&log);
    // Only plots with at least one anomaly belong here, since Translate must return 8.
    EXPECT_EQ(reader.Init(path.c_str(), nullptr, &list, &tools), 0);
    EXPECT_EQ(reader.Translate(), 8);
    std::vector<std::string> messages = LogMessages(folder / "log.txt");
    for (std::string& message : messages) {
        // Only the first occurrence of the path in a message is replaced, which is enough for the
        // header line; the scratch folder's name would otherwise make the expected lines differ
        // from run to run.
        if (const std::size_t at = message.find(path); at != std::string::npos)
            message.replace(at, path.size(), "<path>");
    }
    return messages;
}

// The summary counts each anomaly under its command's name; text that belongs to no command under a name of its
// own, however the line ends fall.
TEST(HpglReaderTest, AnomalySummaryNamesTheCommands)
{
    EXPECT_EQ(AnomalyLog("IN;SP1;PD1021,\n0,\n1021,1021;PU;\n0,\n1;10 1;XX1PD1,\n2,3QQ;\n/PU;\n"),
              (std::vector<std::string>{"The following anomalies detected in the file <path>",
                                        "An invalid command found at LineNumber:4: 0,",
                                        "An invalid command found at LineNumber:5: 10 1",
                                        "An invalid command found at LineNumber:5: XX1",
                                        "PD: a point of 1 of its 2 numbers is not drawn at LineNumber:5: PD1,",
                                        "An invalid command found at LineNumber:6: QQ",
                                        "An invalid command found at LineNumber:7: /PU",
                                        "Total number of anomalies detected : 6",
                                        "Anomalies by command: (no command) 3, PD 1, QQ 1, XX 1"}));
}

TEST(HpglReaderTest, AnomalyLinesCountLineFeeds)
{
    // A label's line feeds count after its own anomaly; scaling names itself.
    EXPECT_EQ(AnomalyLog("IN;\r\nSP1;\r\n\r\nXX1;\nLBA\nB\x03PD;QQ;\nSC0,10,0,10;\n"),
              (std::vector<std::string>{"The following anomalies detected in the file <path>",
                                        "An invalid command found at LineNumber:4: XX1",
                                        "An invalid command found at LineNumber:5: LBA",
                                        "An invalid command found at LineNumber:6: QQ",
                                        "Scaling (SC) is not applied, the plot is read in plotter units, at "
                                        "LineNumber:7: SC0,10,0,10",
                                        "Total number of anomalies detected : 4",
                                        "Anomalies by command: LB 1, QQ 1, SC 1, XX 1"}));
}

}  // namespace
