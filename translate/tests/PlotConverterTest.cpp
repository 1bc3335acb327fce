// The HPGL translator through the controller-text device: what a plot becomes, text by text.

#include "TranslateTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// The text that follows the start text whenever IN opens a plot; Sp0EndsThePlot expects the pair
// again after a second IN, so it is sent each time a plot opens.
const std::string k2D = "tarvo_2d\r";
// The text that closes a plot, sent for SP with no pen or SP0 and, as the expectations built by
// Opened show, also when the input ends with a plot still open.
const std::string kEnd = "end_plot\r";

// Builds the expected texts of a plot opened by IN: the start text, k2D, the body, then kEnd. Pass
// stillOpen false when the body already ends with the plot's closing, as in SpEndsThePlot, where
// the command after SP sends nothing more.
Texts Opened(Texts body, bool stillOpen = true)
{
    // The start text comes first and k2D second, the order IN sends them.
    Texts all{kStart, k2D};
    all.insert(all.end(), body.begin(), body.end());
    if (stillOpen)
        all.push_back(kEnd);
    return all;
}

// One row of the table: a plot, the [Hpgl] keys of its project, and the exact texts it must send
// in order; an empty list means nothing at all is sent.
struct PlotCase {
    const char* name;
    // Raw text placed right after the section header, so each key must end with "\r\n"; an empty
    // string leaves the section with no keys, and the converter's defaults apply.
    const char* hpglKeys;  // the [Hpgl] section's lines
    std::string plot;
    Texts expected;
};

// The test name of each row is its name field, so names must be unique and usable as identifiers.
class PlotTextsTest : public ::testing::TestWithParam<PlotCase> {};

TEST_P(PlotTextsTest, SendsExactlyTheseTexts)
{
    const PlotCase& c = GetParam();
    // Every row gets a project file, even one with no keys, so defaults and explicit keys are read
    // through the same path.
    ProjectFile project(std::string("[Hpgl]\r\n") + c.hpglKeys);
    // Compares the whole sequence of texts, so an extra, missing or reordered text fails the row.
    EXPECT_EQ(MotionTexts(c.plot, project.Path()), c.expected);
}

// Ten plot units per unit: PA10,20 becomes "1.000 2.000". Without this key the default is 1021, so
// PA100,200 gives 100/1021 = 0.098 and 200/1021 = 0.196.
const std::string kRes10 = "XYResolution=10\r\n";

