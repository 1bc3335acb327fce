/*
 * Runs a table of field texts through CheckIntegerField and CheckNumberField, where each row gives
 * the integer and number the text should yield, or none, and checks both the value and the
 * message. The same table runs again under a German locale, whose decimal comma must change
 * neither the parsing nor what NumberFieldText and IntegerFieldText show. Range overloads are
 * expected to give the plain message for text that does not parse, and the range message only for
 * parsed values outside inclusive bounds.
 */
#include "FieldText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>

namespace {

// The messages expected for text that does not parse; an accepted field is expected to have an
// empty message.
const std::string kInteger = "Please enter an integer.";
const std::string kNumber = "Please enter a number.";

struct FieldCase {
    const char* text;
    std::optional<int> integer;
    // An empty optional means the check must refuse the text: "99999999999" fits a double but not
    // an int, so only the number check accepts it.
    std::optional<double> number;
};

const FieldCase kCases[] = {
    {"12", 12, 12.0},
    {" 12 ", 12, 12.0},
    {"\t-7\t", -7, -7.0},
    {"+5", 5, 5.0},
    {"12a", {}, {}},
    {"", {}, {}},
    {"   ", {}, {}},
    {"-", {}, {}},
    {"+-5", {}, {}},
    {"1 2", {}, {}},
    {"99999999999", {}, 99999999999.0},
    {"2147483647", 2147483647, 2147483647.0},
    {"-2147483648", -2147483648, -2147483648.0},
    {"1e3", {}, 1000.0},
    {"1.5", {}, 1.5},
    {".5", {}, 0.5},
    {"5.", {}, 5.0},
    {"-0.1e-2", {}, -0.001},
    {"1e", {}, {}},
    {"1,5", {}, {}},
    {".", {}, {}},
    {"nan", {}, {}},
    {"inf", {}, {}},
    {"-infinity", {}, {}},
    {"0x10", {}, {}},
    {"1e400", {}, {}},
};

void ExpectCases()
{
    for (const FieldCase& c : kCases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        FieldCheck<int> integer = CheckIntegerField(c.text);
        EXPECT_EQ(integer.value, c.integer);
        EXPECT_EQ(integer.message, c.integer ? "" : kInteger);
        FieldCheck<double> number = CheckNumberField(c.text);
        // ASSERT stops this row's checks before the next line could dereference a value the check
        // did not give.
        ASSERT_EQ(number.value.has_value(), c.number.has_value());
        if (c.number) {
            // A tolerance of a few units in the last place, so a parse of "-0.1e-2" need not match
            // the literal -0.001 bit for bit.
            EXPECT_DOUBLE_EQ(*number.value, *c.number);
        }
        EXPECT_EQ(number.message, c.number ? "" : kNumber);
    }
}

TEST(FieldText, IntegersAndNumbersAreCheckedAsTheDialogsDid)
{
    ExpectCases();
}

TEST(FieldText, AGermanLocaleChangesNothing)
{
    // The locales are reset before the EXPECT on the shown text, so a failure there cannot leave
    // later tests in the German locale.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "de_DE.UTF-8 missing: run scripts/deps";
    std::locale previous = std::locale::global(std::locale("de_DE.UTF-8"));
    ExpectCases();
    std::string shown = NumberFieldText(1234.5) + "|" + IntegerFieldText(-1234567);
    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(shown, "1234.5|-1234567");
}

TEST(FieldText, ARangeIsCheckedAfterTheIntegerItself)
{
    EXPECT_EQ(CheckIntegerField("12a", 1, 99).message, kInteger);
    // The bounds are inclusive: 1 and 99 pass, while 0 and 100 get the range message.
    EXPECT_EQ(CheckIntegerField("0", 1, 99).message, "Please enter an integer between 1 and 99.");
    EXPECT_EQ(CheckIntegerField("100", 1, 99).message, "Please enter an integer between 1 and 99.");
    EXPECT_EQ(CheckIntegerField("-2", -1, 999).message, "Please enter an integer between -1 and 999.");
    EXPECT_EQ(CheckIntegerField(" 99 ", 1, 99).value, 99);
    EXPECT_EQ(CheckIntegerField("-1", -1, 999).value, -1);
}

TEST(FieldText, ANumberRangeIsCheckedAfterTheNumberItself)
{
    EXPECT_EQ(CheckNumberField("180", 0, 180).value, 180.0);
    EXPECT_EQ(CheckNumberField("0", 0, 180).value, 0.0);
    EXPECT_EQ(CheckNumberField("181", 0, 180).message, "Please enter a number between 0 and 180.");
    EXPECT_EQ(CheckNumberField("-0.5", 0, 180).message, "Please enter a number between 0 and 180.");
    EXPECT_EQ(CheckNumberField("x", 0, 180).message, kNumber);
}

TEST(FieldText, NumbersAreShownWithFifteenSignificantDigits)
{
    EXPECT_EQ(NumberFieldText(0.0001), "0.0001");
    EXPECT_EQ(NumberFieldText(1016), "1016");
    EXPECT_EQ(NumberFieldText(0.1), "0.1");
    // Fifteen significant digits: 1/3 shows as fifteen 3s, and 1e20, with more than fifteen digits
    // before the point, is expected in exponent form.
    EXPECT_EQ(NumberFieldText(1.0 / 3), "0.333333333333333");
    EXPECT_EQ(NumberFieldText(1e20), "1e+20");
    EXPECT_EQ(NumberFieldText(std::numeric_limits<double>::quiet_NaN()), "nan");
    EXPECT_EQ(NumberFieldText(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_EQ(IntegerFieldText(-5), "-5");
}

}  // namespace
