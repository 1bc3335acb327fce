#include "HpglNumberReader.h"

#include <fmt/format.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <string_view>

namespace HpglNumber {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Line ends separate numbers as blanks do: a number list may run over lines. A "/" does too, as plotters and
// hp2xx read it ("PD10,10/20,20"); two of them start a comment, which ends the list before it is read here.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/'; }

const char* SkipBlanks(const char* p, const char* end)
{
    while (p < end && IsBlank(*p))
        ++p;
    return p;
}

Reading Refused(Status status, const char* at, std::string reason)
{
    Reading reading;
    reading.status = status;
    reading.next = at;
    reading.reason = std::move(reason);
    return reading;
}

}  // namespace

Reading Read(const char* text, const char* end)
{
    const char* start = SkipBlanks(text, end);
    const char* p = start;
    if (p < end && (*p == '-' || *p == '+'))
        ++p;
    std::size_t digits = 0;
    bool point = false;
    for (; p < end; ++p) {
        if (IsDigit(*p)) {
            ++digits;
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    const std::string_view shown(start, static_cast<std::size_t>(std::min<std::ptrdiff_t>(p - start, 24)));
    if (p == start)
        return Refused(Status::kNone, text, {});
    if (static_cast<std::size_t>(p - start) > kMaxLength)
        return Refused(Status::kTooLong, text, fmt::format("a number longer than {} characters", kMaxLength));
    if (digits == 0)
        return Refused(Status::kMalformed, text, fmt::format("\"{}\" is not a number", shown));
    if (p < end && (*p == '.' || *p == 'e' || *p == 'E'))
        return Refused(Status::kMalformed, text,
                       fmt::format("\"{}{}\" is not a number of the plot (no exponents, one decimal point)", shown,
                                   *p));
    Reading reading;
    reading.status = Status::kNumber;
    // The run is a plain decimal number: from_chars reads what atof would, without a leading '+'.
    std::from_chars(*start == '+' ? start + 1 : start, p, reading.value);
    p = SkipBlanks(p, end);
    if (p < end && *p == ',')
        ++p;
    reading.next = p;
    return reading;
}

Reading ReadInt(const char* text, const char* end, int& value)
{
    Reading reading = Read(text, end);
    if (reading.status != Status::kNumber)
        return reading;
    const double whole = std::trunc(reading.value);
    if (whole < static_cast<double>(INT_MIN) || whole > static_cast<double>(INT_MAX))
        return Refused(Status::kMalformed, text, fmt::format("{:.0f} is beyond a whole number parameter", whole));
    value = static_cast<int>(whole);
    return reading;
}

}  // namespace HpglNumber
