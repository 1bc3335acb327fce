// The CNC syntax checker: single blocks inside a program, state carried across lines and calls, the error texts.

#include "CCNCSyntaxChecker.h"
#include "CSyntaxErrorRecorder.h"
#include "SyntaxErrorText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Found {
    int code;
    int line;  // line ends passed up to and including the erroneous line's
    bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Found& f) { return out << "{" << f.code << ", " << f.line << "}"; }

CSyntaxCheckOptions ValidateOptions()
{
    CSyntaxCheckOptions options;
    options.minimumArcRadius = 0.002;
    return options;
}

// Checks the whole text, going on after each error as Validate Job does.
std::vector<Found> CheckAll(const std::string& text, const CSyntaxCheckOptions& options = ValidateOptions())
{
    CCNCSyntaxChecker checker(&options);
    std::vector<Found> found;
    int offset = 0, lines = 0;
    while (offset < static_cast<int>(text.size())) {
        CSyntaxErrorRecorder sink;
        int count = static_cast<int>(text.size()) - offset;
        EXPECT_EQ(checker.CheckSyntax(text.c_str() + offset, count, sink), 0);
        EXPECT_GT(count, 0) << "no headway at offset " << offset;
        if (count <= 0)
            break;
        offset += count;
        lines += sink.lineCount;
        if (!sink.IsOk())
            found.push_back({sink.code, lines});
    }
    return found;
}

TEST(CNCSyntaxCheckerTest, SingleBlockTable)
{
    struct Case {
        const char* block;
        int code;  // 0: no error
        int line = 2;
    };
    const std::vector<Case> cases = {
        {"G00 X0 Y0", 0},
        {"G01 X1.5 Y2 F100", 0},
        {"G01", 5},
        {"G17", 0},
        {"M03 S1000", 3},
        {"M03", 0},
        {"M00", 0},
        {"G001 X1", 2},
        {"G5 X1", 4},
        {"G00 X1 T0", 36},
        {"G00 X1 T-1", 0},
        {"G00 X1 T2.5", 21},
        {"G00 X1 T3", 0},
        {"G00 X1 Q1 T0", 36},  // the tool rule runs after a letter error too
        {"G01 x1", 19},
        {"G01 X", 20},
        {"G01 X Y1", 20},
        {"G01 1", 18},
        {"G01 X1 Q2", 17},
        {"G01 X1 /Y2", 31},
        {"G01X1Y2", 0},
        {"G98 P1.5", 21},
        {"G98 P1 D2", 0},
        {"G04", 23},
        {"G04 F1", 0},
        {"G04 X2", 16},
        {"G04 F1 X2", 17},
        {"G41", 0},
        {"G41 I1", 0},
        {"G41 J1", 17},
        {"G90", 0},
        {"G90 X1", 3},
        {"G92 X0 Y0 Z0", 0},
        {"G97 S1000", 0},
        {"G83 R1 Z-1 D0.5 F100", 0},
        {"G72 X1 Y1 Z1 I1 J1 K1 F1", 0},
        {"G73 X1", 4},
        {"G70", 4},
        {"G02 X0.001 Y0 I0 J0", 32},
        {"G02 X1 Y0 I0 J0", 0},
        {"G02 X1 Y1 Z1", 0},   // with X, Y and Z nothing else is looked at
        {"G02 X1 Z1 I1", 17},  // Y missing; then I is the centre letter of the XY plane
        {"G02 X1 Z1 J1", 17},  // Z, never reached by the required letters, is not a centre letter
        {"G02 X1 Y1 CZ", 16},  // a Z past the scan's end: required, never found
        {"G02 X1 Y1 Z1 Q1", 0},
        {"G03 X1 Y1 K1", 17},
        {"G27 X1 Y1", 26},
        {"G26 R5", 25},
        {"G26 R1 A1 B2", 0},
        {"G26 R1 A1", 16},
        {"G26 R0", 0},
        {"G26 R0 A1", 17},
        {"G26 R1.7 A1 B1", 0},  // R truncated toward zero
        {"G25 A1 B1", 27},
        {"G18", 0},
        {"G18 X1", 17},
        {" N10 G01 X1", 0},
        {"N10 G01 X1", 0},
        {"N10", 15},
        {"G01 X1\r\nN10", 5, 3},  // continues the move without coordinates
        {"G01 X1\r\nX2 Q1", 0},   // a continuation line is only scanned
        {"G01 X1\r\nX2 q1", 19, 3},
        {"G01 X1\tY2", 33},
        {"G01 X1 Y2\x80", 34},
        {"G01 X1 Y2 C anything; goes", 0},
        {"'a comment", 0},
        {"// a comment", 0},
        {"  'not in column 1", 31},
        {"M", 1},
        {"G", 1},
        {"GX1", 1},
        {"X1 Y2", 15},  // no motion yet to continue
        {"M90", 7},
        {"G1 X+1 Y-2.", 0},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("M90\r\n") + c.block + "\r\nM02\r\n";
        const std::vector<Found> expected =
            c.code ? std::vector<Found>{{c.code, c.line}} : std::vector<Found>{};
        EXPECT_EQ(CheckAll(text), expected) << c.block;
    }
}

