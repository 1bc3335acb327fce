// The display texts stay in the C form under a German locale, and Job Time's rounding and hours.

#include "ControlValueText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <limits>
#include <string>

namespace ZEL {
namespace {


class ControlValueTextTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        // The string is copied because the next setlocale call may overwrite the one returned.
        m_saved = std::setlocale(LC_ALL, nullptr);
        if (std::setlocale(LC_ALL, GetParam()) == nullptr)
            GTEST_SKIP() << GetParam() << " is not installed";
    }
    void TearDown() override { std::setlocale(LC_ALL, m_saved.c_str()); }

private:
    std::string m_saved;
};

TEST_P(ControlValueTextTest, NumbersShowInTheCForm)
{
    struct Case {
        double value;
        int precision;
        const char* text;
    };
    // -0.126 at two places rounds to -0.13. Precision 0 gives no decimal point. A negative
    // precision is read as printf reads it, as the default of six places.
    const Case cases[] = {
        {12.5, 3, "12.500"},   {50.0, 6, "50.000000"}, {-0.126, 2, "-0.13"}, {1234567.891, 1, "1234567.9"},
        {0.0, 0, "0"},         {2.4, 0, "2"},          {1.5, -1, "1.500000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFixedValue(c.value, c.precision), c.text) << c.value << " at " << c.precision;

    EXPECT_EQ(FormatSignedValue(-42), "-42");
    EXPECT_EQ(FormatSignedValue(1), "1");
    // -1 taken as an unsigned 32-bit value is 2^32 - 1 = 4294967295.
    EXPECT_EQ(FormatUnsignedValue(-1), "4294967295");
    EXPECT_EQ(FormatUnsignedValue(7), "7");
}

TEST_P(ControlValueTextTest, JobTimeShowsWholeSecondsAndAllHours)
{
    struct Case {
        double seconds;
        const char* text;
    };
    // Seconds are rounded first, so 59.5 becomes 60 and shows as one minute, and 3599.6 becomes
    // 3600, one hour. Hours are not wrapped. -125 gives minutes -2 and seconds -5 because C
    // division and remainder truncate toward zero. 1e300 becomes 2147483647 s, which is 596523 h
    // with 847 s left over, or 14 min 7 s.
    const Case cases[] = {
        {125.0, "0:02:05"},
        {26 * 3600 + 61.0, "26:01:01"},
        {59.5, "0:01:00"}, // half away from zero
        {59.49, "0:00:59"},
        {0.0, "0:00:00"},
        {3599.6, "1:00:00"},
        {-125.0, "0:-2:-5"}, // as the C expressions give it
        {1e300, "596523:14:07"}, // clamped to the largest int
        {std::numeric_limits<double>::quiet_NaN(), "0:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatJobTime(c.seconds), c.text) << c.seconds;
}

// The table must agree with printf in the "C" locale, whatever the program's own.
TEST_P(ControlValueTextTest, AgreesWithPrintfInTheCLocale)
{
    const double values[] = {12.5, -3.14159, 0.000123, 987654.321};
    for (double value : values) {
        for (int precision : {0, 3, 6}) {
            std::string expected = FormatFixedValue(value, precision);
            // LC_NUMERIC is switched to C only around snprintf and restored at once, so
            // FormatFixedValue was called under the test's own locale.
            const std::string current = std::setlocale(LC_NUMERIC, nullptr);
            std::setlocale(LC_NUMERIC, "C");
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.*f", precision, value);
            std::setlocale(LC_NUMERIC, current.c_str());
            EXPECT_EQ(expected, buffer) << value << " at " << precision;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, ControlValueTextTest, ::testing::Values("C", "de_DE.UTF-8"));

} // namespace
} // namespace ZEL