// Worked rows: PR5,5,-10,0 from (1,2) adds (0.5,0.5) to reach (1.5,2.5), then (-1,0) to reach
// (0.5,2.5). CI10 at (1,0) lifts the pen, moves to (2,0), draws centre (1,0), radius 1, from 0 to
// 360 degrees, then returns to the centre and restores the pen. ZZ1 makes PA take triples, and Z
// keeps the default 1021 (30/1021 = 0.029) because only XY is set to 10. ZResolution=2 turns ZA10
// into 5 and ZR-4 into 3. ZO148,0 restores the resolution that ZS10 set.
INSTANTIATE_TEST_SUITE_P(
    Hpgl, PlotTextsTest,
    ::testing::Values(
        PlotCase{"NothingBeforeIn", "", "PA100,200;", {}},
        PlotCase{"InOpensThePlot", "", "PA100,200;IN;PA100,200;", Opened({"0.098 0.196 AC\r"})},
        PlotCase{"DefaultResolution", "", "IN;PA1021,2042;", Opened({"1.000 2.000 AC\r"})},
        PlotCase{"ResolutionZeroTakesTheDefault", "XYResolution=0\r\n", "IN;PA1021,0;", Opened({"1.000 0.000 AC\r"})},
        PlotCase{"IncompletePaPointIsDropped", kRes10.c_str(), "IN;PA10,20,30;", Opened({"1.000 2.000 AC\r"})},
        PlotCase{"LoneNumberOfPdIsNoStroke", "", "IN;PD1021,1021,2042;", Opened({"1 PD\r", "1.000 1.000 AC\r"})},
        PlotCase{"BlankSeparatesNumbers", kRes10.c_str(), "IN;PA10 20,30 40;",
                 Opened({"1.000 2.000 AC\r", "3.000 4.000 AC\r"})},
        PlotCase{"SignSeparatesNumbers", kRes10.c_str(), "IN;PA10-20+30-40;",
                 Opened({"1.000 -2.000 AC\r", "3.000 -4.000 AC\r"})},
        PlotCase{"PrWithOneNumberSendsNothing", kRes10.c_str(), "IN;PA10,20;PR5;", Opened({"1.000 2.000 AC\r"})},
        PlotCase{"PrAddsToThePoint", kRes10.c_str(), "IN;PA10,20;PR5,5,-10,0;",
                 Opened({"1.000 2.000 AC\r", "1.500 2.500 AC\r", "0.500 2.500 AC\r"})},
        PlotCase{"PenMap", "Pen3=7\r\n", "IN;SP3;PD;", Opened({"7 tool_change\r", "7 PD\r"})},
        PlotCase{"PenAboveEight", "", "IN;SP12;PD;", Opened({"12 tool_change\r", "12 PD\r"})},
        PlotCase{"PenBelowZeroFails", "", "IN;SP-1;PD;", Opened({"1 PD\r"})},
        PlotCase{"SpEndsThePlot", "", "IN;SP;PA1,1;", Opened({kEnd}, false)},
        PlotCase{"Sp0EndsThePlot", "", "IN;SP0;PA1,1;IN;", Opened({kEnd, kStart, k2D})},
        PlotCase{"OnePenDown", "", "IN;PD;PD;PU;PU;", Opened({"1 PD\r", "1 PU\r", "1 PU\r"})},
        PlotCase{"SendAllPenDown", "SendAllPenDown=1\r\n", "IN;PD;PD;", Opened({"1 PD\r", "1 PD\r"})},
        PlotCase{"CircleWithPenDown", kRes10.c_str(), "IN;PA10,0;PD;CI10;",
                 Opened({"1.000 0.000 AC\r", "1 PD\r", "1 PU\r", "2.000 0.000 AC\r", "1 PD\r",
                         "1.000 0.000 1.000 0.000 360.000 R\r", "1 PU\r", "1.000 0.000 AC\r", "1 PD\r"})},
        PlotCase{"CircleWithPenUp", kRes10.c_str(), "IN;PA10,0;CI10;",
                 Opened({"1.000 0.000 AC\r", "1 PU\r", "2.000 0.000 AC\r", "1 PD\r",
                         "1.000 0.000 1.000 0.000 360.000 R\r", "1 PU\r", "1.000 0.000 AC\r"})},
        PlotCase{"AbsoluteArc", kRes10.c_str(), "IN;PA10,0;AA0,0,90;",
                 Opened({"1.000 0.000 AC\r", "0.000 0.000 1.000 0.000 90.000 R\r"})},
        PlotCase{"RelativeArc", kRes10.c_str(), "IN;PA10,0;AR-10,0,-90,5;",
                 Opened({"1.000 0.000 AC\r", "0.000 0.000 1.000 0.000 -90.000 R\r"})},
        PlotCase{"ArcLackingNumbersFails", kRes10.c_str(), "IN;AA0,0;PA10,10;", Opened({"1.000 1.000 AC\r"})},
        PlotCase{"WorkOffset", kRes10.c_str(), "IN;ZO1000,2500;PA10,10;", Opened({"3.500 1.000 AC\r"})},
        PlotCase{"Port", "", "IN;ZO7,1;", Opened({"1 7 cnc_set_port\r"})},
        PlotCase{"OptionWithoutValue", "", "IN;ZO7;", Opened({})},
        PlotCase{"RotationAboutTheOrigin", kRes10.c_str(), "IN;ZO1008,90;PA10,0;", Opened({"0.000 1.000 AC\r"})},
        PlotCase{"Placement", kRes10.c_str(), "IN;ZO1011,500;ZO1012,-500;PA10,10;", Opened({"1.500 0.500 AC\r"})},
        PlotCase{"FeedsDefault", "", "IN;SF;",
                 Opened({"9999.99 0 set_down_feedrate\r", "9999.99 1 set_down_feedrate\r"})},
        PlotCase{"FeedsOneNumber", "", "IN;SF5;",
                 Opened({"5.000000 0 set_down_feedrate\r", "9999.990000 1 set_down_feedrate\r"})},
        PlotCase{"UpFeed", "", "IN;VS2;", Opened({"2.000000 0 set_up_feedrate\r", "9999.990000 1 set_up_feedrate\r"})},
        // VS's second number is a pen: never sent as a feed. Speeds a machine cannot move at are not sent.
        PlotCase{"SpeedsAMachineCannotUseAreRefused", "", "IN;VS20,2;VS-5;SF0;SF5,-1;", Opened({})},
        PlotCase{"ZzTwoFailsZzOneSwitchesToTriples", kRes10.c_str(), "IN;ZZ2;ZZ1;PA10,20,30;",
                 Opened({"tarvo_3d\r", "1.000 2.000 0.029 U\r"})},
        PlotCase{"DepthMoves", "ZResolution=2\r\n", "IN;ZA10;ZR-4;", Opened({"0.000 0.000 5.000 U\r",
                                                                            "0.000 0.000 3.000 U\r"})},
        PlotCase{"PenDepth", "ZResolution=2\r\n", "IN;ZD5;", Opened({"2.500 set_pen_depth\r"})},
        PlotCase{"Delay", "", "IN;ZW0.0015;", Opened({"1 delay\r"})},
        PlotCase{"ResolutionCommandAndItsReset", "", "IN;ZS10;PA10,10;ZO148,0;PA1021,1021;",
                 Opened({"1.000 1.000 AC\r", "1.000 1.000 AC\r"})},
        PlotCase{"OriginResetsTheOffset", "", "IN;ZO1000,1000;OT;", Opened({"0.000 0.000 0.000 U\r"})},
        // ZX's home slot probes into an empty slot before reaching it: the shared table never finds it.
        PlotCase{"ZxIsUnknown", "", "IN;ZX;PA10,10;", Opened({"0.010 0.010 AC\r"})},
        PlotCase{"Tc", "", "IN;TC hello world;", Opened({"TC  hello world\r"})},
        PlotCase{"TcOfMoreThan255Fails", "", "IN;TC" + std::string(256, 'A') + ";PA0,0;", Opened({"0.000 0.000 AC\r"})},
        PlotCase{"NumberOfMoreThan19Fails", kRes10.c_str(), "IN;PD10,10,12345678901234567890;PA20,20;",
                 Opened({"2.000 2.000 AC\r"})},
        PlotCase{"CommentToTheEndOfTheLine", kRes10.c_str(), "IN;//PA10,10;\nPA20,20;", Opened({"2.000 2.000 AC\r"})},
        PlotCase{"SingleSlashFails", kRes10.c_str(), "IN;/PA10,10;PA20,20;", Opened({"2.000 2.000 AC\r"})},
        PlotCase{"BlankLinesAndDoubledSemicolons", kRes10.c_str(), "IN;\r\n\r\nPA10,10;;\n\nPA20,20;;;\r\n",
                 Opened({"1.000 1.000 AC\r", "2.000 2.000 AC\r"})},
        PlotCase{"LowerCaseIsUnknown", kRes10.c_str(), "IN;pa10,10;PA20,20;", Opened({"2.000 2.000 AC\r"})},
        // A command may follow another's numbers without ";", and a number list may run over line ends.
        PlotCase{"CommandRightBehindNumbers", kRes10.c_str(), "IN;PA10,10PD20,20PU30,30;",
                 Opened({"1.000 1.000 AC\r", "1 PD\r", "2.000 2.000 AC\r", "1 PU\r", "3.000 3.000 AC\r"})},
        PlotCase{"NoSemicolonsAtAll", kRes10.c_str(), "IN PA10,10 PD20,20\nPU\r\nPA30,30",
                 Opened({"1.000 1.000 AC\r", "1 PD\r", "2.000 2.000 AC\r", "1 PU\r", "3.000 3.000 AC\r"})},
        PlotCase{"NumbersOverLineEnds", kRes10.c_str(), "IN;PA10,\n10,\r\n20\n20;",
                 Opened({"1.000 1.000 AC\r", "2.000 2.000 AC\r"})},
        // Numbers that no command stands before are refused, not passed over unsaid.
        PlotCase{"NumbersWithoutACommandFail", kRes10.c_str(), "IN;PA10,10;20,20;PA30,30;",
                 Opened({"1.000 1.000 AC\r", "3.000 3.000 AC\r"})},
        PlotCase{"IgnoredCommands", kRes10.c_str(), "IN;SC0,100,0,100;IP0,0,10,10;DF;PA10,10;",
                 Opened({"1.000 1.000 AC\r"})},
        PlotCase{"SemicolonBeforeInResetsModes", kRes10.c_str(), "ZS1;PR;IN;PA10,10;", Opened({"1.000 1.000 AC\r"})}),
    [](const auto& info) { return std::string(info.param.name); });