TEST(CNCSyntaxCheckerTest, SinkFieldsOfTheFailingStep)
{
    struct Case {
        const char* text;
        int code, lineCount, blockLength, blockClass;
    };
    const std::vector<Case> cases = {
        {"G00 X0\r\nM90\r\n", 6, 1, 8, -2},
        {"M90\r\nM02\r\nG00 X0\r\n", 9, 3, 8, 11},
        {"M90\r\nG01\r\nM02\r\n", 5, 2, 5, 4},
        {"M90\r\nG01 X1\r\nG83 R1 Z1 Q1\r\nM02\r\n", 17, 3, 14, 14},
        {"M90\r\nG01 X1\r\nG01 X1 Q1", 17, 2, 9, 4},  // no line end after the error
        {"M90\n\nG01 X1 Q1\n", 17, 0, 9, 4},          // lone line feeds are not counted
    };
    for (const Case& c : cases) {
        const CSyntaxCheckOptions options = ValidateOptions();
        CCNCSyntaxChecker checker(&options);
        CSyntaxErrorRecorder sink;
        const std::string text = c.text;
        int count = static_cast<int>(text.size());
        checker.CheckSyntax(text.c_str(), count, sink);
        EXPECT_EQ(sink.code, c.code) << c.text;
        EXPECT_EQ(sink.state, 2) << c.text;
        EXPECT_EQ(sink.lineCount, c.lineCount) << c.text;
        EXPECT_EQ(sink.blockLength, c.blockLength) << c.text;
        EXPECT_EQ(sink.blockClass, c.blockClass) << c.text;
    }
}

TEST(CNCSyntaxCheckerTest, CleanProgramIsConsumedWhole)
{
    const std::string text = "M90\r\nG00 X0 Y0\r\nG01 X1.5 Y2 F100\r\nM02\r\n";
    const CSyntaxCheckOptions options = ValidateOptions();
    CCNCSyntaxChecker checker(&options);
    CSyntaxErrorRecorder sink;
    int count = static_cast<int>(text.size());
    checker.CheckSyntax(text.c_str(), count, sink);
    EXPECT_TRUE(sink.IsOk());
    EXPECT_EQ(count, static_cast<int>(text.size()));
    EXPECT_EQ(sink.lineCount, 4);
}

TEST(CNCSyntaxCheckerTest, StateCarriesAcrossLinesAndCalls)
{
    const std::string text =
        "M90\r\n"                // 1
        "G26 R1 A0 B0\r\n"       // 2 spline opens
        "G27 X1 Y1\r\n"          // 3
        "X2 Y2\r\n"              // 4 continues the spline points
        "G26 R1 A0 B0\r\n"       // 5 already open: 28
        "G25 A1 B1\r\n"          // 6 closes it
        "G27 X1 Y1\r\n"          // 7 no spline: 26
        "G19 X1\r\n"             // 8 no letters allowed, but the plane is now YZ
        "G02 X1 K1 CZ\r\n"       // 9 Y missing; K is the YZ plane's centre letter, left out of the allowed set
        "G17 Y1\r\n"             // 10
        "G02 X1 K1 CZ\r\n"       // 11 Y missing; K allowed in the XY plane
        "G26 R3\r\n"             // 12
        "G25\r\n"                // 13 a move needs parameters
        "M02\r\n"                // 14 ends the program
        "M02\r\n"                // 15 outside a program
        "G00 X0\r\n"             // 16 after M02
        "M90\r\n"                // 17 a new program
        "G00 X0\r\n"             // 18
        "M90\r\n"                // 19 not expected inside
        "M02\r\n";               // 20
    // Line 6: the second start reset the point count.
    const std::vector<Found> expected = {{28, 5}, {29, 6}, {26, 7}, {17, 8}, {17, 9}, {17, 10}, {16, 11},
                                         {5, 13}, {9, 15}, {9, 16}, {7, 19}};
    EXPECT_EQ(CheckAll(text), expected);
}

