/*
 * Turns numbers to and from text whatever the process locale: parsing through a hand-written scan
 * or through strtod_l with one shared "C" locale, formatting through fmt, which ignores the locale
 * unless asked.
 */
#include "NumberText.h"

#include "Cp1252Text.h"

#include <fmt/format.h>

#include <clocale>
#include <climits>
#include <cstdlib>
#include <locale.h>

namespace {

locale_t CLocale()
{
    // Created on first use and kept for the life of the program.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

}  // namespace

int ParseIntLikeAtoi(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Example: "99999999999" stops growing at 2147483648 and returns INT_MAX; with a minus
        // sign it gives -2147483648, which is INT_MIN.
        if (magnitude > static_cast<long long>(INT_MAX) + 1)
            magnitude = static_cast<long long>(INT_MAX) + 1;  // saturated; further digits cannot lower it
    }
    long long value = negative ? -magnitude : magnitude;
    if (value > INT_MAX)
        return INT_MAX;
    return static_cast<int>(value);
}

double ParseDoubleLikeAtof(std::string_view text)
{
    const std::string terminated(text);  // strtod needs the zero at the end
    return strtod_l(terminated.c_str(), nullptr, CLocale());
}

std::string FormatIntLikePrintf(int value)
{
    return fmt::format("{}", value);
}

std::string FormatDoubleLikePrintf(double value)
{
    return fmt::format("{:f}", value);
}
