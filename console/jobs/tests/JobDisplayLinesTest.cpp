// How a job text is cut into display lines: line feeds, wrapping at break characters before the
// limit, and lines that hold no break character at all.

#include "JobDisplayLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ZEL {
namespace {

std::vector<std::string> DisplayLines(const std::string& text, JobWrapStyle style)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const JobDisplayLine line = NextJobDisplayLine(text, at, style);
        // Flags a step whose next offset is not past the current one; such a step would make the
        // loop stay at the same offset.
        EXPECT_GT(line.next, at) << "the walk must move on";
        // The kept text runs from begin to end, so the line feed after end is not part of the
        // line: "G0 X0\nG1 Y5\n" gives "G0 X0" and "G1 Y5".
        lines.push_back(text.substr(line.begin, line.end - line.begin));
        at = line.next;
    }
    return lines;
}

std::string Repeat(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// One table row. The name becomes the test's name suffix, and expected lists every line the walk
// must produce.
struct WrapCase {
    const char* name;
    std::string text;
    JobWrapStyle style;
    std::vector<std::string> expected;
};

class JobDisplayLinesTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(JobDisplayLinesTest, CutsTheTextIntoDisplayLines)
{
    const WrapCase& c = GetParam();
    EXPECT_EQ(DisplayLines(c.text, c.style), c.expected);
    const JobDisplayExtent extent = MeasureJobText(c.text, c.style);
    // The count from MeasureJobText must match the walk, so measuring and walking agree on every
    // case.
    EXPECT_EQ(extent.lineCount, c.expected.size());
}

// With Blank style, the blank at index 99 ends the first line at 100 characters, because the next
// blank, at 109, lies past the limit.
const std::string kWords = Repeat("G1X123456 ", 25);   // 250 characters, a blank after every tenth
const std::string kPens = Repeat("SP1;", 30);          // 120 characters of ';'-separated commands
// Each six-character piece has a comma at offset 3 and a semicolon at offset 5. Near the limit,
// the comma at 99 and the semicolon at 95 compete: measuring cuts at 100, painting cuts at 96.
const std::string kPenMoves = Repeat("PD1,2;", 20);    // 120 characters: commas and semicolons
const std::string kNoBreak = std::string(250, 'X');

// A line may hold 101 characters. "PA" plus 33 "10," pieces is 101 characters ending in a comma,
// and 250 characters with no break character are cut into 101, 101 and 48.
INSTANTIATE_TEST_SUITE_P(
    Texts, JobDisplayLinesTest,
    ::testing::Values(
        WrapCase{"Empty", "", JobWrapStyle::Blank, {}},
        WrapCase{"LineFeedsEndLines", "G0 X0\nG1 Y5\n", JobWrapStyle::Blank, {"G0 X0", "G1 Y5"}},
        WrapCase{"EmptyLineAndNoFinalFeed", "A\n\nB", JobWrapStyle::Blank, {"A", "", "B"}},
        WrapCase{"LimitItselfIsNotWrapped", std::string(101, 'X'), JobWrapStyle::Blank, {std::string(101, 'X')}},
        WrapCase{"GMWrapsRightAfterABlank", kWords, JobWrapStyle::Blank,
                 {kWords.substr(0, 100), kWords.substr(100, 100), kWords.substr(200)}},
        WrapCase{"HpglMeasuringWrapsAfterTheLastSemicolon", kPens, JobWrapStyle::HpglMeasure,
                 {kPens.substr(0, 100), kPens.substr(100)}},
        WrapCase{"HpglMeasuringTakesTheNearestComma", kPenMoves, JobWrapStyle::HpglMeasure,
                 {kPenMoves.substr(0, 100), kPenMoves.substr(100)}},
        WrapCase{"HpglPaintingPrefersTheLastSemicolon", kPenMoves, JobWrapStyle::HpglPaint,
                 {kPenMoves.substr(0, 96), kPenMoves.substr(96)}},
        WrapCase{"HpglPaintingFallsBackToTheLastComma", "PA" + Repeat("10,", 40), JobWrapStyle::HpglPaint,
                 {"PA" + Repeat("10,", 33), Repeat("10,", 7)}},
        WrapCase{"HpglPaintingIgnoresBlanks", Repeat("PU ", 40), JobWrapStyle::HpglPaint,
                 {Repeat("PU ", 40).substr(0, 101), Repeat("PU ", 40).substr(101)}},
        // A line without a break character is cut hard at the limit rather than walked past.
        WrapCase{"NoBreakCharacterCutsHardAtTheLimit", kNoBreak + "\nG0", JobWrapStyle::Blank,
                 {kNoBreak.substr(0, 101), kNoBreak.substr(101, 101), kNoBreak.substr(202), "G0"}},
        WrapCase{"NoBreakCharacterHpgl", kNoBreak, JobWrapStyle::HpglMeasure,
                 {kNoBreak.substr(0, 101), kNoBreak.substr(101, 101), kNoBreak.substr(202)}}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST(JobDisplayLinesExtentTest, LongestLineAndWhereEachLineStarts)
{
    // The text's lines are "G0", three kWords pieces of 100, 100 and 50 characters, and "M30". The
    // longest, at 100, is reported at offset 3, which is the earlier of the two equal lines.
    const std::string text = "G0\n" + kWords + "\nM30\n";
    const JobDisplayExtent extent = MeasureJobText(text, JobWrapStyle::Blank);
    EXPECT_EQ(extent.lineCount, 5u);
    EXPECT_EQ(extent.longestLine, 100u);
    EXPECT_EQ(extent.longestBegin, 3u);

    EXPECT_EQ(FindJobDisplayLine(text, 0, JobWrapStyle::Blank), 0u);
    EXPECT_EQ(FindJobDisplayLine(text, 2, JobWrapStyle::Blank), 103u);
    EXPECT_EQ(text.substr(FindJobDisplayLine(text, 4, JobWrapStyle::Blank)), "M30\n");
    // An index beyond the fifth line gives the text's size.
    EXPECT_EQ(FindJobDisplayLine(text, 9, JobWrapStyle::Blank), text.size());
}

}  // namespace
}  // namespace ZEL