TEST(CNCSyntaxCheckerTest, SplinePointLimit)
{
    for (int points : {100, 101}) {
        std::string text = "M90\r\nG26 R1 A0 B0\r\n";
        for (int i = 0; i < points; ++i)
            text += "G27 X1 Y1\r\n";
        text += "G25 A1 B1\r\nM02\r\n";
        const std::vector<Found> expected =
            points > 100 ? std::vector<Found>{{30, points + 3}} : std::vector<Found>{};
        EXPECT_EQ(CheckAll(text), expected) << points;
    }
}

TEST(CNCSyntaxCheckerTest, OptionsAcceptG70AndReadG73AsG72)
{
    CSyntaxCheckOptions options = ValidateOptions();
    options.acceptG70 = true;
    options.readG73AsG72 = true;
    EXPECT_EQ(CheckAll("M90\r\nG70\r\nG73 X1 K1\r\nG73 Q1\r\nM02\r\n", options),
              (std::vector<Found>{{17, 4}}));
    options.minimumArcRadius = 0.0;
    EXPECT_EQ(CheckAll("M90\r\nG02 X0 Y0 I0 J0\r\nM02\r\n", options), std::vector<Found>{});
}

TEST(CNCSyntaxCheckerTest, MoreThan99ParametersRepeatALetter)
{
    std::string line = "G01";
    for (int i = 0; i < 100; ++i)
        line += " X1";
    EXPECT_EQ(CheckAll("M90\r\n" + line + "\r\nM02\r\n"), (std::vector<Found>{{24, 2}}));
    line.resize(line.size() - 3);
    EXPECT_EQ(CheckAll("M90\r\n" + line + "\r\nM02\r\n"), std::vector<Found>{});
}

TEST(CNCSyntaxCheckerTest, EmptyTextConsumesNothing)
{
    const CSyntaxCheckOptions options = ValidateOptions();
    CCNCSyntaxChecker checker(&options);
    CSyntaxErrorRecorder sink;
    int count = 0;
    EXPECT_EQ(checker.CheckSyntax("", count, sink), 0);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(sink.IsOk());
}

TEST(CNCSyntaxCheckerTest, ErrorTexts)
{
    struct Case {
        int code;
        const char* text;
    };
    const std::vector<Case> cases = {
        {0, "No errors found"},
        {7, "This M90 was not exepcted"},
        {10, "There could not have been an error here"},
        {12, "There could not have been an error here"},
        {18, "A numeric character was found where a alpha was expected"},
        {20, "A parameter has no nummeric value following"},
        {25, "R value for a spline muste be 0, 1, 2, or 3"},
        {33, "There is a control code (0x00--x7F, 0x1F) in the line"},
        {35, "There is no carriage return at line end"},
        {36, "Invalid Tool number; must be greater than zero"},
        {37, "Unrecognized error message"},
        {-1, "Unrecognized error message"},
    };
    for (const Case& c : cases) {
        std::string text = "stale";
        EXPECT_EQ(SyntaxErrorText(c.code, text), 0);
        EXPECT_EQ(text, c.text) << c.code;
    }
    // Every code up to 36 has a text of its own kind.
    for (int code = 1; code <= 36; ++code) {
        std::string text;
        SyntaxErrorText(code, text);
        EXPECT_NE(text, "Unrecognized error message") << code;
        EXPECT_NE(text, "No errors found") << code;
    }
}

}  // namespace