// The plot converter's defaults: pen n is tool n, 1021 plot units per unit in Z as in XY.
TEST(HpglTranslatorTest, WithoutProjectPenNIsToolN)
{
    // With no project at all, pen 5 selects tool 5.
    EXPECT_EQ(MotionTexts("IN;SP5;PD;"), Opened({"5 tool_change\r", "5 PD\r"}));
    // Pen1=3 maps pen 1 only; any other pen keeps its own number as its tool.
    ProjectFile project("[Hpgl]\r\nPen1=3\r\n");
    // SP1 with the pen down first sends PU under the old tool 5, then the change to tool 3;
    // ZD-2042 at the default Z resolution of 1021 gives -2.000.
    EXPECT_EQ(MotionTexts("IN;SP5;PD;SP1;ZD-2042;", project.Path()),
              Opened({"5 tool_change\r", "5 PD\r", "5 PU\r", "3 tool_change\r", "-2.000 set_pen_depth\r"}));
}

// A German locale writes decimals with a comma; the project's key must still be read as 2.5, and
// the texts must still carry a point.
TEST(HpglTranslatorTest, TextsKeepThePointUnderAGermanLocale)
{
    // Passing nullptr only queries the current locale's name.
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied because the string returned by setlocale may be overwritten by the next setlocale
    // call.
    std::string saved = old ? old : "C";
    // Stops the test before anything is converted if the system lacks this locale; the locale is
    // then unchanged.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the German locale is not installed";
    // At 2.5 units per unit, PA5,2.5 becomes "2.000 1.000", and SF1.5 keeps its decimal.
    ProjectFile project("[Hpgl]\r\nXYResolution=2.5\r\n");
    Texts texts = MotionTexts("IN;PA5,2.5;SF1.5;", project.Path());
    // Restored before the check, so the other tests run under the saved locale even when the
    // expectation fails.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(texts, Opened({"2.000 1.000 AC\r", "1.500000 0 set_down_feedrate\r", "9999.990000 1 set_down_feedrate\r"}));
}

