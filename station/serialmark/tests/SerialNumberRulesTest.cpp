/*
 * Tests the rule engine that builds a serial number and the choice of the number to count on from.
 * A table of cases feeds BuildSerialNumber a rule, a previous number, the month-changed and
 * day-changed flags, a date and a station, then checks the number, the prompt texts shown and the
 * abort flag. Month letters, year and day fields and DefaultField are checked directly.
 * SerialChoiceTest writes a job file with given Log rows, opens it through CJobDatabase and calls
 * ChooseSerialNumber with one SerialRun whose time and abort flag are reset before every call.
 */
#include "CJobDatabase.h"
#include "ScriptedPrompt.h"
#include "SerialNumberChoice.h"
#include "SerialNumberRules.h"
#include "SerialmarkTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace serialmark {
namespace {

using test::Date;

// One row of the table: messages are the prompt texts expected, in order, and abort is the run's
// abort flag expected after the call.
struct RuleCase {
    const char* name;
    std::string rule;
    std::string previous;
    bool monthChanged;
    bool dayChanged;
    std::tm date;
    std::string station;
    std::string number;
    std::vector<std::string> messages;
    bool abort;
};

// A fixed date for the cases whose result does not depend on the date; those cases also use
// station "0".
const std::tm kDay = Date(2026, 12, 15);
// Texts expected for an unknown X element number or type letter; the field is dropped from the
// number, so "A%7XB" gives "AB".
const char* const kXIgnored = "Invalid Field Identifier in Serial Number Rule (X ignored)";
const char* const kIgnored = "Invalid Field Identifier in Serial Number Rule (ignored)";

TEST(BuildSerialNumber, RulesPreviousNumbersDatesAndStations)
{
    // Worked examples: with "%2C%3d" and "AZ999", the digits wrap from 999 to 000 and carry into
    // the letters, so AZ becomes BA and the result is "BA000". With "%R2d-%3d" and dayChanged set,
    // the reset field becomes 00 and the right field still counts on from 123 to 124, but a carry
    // out of 999 is dropped and does not reach the reset field. Abort cases still return a number:
    // the bad field is counted on (x becomes y), while fields to its left are left blank.
    const std::vector<RuleCase> cases = {
        {"literal percent", "A%%%3d", "A%041", false, false, kDay, "0", "A%042", {}, false},
        {"carry into the next digit", "SN-%4d", "SN-0099", false, false, kDay, "0", "SN-0100", {}, false},
        {"carry out of the field is dropped", "SN-%4d", "SN-9999", false, false, kDay, "0", "SN-0000", {}, false},
        {"digits carry into letters", "%2C%3d", "AZ999", false, false, kDay, "0", "BA000", {}, false},
        {"lower-case letters", "%2c", "az", false, false, kDay, "0", "ba", {}, false},
        {"monthly reset in another month", "%r3d", "123", true, false, kDay, "0", "000", {}, false},
        {"monthly field in the same month", "%r3d", "123", false, false, kDay, "0", "124", {}, false},
        {"monthly field ignores a changed day", "%r3d", "123", false, true, kDay, "0", "124", {}, false},
        {"daily reset, right field counts on", "%R2d-%3d", "05-123", false, true, kDay, "0", "00-124", {}, false},
        {"daily reset ignores the right field's carry", "%R2d-%3d", "05-999", false, true, kDay, "0", "00-000", {},
         false},
        {"no reset: the carry crosses the literal", "%R2d-%3d", "05-999", false, false, kDay, "0", "06-000", {},
         false},
        {"month letter, odd decade", "%1X", "", false, false, Date(2005, 1, 15), "0", "A", {}, false},
        {"month letter, even decade", "%1X", "", false, false, Date(2004, 12, 1), "0", "Z", {}, false},
        {"month letter, 2015", "%1X", "", false, false, Date(2015, 3, 1), "0", "Q", {}, false},
        {"day and year of century", "%4X%5X", "", false, false, Date(2009, 3, 7), "0", "0709", {}, false},
        {"year digit and station", "%2X%3X-%3d", "6B-041", false, false, kDay, "B", "6B-042", {}, false},
        {"element 7", "A%7XB", "", false, false, kDay, "0", "AB", {kXIgnored}, false},
        {"unknown type letter", "A%3qB", "", false, false, kDay, "0", "AB", {kIgnored}, false},
        {"digit field holding a letter", "%2d", "4x", false, false, kDay, "0", "4y",
         {"Invalid data for digit field type encountered (x)"}, true},
        {"abort leaves the fields to the left blank", "%2d-%2d", "12-4x", false, false, kDay, "0", "  -4y",
         {"Invalid data for digit field type encountered (x)"}, true},
        {"upper field holding a digit", "%1C", "5", false, false, kDay, "0", "6",
         {"Invalid data for upper char field type encountered (5)"}, true},
        {"lower field holding a capital", "%1c", "A", false, false, kDay, "0", "B",
         {"Invalid data for lower char field type encountered (A)"}, true},
        {"previous number too short: defaults", "SN-%4d", "SN", false, false, kDay, "0", "SN-0000", {}, false},
        {"previous number cut inside the field", "SN-%4d", "SN-12", false, false, kDay, "0", "SN-0013", {}, false},
        {"no previous number", "%2C%3d", "", false, false, kDay, "0", "AA000", {}, false},
        {"width 0 changes nothing", "%3d%0d", "041", false, false, kDay, "0", "042", {}, false},
        {"width 0 passes the carry on", "%1d%0d%2d", "199", false, false, kDay, "0", "200", {}, false},
        {"rule ending in %", "AB%", "", false, false, kDay, "0", "AB", {}, false},
        {"rule ending in %r", "AB%r", "", false, false, kDay, "0", "AB", {}, false},
        {"rule ending in %3", "AB%3", "", false, false, kDay, "0", "AB", {}, false},
        {"empty rule", "", "123", false, false, kDay, "0", "", {}, false},
    };
    // Each case gets its own prompt and run, so shown messages and the abort flag come from that
    // case alone.
    for (const RuleCase& c : cases) {
        platform::ScriptedPrompt prompt;
        SerialRun run{prompt, c.date, c.station};
        const std::string number = BuildSerialNumber(c.rule, c.previous, c.monthChanged, c.dayChanged, run);
        EXPECT_EQ(number, c.number) << c.name;
        EXPECT_EQ(prompt.ShownTexts(), c.messages) << c.name;
        EXPECT_EQ(run.abort, c.abort) << c.name;
    }
}

// Each expected letter pins one date; September 2034 gives J because the lettering skips I.
// YearOfCentury and DayOfMonth pad to two digits.
TEST(BuildSerialNumber, MonthLettersSkipIAndOAndAlternateByDecade)
{
    EXPECT_EQ(std::string(1, MonthLetter(Date(1995, 1, 1))), "N");
    EXPECT_EQ(std::string(1, MonthLetter(Date(2024, 12, 31))), "Z");
    EXPECT_EQ(std::string(1, MonthLetter(Date(2025, 1, 1))), "A");
    EXPECT_EQ(std::string(1, MonthLetter(Date(2034, 9, 1))), "J");   // no I
    EXPECT_EQ(std::string(1, MonthLetter(Date(2035, 1, 1))), "N");
    EXPECT_EQ(YearOfCentury(Date(2000, 1, 1)), "00");
    EXPECT_EQ(DayOfMonth(Date(2000, 1, 9)), "09");
}

// Defaults fill the width with '0', 'A' or 'a', and a width of 0 gives an empty field. The prompt
// is checked to be empty before the invalid type, so the last check sees only that one message.
TEST(DefaultField, TypesAndAnInvalidType)
{
    platform::ScriptedPrompt prompt;
    EXPECT_EQ(DefaultField('d', 3, prompt), "000");
    EXPECT_EQ(DefaultField('C', 2, prompt), "AA");
    EXPECT_EQ(DefaultField('c', 1, prompt), "a");
    EXPECT_EQ(DefaultField('d', 0, prompt), "");
    EXPECT_TRUE(prompt.Shown().empty());
    DefaultField('x', 2, prompt);
    EXPECT_EQ(prompt.ShownTexts(), std::vector<std::string>{"Invalid field type passed to DefaultField() = x"});
}

// Builds a SerialRequest from its fields in order: rule, letter height, override number,
// second-spindle flag and the first spindle's number.
SerialRequest Request(std::string rule, double height, std::string overrideNumber = "", bool second = false,
                      std::string first = "")
{
    return SerialRequest{std::move(rule), height, std::move(overrideNumber), second, std::move(first)};
}

// The previous number's choice against a job file's Log.
class SerialChoiceTest : public ::testing::Test {
protected:
    // The ASSERT leaves only this helper on failure; the calling test goes on.
    void MakeJob(const std::string& logRows)
    {
        test::MakeDatabase(m_path, std::string(test::kCurrentLayout) + logRows);
        ASSERT_TRUE(m_job.Open(m_path));
    }
    // Resets the time and the abort flag, so an abort in one case does not carry into the next.
    // m_prompt keeps its messages across calls, which is why later checks compare counts.
    SerialChoice Choose(const SerialRequest& request, const std::tm& now = Date(2026, 12, 15))
    {
        m_run.now = now;
        m_run.abort = false;
        return ChooseSerialNumber(request, m_job, m_run);
    }

