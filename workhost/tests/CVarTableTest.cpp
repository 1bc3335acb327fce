/*
 * Tests CVarTable, which parses text of "name value" lines ended by an EOT character into entries
 * held in a chain of nodes of up to ten each, and answers lookups by name as raw text, a double or
 * a long, optionally checked against a range. Parse works once per table, leaves the table empty
 * on any failure, and needs the EOT early in the text; Clear readies the table for a new Parse.
 * Lookups return 0 or one of the table's codes, and an unknown name or a value out of range leaves
 * 0 in the output.
 */
#include "CVarTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Lines(3), for example, gives "N1 1\r\nN2 2\r\nN3 3\r\n" followed by the EOT, so each name
// differs and each value equals its number.
std::string Lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "N" + std::to_string(i) + " " + std::to_string(i) + "\r\n";
    return text + "\x04";
}

TEST(CVarTableTest, ParsesLinesIntoEntries) {
    CVarTable table;
    ASSERT_EQ(table.Parse("A 1\r\nB 2\r\n\x04"), 0);
    EXPECT_EQ(table.TotalCount(), 2);
    long value = -1;
    EXPECT_EQ(table.GetInt("A", &value), 0);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(table.GetInt("B", &value), 0);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(table.GetInt("b", &value), CVarTable::kNoSuchName);   // names keep their case
    EXPECT_EQ(value, 0);
    // A second Parse on a filled table is refused with its own code rather than adding entries.
    EXPECT_EQ(table.Parse("C 3\n\x04"), CVarTable::kParsedAlready);
}

TEST(CVarTableTest, LongTablesChainNodesOfTen) {
    CVarTable table;
    ASSERT_EQ(table.Parse(Lines(25).c_str()), 0);
    EXPECT_EQ(table.TotalCount(), 25);
    // 25 entries fill nodes of 10, 10 and 5; NodeCount counts one node while TotalCount counts the
    // whole chain.
    EXPECT_EQ(table.NodeCount(), 10);
    ASSERT_NE(table.Next(), nullptr);
    EXPECT_EQ(table.Next()->NodeCount(), 10);
    ASSERT_NE(table.Next()->Next(), nullptr);
    EXPECT_EQ(table.Next()->Next()->NodeCount(), 5);
    long value = 0;
    // The lookup walks the chain: N25 sits in the third node.
    EXPECT_EQ(table.GetInt("N25", &value), 0);
    EXPECT_EQ(value, 25);

    CVarTable exactlyTen;
    ASSERT_EQ(exactlyTen.Parse(Lines(10).c_str()), 0);
    // Ten entries fit the first node exactly, so no second node is made.
    EXPECT_EQ(exactlyTen.Next(), nullptr);
}

struct ParseCase {
    const char* name;
    std::string text;
    int code;
};

TEST(CVarTableTest, ParseFailuresLeaveTheTableEmpty) {
    // Five thousand one spaces put the EOT at offset 5001, too far; in the last case the tenth
    // line's EOT is dropped and "Z" becomes an eleventh line, in a chained node, whose failure
    // still empties the whole table.
    const ParseCase cases[] = {
        {"a name without a value", "A 1\r\nB\r\n\x04", CVarTable::kMalformed},
        {"no entry at all", "  \r\n\x04", CVarTable::kMalformed},
        {"no EOT", "A 1\r\n", CVarTable::kNoEndOfTable},
        {"EOT after 5000 characters", std::string(5001, ' ') + "\x04", CVarTable::kNoEndOfTable},
        {"a name twice in one node", "A 1\r\nA 2\r\n\x04", CVarTable::kDuplicateName},
        {"a failure in a chained node", Lines(10).substr(0, Lines(10).size() - 1) + "Z\r\n\x04", CVarTable::kMalformed},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        CVarTable table;
        EXPECT_EQ(table.Parse(c.text.c_str()), c.code);
        EXPECT_EQ(table.TotalCount(), 0);
        EXPECT_EQ(table.Next(), nullptr);
        long value = 7;
        EXPECT_EQ(table.GetInt("A", &value), CVarTable::kNoSuchName);
    }
    CVarTable table;
    EXPECT_EQ(table.Parse(nullptr), CVarTable::kMissingArgument);
    // 4999 spaces and "A 1\n" put the EOT at offset 5003, so the text is refused although the
    // entry begins before the limit.
    EXPECT_EQ(table.Parse(std::string(4999, ' ').append("A 1\n\x04").c_str()), CVarTable::kNoEndOfTable);
}