// What a stepped plot produced: the texts in order, and each failure as the plot position the
// handler reported with its reason.
struct Stepped {
    Texts texts;
    std::vector<std::pair<long, std::string>> failures;
};

// The texts and the failures of a whole plot stepped to the end.
Stepped StepToTheEnd(const std::string& plot, const char* projectPath = nullptr)
{
    // Filled inside the scope below, then the sink's texts are copied in.
    Stepped result;
    RecordingSink sink;
    {
        CPlotConverter translator(projectPath);
        // Registered before anything is stepped, so no failure of the plot goes unrecorded.
        translator.SetFailureHandler(
            [&](long position, const std::string& reason) { result.failures.emplace_back(position, reason); });
        // The sink must be attached before the buffer is loaded and stepped; texts sent earlier
        // would have nowhere to go.
        translator.DoMotion(nullptr, &sink);
        // The whole plot is loaded as one buffer, from offset 0 to its size.
        translator.LoadBuffer(plot.data(), static_cast<int>(plot.size()), 0, static_cast<int>(plot.size()));
        // Starts at -1 and is handed to StepTo by reference; the whole loaded plot is stepped.
        long position = -1;
        translator.StepTo(position, false, true);
    }
    result.texts = sink.texts;
    return result;
}

// A text parameter may hold ";" and line ends: it is passed over to its own end, and the command behind it runs.
// The names on the project's ignore list are passed over as the plot converter passes them over.
TEST(HpglTextCommandTest, TextIsPassedOverToItsOwnEnd)
{
    struct Case {
        const char* name;
        std::string plot;
    };
    // In every case the only move that may run is PA10,10; a PA99,99 that was sent would mean the
    // text ended too early.
    const Case cases[] = {
        {"label to ETX", "IN;LBA;PA99,99;\r\nB\x03PA10,10;"},
        {"label right before the next command", "IN;LBHELLO\x03PA10,10;"},
        {"terminator DT defines", "IN;DT*;LBX;PA99,99*PA10,10;"},
        {"terminator and mode", "IN;DT*,1;LBX;PA99,99*PA10,10;"},
        {"DT alone restores ETX", "IN;DT*;DT;LBX*PA99,99\x03PA10,10;"},
        {"quoted comment", "IN;CO \"a;PA99,99\";PA10,10;"},
        {"symbol character", "IN;SM;;SMA;PA10,10;"},
        {"ignored numbers", "IN;LT2,4;PW0.35;PA10,10;"},
        {"label before IN", "LB;PA99,99\x03IN;PA10,10;"},
    };
    // LB, DT, CO and SM are on the ignore list, so passing over their text reports no failure.
    ProjectFile project("[Hpgl]\r\nXYResolution=10\r\n[CADImporter]\r\nIgnoreCommands=PW WU LT LB DT CO SM\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Stepped stepped = StepToTheEnd(c.plot, project.Path());
        EXPECT_EQ(stepped.texts, Opened({"1.000 1.000 AC\r"}));
        // The message, and so front(), is evaluated only when the expectation fails, which is when
        // the list is not empty.
        EXPECT_TRUE(stepped.failures.empty()) << stepped.failures.front().second;
    }
}

