/*
 * Reads the words that follow a G&M command word into a value per capital letter plus a bitmask of
 * the letters given, failing the whole line at the first thing the dialect does not take. Parse
 * starts from Clear, walks the line one character at a time and hands each allowed capital to
 * ReadNumber, which scans, checks, converts and range-checks its number. Every failure goes
 * through Refuse, so after a false Parse, Refusal() holds the reason and the values read so far
 * stay given. Get and Given read back through the bitmask.
 */
#include "CncWords.h"

#include "AsciiDigit.h"
#include "JobNumberRange.h"

#include <fmt/format.h>

#include <charconv>

namespace {

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsBlankOrReturn(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool IsNumberCharacter(char c) { return IsDigit(c) || c == '.' || c == '-' || c == '+'; }

// An optional minus, then digits with at most one point among or after them, at least one digit.
bool IsDialectNumber(std::string_view text)
{
    // The minus is taken off first, so "-3" and "-.5" pass, while a "+" or a second "-" fails in
    // the loop below.
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    bool digit = false, point = false;
    for (char c : text) {
        if (IsDigit(c))
            digit = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    // A text with no digit fails here: ".", "-" and "-." are refused.
    return digit;
}

}  // namespace

void CncWords::Clear()
{
    m_given = 0;
    m_cText.clear();
    m_cGiven = false;
    m_refusal.clear();
}

bool CncWords::Refuse(std::string reason)
{
    m_refusal = std::move(reason);
    return false;
}

bool CncWords::Parse(std::string_view command, std::string_view allowed, std::string_view line)
{
    // Clearing first keeps no letter, C text or reason from the previous line.
    Clear();
    std::size_t at = 0;
    while (at < line.size()) {
        const char c = line[at];
        if (IsBlankOrReturn(c)) {
            ++at;
            continue;
        }
        if (c == '/' && at + 1 < line.size() && line[at + 1] == '/')
            return true;  // a comment to the end of the line
        if (c == '(')
            return Refuse(fmt::format("\"{}\" is not part of the dialect (comments start with //)", line.substr(at)));
        // ReadNumber consumes each letter's number, so a number met here is one no letter claimed.
        if (IsDigit(c) || c == '-' || c == '.')
            return Refuse(fmt::format("the number \"{}\" belongs to no letter", line.substr(at, 1)));
        if (IsLower(c))
            return Refuse(fmt::format("\"{}\" is not a word of the dialect (letters are capitals)", c));
        if (!IsUpper(c))
            return Refuse(fmt::format("\"{}\" is not part of the dialect", c));
        if (c == 'G' || c == 'M')
            return Refuse(fmt::format("a second command word {} on the line of {}", line.substr(at, 3), command));
        if (allowed.find(c) == std::string_view::npos)
            return Refuse(fmt::format("{} does not take the word {}", command, c));
        if (Given(c) || (c == 'C' && m_cGiven))
            return Refuse(fmt::format("{} is given twice", c));
        ++at;
        if (c == 'C') {
            // The C text is the rest of the line as it stands, blanks and any "//" included; only
            // trailing carriage returns are cut, so "CHello\r" gives "Hello".
            m_cText = std::string(line.substr(at));
            while (!m_cText.empty() && m_cText.back() == '\r')
                m_cText.pop_back();
            m_cGiven = true;
            return true;
        }
        if (!ReadNumber(c, line, at))
            return false;
    }
    return true;
}

bool CncWords::ReadNumber(char letter, std::string_view line, std::size_t& at)
{
    // Only spaces are passed over here, not tabs.
    while (at < line.size() && line[at] == ' ')
        ++at;
    const std::size_t start = at;
    // Digits, points and both signs are taken as one run, so "X1-2" reads the text "1-2" and is
    // refused rather than split into two numbers.
    while (at < line.size() && IsNumberCharacter(line[at]))
        ++at;
    const std::string_view text = line.substr(start, at - start);
    if (text.empty())
        return Refuse(fmt::format("{} without a number", letter));
    if (!IsDialectNumber(text))
        return Refuse(fmt::format("{}{} is not a number", letter, text));
    double value = 0.0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must convert, and IsJobNumber bounds the value.
    if (error != std::errc() || end != text.data() + text.size() || !IsJobNumber(value))
        return Refuse(fmt::format("{}{} is beyond the range of a job (at most {:.0f})", letter, text, kLargestJobNumber));
    // Only capitals reach here (Parse refuses any other letter), and each at most once.
    m_values[letter - 'A'] = value;
    // For example, 'X' sets bit 23.
    m_given |= 1u << (letter - 'A');
    return true;
}

bool CncWords::Get(char letter, double& value) const
{
    // A letter other than a capital answers false instead of indexing past the array.
    if (!IsUpper(letter) || !(m_given & (1u << (letter - 'A'))))
        return false;
    value = m_values[letter - 'A'];
    return true;
}

bool CncWords::Given(char letter) const
{
    double ignored = 0.0;
    return Get(letter, ignored);
}