TEST(CVarTableTest, TextIsCleanedAndSkippedAsTheMachineWritesIt) {
    CVarTable table;
    // Leading blank lines and spaces are skipped, \x01 and \x7F are dropped, the empty line is
    // skipped, "B  2 mm" still counts as an entry, and nothing after the EOT is read.
    ASSERT_EQ(table.Parse("\r\n  A\x01 1\x7F\r\n\r\nB  2 mm\n\x04 C 3\n"), 0);
    EXPECT_EQ(table.TotalCount(), 2);
    double value = 0;
    EXPECT_EQ(table.GetDouble("A", &value), 0);   // control characters are dropped from the text
    EXPECT_EQ(value, 1.0);
    EXPECT_EQ(table.GetDouble("C", &value), CVarTable::kNoSuchName);   // after EOT
}

TEST(CVarTableTest, SameNameInAnotherNodeFindsTheFirst) {
    std::string text = Lines(10);
    // The second N1 goes in just before the EOT as the eleventh line, so it lands in the second
    // node, beyond the first node's duplicate check.
    text.insert(text.size() - 1, "N1 99\r\n");
    CVarTable table;
    ASSERT_EQ(table.Parse(text.c_str()), 0);
    long value = 0;
    EXPECT_EQ(table.GetInt("N1", &value), 0);
    // The lookup stops at the first node holding the name, so the later 99 is never seen.
    EXPECT_EQ(value, 1);
}

struct LookupCase {
    const char* value;
    int doubleCode;
    double doubleValue;
    int intCode;
    long intValue;
};

TEST(CVarTableTest, TypedLookups) {
    // Each row gives a value text with the code and result of GetDouble and of GetInt; note that
    // "12.5" reports kFraction yet still gives the truncated 12, "12.00001" passes silently as 12,
    // text after a number still gives that number with kTrailingCharacters, and the long limits
    // pass exactly while 1e300 is too large for a long.
    const LookupCase cases[] = {
        {"12.5", 0, 12.5, CVarTable::kFraction, 12},
        {"12.00001", 0, 12.00001, 0, 12},
        {"-2.5", 0, -2.5, CVarTable::kFraction, -2},   // the fraction's magnitude counts
        {"-2.00001", 0, -2.00001, 0, -2},
        {"7", 0, 7, 0, 7},
        {" 42", 0, 42, 0, 42},                          // two blanks between name and value
        {"+3", 0, 3, 0, 3},
        {"42  ", 0, 42, 0, 42},
        {"3.5 mm", CVarTable::kTrailingCharacters, 3.5, CVarTable::kTrailingCharacters, 3},
        {"12abc", CVarTable::kTrailingCharacters, 12, CVarTable::kTrailingCharacters, 12},
        {"abc", CVarTable::kNotANumber, 0, CVarTable::kNotANumber, 0},
        {"", CVarTable::kNotANumber, 0, CVarTable::kNotANumber, 0},
        {"1e3", 0, 1000, 0, 1000},
        // What is no finite number, or no whole number a long holds, is refused and gives 0.
        {"inf", CVarTable::kNotANumber, 0, CVarTable::kNotANumber, 0},
        {"-Infinity", CVarTable::kNotANumber, 0, CVarTable::kNotANumber, 0},
        {"nan", CVarTable::kNotANumber, 0, CVarTable::kNotANumber, 0},
        {"1e400", CVarTable::kNotANumber, 0, CVarTable::kNotANumber, 0},
        {"1e300", 0, 1e300, CVarTable::kOutOfRange, 0},
        {"-1e300", 0, -1e300, CVarTable::kOutOfRange, 0},
        {"99999999999999999999", 0, 1e20, CVarTable::kOutOfRange, 0},
        {"9223372036854775807", 0, 9223372036854775807.0, 0, 9223372036854775807L},
        {"-9223372036854775808", 0, -9223372036854775808.0, 0, -9223372036854775807L - 1},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.value);
        CVarTable table;
        // Each value text becomes the only entry "V <value>", so the name never varies between
        // cases.
        ASSERT_EQ(table.Parse((std::string("V ") + c.value + "\r\n\x04").c_str()), 0);
        double d = -1;
        EXPECT_EQ(table.GetDouble("V", &d), c.doubleCode);
        EXPECT_DOUBLE_EQ(d, c.doubleValue);
        long l = -1;
        EXPECT_EQ(table.GetInt("V", &l), c.intCode);
        EXPECT_EQ(l, c.intValue);
    }
    CVarTable table;
    ASSERT_EQ(table.Parse("V 1\n\x04"), 0);
    long l = 5;
    EXPECT_EQ(table.GetInt(nullptr, &l), CVarTable::kMissingArgument);
    // A null name is refused and still sets the output to 0.
    EXPECT_EQ(l, 0);
    EXPECT_EQ(table.GetDouble("V", nullptr), CVarTable::kMissingArgument);
}