// LB is not on any ignore list here, so it is refused, yet its text up to ETX is still passed
// over, and PU0,0 right behind it runs.
TEST(HpglTextCommandTest, LabelNotIgnoredFailsWithoutTakingTheNextCommand)
{
    ProjectFile project("[Hpgl]\r\nXYResolution=10\r\n");
    const std::string before = "IN;SP1;PA10,20;";
    const Stepped stepped = StepToTheEnd(before + "LBHELLO\x03PU0,0;PD10,0;", project.Path());
    EXPECT_EQ(stepped.texts, Opened({"1 tool_change\r", "1.000 2.000 AC\r", "1 PU\r", "0.000 0.000 AC\r", "1 PD\r",
                                     "1.000 0.000 AC\r"}));
    ASSERT_EQ(stepped.failures.size(), 1u);
    // The failure is placed at the offset where LB starts, just after the statements in before.
    EXPECT_EQ(stepped.failures[0].first, static_cast<long>(before.size()));
    EXPECT_NE(stepped.failures[0].second.find("\"LB\""), std::string::npos) << stepped.failures[0].second;
}

// With no ETX after it, the label swallows the rest of the plot, so PA20,20 never runs.
TEST(HpglTextCommandTest, LabelWithoutItsTerminatorFailsAndTakesTheRest)
{
    ProjectFile project("[Hpgl]\r\nXYResolution=10\r\n[CADImporter]\r\nIgnoreCommands=LB\r\n");
    const Stepped stepped = StepToTheEnd("IN;PA10,10;LBABC;PA20,20;", project.Path());
    EXPECT_EQ(stepped.texts, Opened({"1.000 1.000 AC\r"}));
    ASSERT_EQ(stepped.failures.size(), 1u);
    EXPECT_EQ(stepped.failures[0].second, "the text of LB has no end");
}

