/*
 * Converts panel values to text and back, handing numbers to helpers that follow the C library.
 * Rectangles are read by a small sscanf-like scanner of literals and signed integers, which
 * advances a shared cursor and stops at the first mismatch.
 */
#include "PValueText.h"

#include "Cp1252Text.h"
#include "NumberText.h"

#include <fmt/format.h>

namespace ZEL {

namespace {

// One "%ld" conversion of sscanf: blanks, an optional sign and at least one digit; the cursor moves past
// what was taken. Saturates where the C library's behaviour is undefined.
bool ScanLong(std::string_view text, std::size_t& at, int& value)
{
    std::size_t i = at;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    std::size_t digits = i;
    if (digits < text.size() && (text[digits] == '+' || text[digits] == '-'))
        ++digits;
    if (digits >= text.size() || text[digits] < '0' || text[digits] > '9')
        return false;
    std::size_t end = digits;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    // The text passed on starts at the sign or first digit: "  -12x" gives "-12" and leaves the
    // cursor on "x". A lone sign, or no digit at all, fails with the cursor unmoved.
    value = ParseIntLikeAtoi(text.substr(i, end - i));
    at = end;
    return true;
}

bool ScanLiteral(std::string_view text, std::size_t& at, std::string_view literal)
{
    if (text.substr(at, literal.size()) != literal)
        return false;
    at += literal.size();
    return true;
}

}  // namespace

std::string PValueText::FromBool(bool value)
{
    return value ? "true" : "false";
}

bool PValueText::ToBool(std::string_view text)
{
    // A case-sensitive substring search: "True" reads false, while any text holding "true", such
    // as "istrue", reads true.
    return text.find("true") != std::string_view::npos;
}

std::string PValueText::FromDouble(double value)
{
    return FormatDoubleLikePrintf(value);
}

double PValueText::ToDouble(std::string_view text)
{
    return ParseDoubleLikeAtof(text);
}

std::string PValueText::FromLong(std::int32_t value)
{
    return FormatIntLikePrintf(value);
}

std::int32_t PValueText::ToLong(std::string_view text)
{
    return ParseIntLikeAtoi(text);
}

std::string PValueText::FromMultiLineText(std::string_view text)
{
    std::string encoded;
    encoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            // A CR swallows a following LF, so "a\r\nb\rc\nd" becomes "a|b|c|d", each of the three
            // breaks turned into one bar.
            encoded += '|';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (text[i] == '\n') {
            encoded += '|';
        } else {
            encoded += text[i];
        }
    }
    return encoded;
}

std::string PValueText::ToMultiLineText(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (char c : text) {
        if (c == '|')
            decoded += "\r\n";
        else
            decoded += c;
    }
    return decoded;
}

std::string PValueText::FromRect(const NRect& rect)
{
    return fmt::format("RECT({},{},{},{})", rect.left, rect.top, rect.right, rect.bottom);
}

NRect PValueText::ToRect(std::string_view text)
{
    NRect rect;
    int* const fields[] = {&rect.left, &rect.top, &rect.right, &rect.bottom};
    std::size_t at = 0;
    // Without the exact "RECT(" prefix, all four fields keep their initial value.
    if (!ScanLiteral(text, at, "RECT("))
        return rect;
    for (std::size_t field = 0; field < 4; ++field) {
        if (field > 0 && !ScanLiteral(text, at, ","))
            break;
        // Fields read before a mismatch keep their values: "RECT(1,2,x,4)" gives left 1 and top 2,
        // with right and bottom untouched. The closing parenthesis is never checked.
        if (!ScanLong(text, at, *fields[field]))
            break;
    }
    return rect;
}

}  // namespace ZEL