TEST(CVarTableTest, RangedLookupsRefuseWhatDoesNotFit) {
    CVarTable table;
    // U keeps its unit in the value text, which the typed lookups refuse but ValueText returns as
    // written.
    ASSERT_EQ(table.Parse("H 600.5\r\nW 120\r\nF 2.5\r\nU 3 mm\r\n\x04"), 0);
    double d = -1;
    EXPECT_EQ(table.GetDoubleInRange("H", 0, 1000, &d), 0);
    EXPECT_EQ(d, 600.5);
    // The bounds are inclusive, as W at exactly 120 passes below; 600.5 exceeds 600, so
    // kOutOfRange comes back with 0.
    EXPECT_EQ(table.GetDoubleInRange("H", 0, 600, &d), CVarTable::kOutOfRange);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(table.GetDoubleInRange("U", 0, 600, &d), CVarTable::kTrailingCharacters);
    EXPECT_EQ(table.GetDoubleInRange("X", 0, 600, &d), CVarTable::kNoSuchName);
    long l = -1;
    EXPECT_EQ(table.GetIntInRange("W", 0, 120, &l), 0);
    EXPECT_EQ(l, 120);
    EXPECT_EQ(table.GetIntInRange("W", 121, 200, &l), CVarTable::kOutOfRange);
    EXPECT_EQ(l, 0);
    // 2.5 lies outside 0 to 1, and that is reported ahead of its fraction; inside 0 to 5 the
    // fraction itself is reported.
    EXPECT_EQ(table.GetIntInRange("F", 0, 1, &l), CVarTable::kOutOfRange);
    EXPECT_EQ(table.GetIntInRange("F", 0, 5, &l), CVarTable::kFraction);
    EXPECT_EQ(table.ValueText("U").value_or("none"), "3 mm");
    EXPECT_EQ(table.ValueText("X"), std::nullopt);
}

TEST(CVarTableTest, ClearEmptiesTheTableForANewParse) {
    CVarTable table;
    ASSERT_EQ(table.Parse(Lines(12).c_str()), 0);
    // Clear drops all twelve entries and the chained node, so the next Parse is accepted.
    table.Clear();
    EXPECT_EQ(table.TotalCount(), 0);
    EXPECT_EQ(table.Next(), nullptr);
    EXPECT_EQ(table.Parse("X 1\n\x04"), 0);
    // Find gives the entry's index in the table, 0 for the first, and -1 for a name absent since
    // the Clear.
    EXPECT_EQ(table.Find("X"), 0);
    EXPECT_EQ(table.Find("N1"), -1);
}

}  // namespace