// A plot in two pieces, cut anywhere (inside a name, a number or a label), sends what the whole plot sends and
// reports the same failures at the same places.
TEST(HpglPiecesTest, APlotCutAnywhereRunsAsTheWholePlot)
{
    // Mixes pen mapping, a label, a decimal radius, an unknown command, a relative move, an arc
    // with a chord value, a decimal feed and SP0, so a cut can fall inside a name, a number or a
    // label.
    const std::string plot = "IN;SP2;PA1021,0;PD2042,0,2042,1021;LBA;B\x03PU0,0;CI102.1;\r\nXX1;PR-510.5,10;"
                             "AA0,0,90,5;SF12.5;SP0;";
    ProjectFile project("[Hpgl]\r\nPen2=4\r\n[CADImporter]\r\nIgnoreCommands=LB\r\n");
    const Stepped whole = StepToTheEnd(plot, project.Path());
    // The only failure of the whole plot comes from XX1; each cut plot must report that one at the
    // same position.
    ASSERT_EQ(whole.failures.size(), 1u) << "XX1";
    // Cuts run from 1 to size-1, so neither piece is ever empty.
    for (std::size_t cut = 1; cut < plot.size(); ++cut) {
        // The trace shows the first piece followed by "|", marking where the plot was cut.
        SCOPED_TRACE(plot.substr(0, cut) + "|");
        Stepped parts;
        RecordingSink sink;
        {
            CPlotConverter translator(project.Path());
            translator.SetFailureHandler(
                [&](long position, const std::string& reason) { parts.failures.emplace_back(position, reason); });
            translator.DoMotion(nullptr, &sink);
            // Feeds the plot split at cut; the sink and failures are compared with the whole run.
            StepThroughInTwoPieces(translator, plot, cut);
        }
        EXPECT_EQ(sink.texts, whole.texts);
        EXPECT_EQ(parts.failures, whole.failures);
    }
}

// A number the plot cannot mean, or a point beyond what a job may carry, fails its command with the reason;
// the commands around it run.
TEST(PlotRefusalTest, NumbersAndPointsOutOfRangeFailTheirCommand)
{
    struct Case {
        const char* name;
        const char* command;
        const char* reason;
    };
    const Case cases[] = {
        {"exponent", "AA0,0,1e18,5;", "\"1e\" is not a number of the plot (no exponents"},
        {"second decimal point", "PA1.5.5,0;", "\"1.5.\" is not a number of the plot"},
        {"sign without digits", "PA-,0;", "\"-\" is not a number"},
        {"sweep beyond the range", "AA0,0,1000000000,5;", "a sweep of 1000000000 degrees, beyond the range of a job"},
        {"scaling", "SC0,100,0,100;", "SC: the plot's scaling is not applied"},
        {"point beyond the range", "PA1021000000000,0;", "beyond the range of a job"},
        {"radius beyond the range", "CI1021000000000;", "beyond the range of a job"},
        {"unknown command", "XX1;", "\"XX\" is not an HPGL command"},
        {"missing numbers", "AA1,2;", "AA without the numbers it needs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // IN and a first point; the refused command starts at before.size(), which the failure
        // position must equal.
        const std::string before = "IN;PA1021,0;";
        // PA2042,0 must still run after the refused command; SP0 then closes the plot.
        const std::string plot = before + c.command + "PA2042,0;SP0;";
        RecordingSink sink;
        std::vector<std::pair<long, std::string>> failures;
        {
            CPlotConverter translator(nullptr);
            translator.SetFailureHandler(
                [&](long position, const std::string& reason) { failures.emplace_back(position, reason); });
            translator.DoMotion(nullptr, &sink);
            translator.LoadBuffer(plot.data(), static_cast<int>(plot.size()), 0, static_cast<int>(plot.size()));
            long position = -1;
            translator.StepTo(position, false, true);
        }
        // Only the two points are sent, at the default resolution: 1021 → 1.000 and 2042 → 2.000;
        // the refused command adds nothing.
        EXPECT_EQ(sink.texts, Opened({"1.000 0.000 AC\r", "2.000 0.000 AC\r"}));
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].first, static_cast<long>(before.size()));
        // The reason only has to contain the expected text, not equal it.
        EXPECT_NE(failures[0].second.find(c.reason), std::string::npos) << failures[0].second;
    }
}

}  // namespace
