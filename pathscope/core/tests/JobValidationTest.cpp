// Validate Job over whole texts: entries that select the erroneous lines, the listed numbers, the toggle.

#include "JobValidation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The eight-line text has two faulty lines, the third with a Q parameter and the seventh with a
// lower-case x, so two entries come back in line order, each spanning its whole line including the
// CR LF.
TEST(JobValidationTest, ErrorsOnLinesThreeAndSevenOfACrLfText)
{
    const std::string text =
        "M90\r\nG00 X0 Y0\r\nG01 X1 Q2\r\nG01 X2 Y2\r\nG00 X0\r\nG01 X3\r\nG01 x1\r\nM02\r\n";
    const ValidationReport report = ValidateJobText(text);
    ASSERT_EQ(report.entries.size(), 2u);
    EXPECT_EQ(report.listText, "[00003] - An illegal param (alpha character) was found\r\n"
                               "[00007] - Parameters must be upper case\r\n");
    EXPECT_EQ(text.substr(report.entries[0].start, report.entries[0].length), "G01 X1 Q2\r\n");
    EXPECT_EQ(report.entries[0].code, 17);
    EXPECT_EQ(text.substr(report.entries[1].start, report.entries[1].length), "G01 x1\r\n");
    EXPECT_EQ(report.entries[1].code, 19);
}

TEST(JobValidationTest, LineEndsTable)
{
    struct Case {
        const char* name;
        std::string text;
        std::string list;
        std::string firstLine;
    };
    // Each case gives the list text it expects and the exact text of the first entry's span; the
    // last-line case shows that a span with no line end stops at the text's end.
    const std::vector<Case> cases = {
        {"Clean", "M90\r\nG00 X0 Y0\r\nM02\r\n", "No errors found...", ""},
        {"Empty", "", "No errors found...", ""},
        {"LastLineWithoutEnd", "M90\r\nG01 X1\r\nG01 X1 Q1", "[00003] - An illegal param (alpha character) was found\r\n",
         "G01 X1 Q1"},
        {"DataAheadOfM90", "G00 X0\r\nM90\r\nM02\r\n", "[00001] - There is data ahead of the M90\r\n", "G00 X0\r\n"},
        // A text saved with an origin preamble, checked without it: five lines ahead of the M90.
        {"PreambleLines", "G98 P3000 D1\r\nG98 P3001 D1\r\nG98 P3009 D0\r\nG98 P3010 D0\r\nG98 P3008 D0\r\nM90\r\nM02\r\n",
         "[00001] - There is data ahead of the M90\r\n[00002] - There is data ahead of the M90\r\n"
         "[00003] - There is data ahead of the M90\r\n[00004] - There is data ahead of the M90\r\n"
         "[00005] - There is data ahead of the M90\r\n",
         "G98 P3000 D1\r\n"},
    };
    for (const Case& c : cases) {
        const ValidationReport report = ValidateJobText(c.text);
        EXPECT_EQ(report.listText, c.list) << c.name;
        // An empty firstLine means the report must hold no entries at all, so a clean or empty
        // text has nothing a double click could select.
        if (!c.firstLine.empty()) {
            ASSERT_FALSE(report.entries.empty()) << c.name;
            EXPECT_EQ(c.text.substr(report.entries[0].start, report.entries[0].length), c.firstLine) << c.name;
        } else {
            EXPECT_TRUE(report.entries.empty()) << c.name;
        }
    }
}

TEST(JobValidationTest, LineIndexTable)
{
    const std::string text = "a\r\nb\rc\nd\r\n";
    const std::vector<std::pair<std::size_t, int>> cases = {{0, 0}, {1, 0}, {3, 1}, {5, 2}, {7, 3}, {10, 4}, {99, 4}};
    for (const auto& [offset, index] : cases)
        EXPECT_EQ(LineIndexAt(text, offset), index) << offset;
}

TEST(JobValidationTest, SecondValidateHidesTheList)
{
    CJobValidation validation;
    const ValidationReport* report = validation.Toggle("M90\r\nM02\r\n");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->listText, "No errors found...");
    EXPECT_TRUE(validation.IsShown());
    EXPECT_EQ(validation.Toggle("M90\r\nM02\r\n"), nullptr);
    EXPECT_FALSE(validation.IsShown());
    report = validation.Toggle("M90\r\nG01\r\nM02\r\n");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->listText, "[00002] - This move command has no coordinate parameters\r\n");
}

}  // namespace
