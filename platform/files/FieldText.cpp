/*
 * Checks and formats the text of integer and decimal dialog fields the same way whatever the
 * user's locale. Each check trims blanks, checks the form, parses, and gives either a value or the
 * message to show. The ranged overloads run the plain check first and replace its result with a
 * range message only when a parsed value lies outside the bounds. The two formatting functions
 * give the text a field shows for a value.
 */
#include "FieldText.h"

#include "Cp1252Text.h"
#include "NumberText.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace {

const char* const kEnterInteger = "Please enter an integer.";
const char* const kEnterNumber = "Please enter a number.";

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

size_t SkipDigits(std::string_view text, size_t at)
{
    while (at < text.size() && IsDigit(text[at]))
        ++at;
    return at;
}

size_t SkipSign(std::string_view text, size_t at)
{
    return at < text.size() && (text[at] == '+' || text[at] == '-') ? at + 1 : at;
}

// [sign] digits [. digits] | [sign] . digits, then [e [sign] digits]: the forms a user types.
bool IsDecimalNumber(std::string_view text)
{
    // Example: "-.5e3" passes: a sign, no integer digits, fraction digit "5", exponent "3". "."
    // and "1e" fail, for want of digits.
    size_t at = SkipSign(text, 0);
    size_t integerEnd = SkipDigits(text, at);
    bool digits = integerEnd > at;
    at = integerEnd;
    if (at < text.size() && text[at] == '.') {
        size_t fractionEnd = SkipDigits(text, at + 1);
        digits = digits || fractionEnd > at + 1;
        at = fractionEnd;
    }
    if (!digits)
        return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        size_t exponentStart = SkipSign(text, at + 1);
        size_t exponentEnd = SkipDigits(text, exponentStart);
        if (exponentEnd == exponentStart)
            return false;
        at = exponentEnd;
    }
    return at == text.size();
}

}  // namespace

FieldCheck<int> CheckIntegerField(std::string_view text)
{
    std::string_view number = TrimBlanks(text);
    // The digit test keeps "+-5" from being read as -5 once the plus is gone.
    if (number.size() > 1 && number.front() == '+' && IsDigit(number[1]))
        number.remove_prefix(1);  // from_chars takes a minus sign only
    int value = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // A number outside int gives an error from from_chars, and "12a" stops before the end: both
    // get the integer message.
    if (number.empty() || error != std::errc() || end != number.data() + number.size())
        return {std::nullopt, kEnterInteger};
    return {value, {}};
}

FieldCheck<int> CheckIntegerField(std::string_view text, int low, int high)
{
    FieldCheck<int> check = CheckIntegerField(text);
    // Only a parsed value is compared, so bad text keeps its own message; "7" with 1 and 5 gives
    // "...between 1 and 5."
    if (check.value && (*check.value < low || *check.value > high))
        return {std::nullopt, fmt::format("Please enter an integer between {} and {}.", low, high)};
    return check;
}

FieldCheck<double> CheckNumberField(std::string_view text)
{
    std::string_view number = TrimBlanks(text);
    if (!IsDecimalNumber(number))
        return {std::nullopt, kEnterNumber};
    double value = ParseDoubleLikeAtof(number);
    // A form the check accepts may still parse to a value that is not finite, and that is refused
    // too.
    if (!std::isfinite(value))
        return {std::nullopt, kEnterNumber};
    return {value, {}};
}

FieldCheck<double> CheckNumberField(std::string_view text, double low, double high)
{
    FieldCheck<double> check = CheckNumberField(text);
    if (check.value && (*check.value < low || *check.value > high))
        return {std::nullopt, fmt::format("Please enter a number between {} and {}.", low, high)};
    return check;
}

std::string IntegerFieldText(int value)
{
    return fmt::format("{}", value);
}

std::string NumberFieldText(double value)
{
    // Fifteen significant digits show 0.1 as "0.1" rather than with seventeen digits.
    return fmt::format("{:.15g}", value);
}