    test::TempFolder m_folder;
    std::string m_path = m_folder.File("job.tsq");
    platform::ScriptedPrompt m_prompt;
    CJobDatabase m_job{m_prompt};
    // Station "7"; its time is set by each Choose call.
    SerialRun m_run{m_prompt, {}, "7"};
};

// AB099 is the row added last, even though AB500 carries a later time. The expected values show
// that the change of day or month is judged against that row's date without its year: 2027-12-14
// counts as the same day, and December 2027 counts as the same month.
TEST_F(SerialChoiceTest, LastLogRowCountedOnWithMonthAndDayChanges)
{
    // The row added last counts, not the latest time.
    MakeJob("INSERT INTO Log VALUES ('2026-12-24 09:00:00', 'OP', 'AB500', 30, 'Normal Completion');"
            "INSERT INTO Log VALUES ('2026-12-14 08:00:00', 'OP', 'AB099', 30, 'Normal Completion');");
    struct Case {
        const char* rule;
        std::tm now;
        std::string number;
    } const cases[] = {
        {"AB%3d", Date(2026, 12, 15), "AB100"},
        {"AB%R3d", Date(2026, 12, 15), "AB000"},              // the day changed
        {"AB%R3d", Date(2026, 12, 14, 23), "AB100"},          // same day
        {"AB%r3d", Date(2026, 12, 15), "AB100"},              // same month
        {"AB%r3d", Date(2027, 1, 14), "AB000"},               // another month
        {"AB%r3d", Date(2027, 12, 1), "AB100"},               // same month of another year
        {"AB%R3d", Date(2027, 12, 14), "AB100"},              // same day of the year, another year
    };
    for (const Case& c : cases) {
        const SerialChoice choice = Choose(Request(c.rule, 5.0), c.now);
        ASSERT_TRUE(choice.number) << c.rule;
        EXPECT_EQ(*choice.number, c.number) << c.rule << " " << CJobDatabase::FormatEventTime(c.now);
        EXPECT_FALSE(choice.initRow);
    }
}

TEST_F(SerialChoiceTest, StartRowOverrideSecondSpindleAndBadHeight)
{
    // A "LOG FILE INIT" row gives its number as it stands, without counting on, and sets initRow.
    MakeJob("INSERT INTO Log VALUES ('2026-12-01 08:00:00', NULL, 'AB100', NULL, 'LOG FILE INIT');");
    SerialChoice choice = Choose(Request("AB%3d", 5.0));
    EXPECT_EQ(choice.number, "AB100");
    EXPECT_TRUE(choice.initRow);

    // An override number is taken as typed.
    choice = Choose(Request("AB%3d", 5.0, "XY-7"));
    EXPECT_EQ(choice.number, "XY-7");   // as typed, even against the rule
    EXPECT_FALSE(choice.initRow);

    // The second spindle counts on from the first spindle's number, AB100 to AB101.
    choice = Choose(Request("AB%3d", 5.0, "", true, "AB100"));
    EXPECT_EQ(choice.number, "AB101");
    EXPECT_FALSE(choice.initRow);

    const auto shownBefore = m_prompt.Shown().size();
    // A letter height of 0 gives no number and shows one message.
    choice = Choose(Request("AB%3d", 0.0));
    EXPECT_FALSE(choice.number);
    EXPECT_EQ(m_prompt.Shown().size(), shownBefore + 1);
    EXPECT_EQ(m_prompt.Shown().back().text, "Invalid letter height specified in TSQ file!");
}

TEST_F(SerialChoiceTest, EmptyLogStartsFromTheDefaults)
{
    // An empty Log shows a message and starts from the rule's defaults.
    MakeJob("");
    const SerialChoice choice = Choose(Request("SN-%4d", 5.0));
    EXPECT_EQ(choice.number, "SN-0000");
    EXPECT_EQ(m_prompt.ShownTexts(), std::vector<std::string>{"Log - No records!"});
}

TEST_F(SerialChoiceTest, InvalidPreviousNumberAbortsTheRun)
{
    // '4x' does not fit the digit field "%2d", so the choice reports an abort.
    MakeJob("INSERT INTO Log VALUES ('2026-12-14 08:00:00', 'OP', '4x', 30, 'Normal Completion');");
    const SerialChoice choice = Choose(Request("%2d", 5.0));
    EXPECT_TRUE(choice.abort);
}

}  // namespace
}  // namespace serialmark
