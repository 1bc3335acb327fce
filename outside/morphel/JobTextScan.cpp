/*
 * Works on raw job text held as a pointer and a count. It finds where the last complete command
 * ends, reads port-setting lines in their CNC (G98 with P and D) and HPGL (ZO) forms, and widens
 * one-digit G and M words to two digits. Widen rebuilds both the text and a per-line table.
 * Original then uses that table to map a widened offset back into the text that was given, so
 * Original is meant to be called after Widen.
 */
#include "JobTextScan.h"

#include <algorithm>
#include <cstring>

namespace JobTextScan {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

long LineEnd(const char* text, long at, long count)
{
    // Returns the index of the '\n', or `count` when the text ends first.
    while (at < count && text[at] != '\n')
        ++at;
    return at;
}

// Past blank lines, blanks and an N word: where a CNC command word would stand.
long CncWordStart(const char* text, long at, long count)
{
    while (at < count && (IsBlank(text[at]) || IsLineEnd(text[at])))
        ++at;
    // An N word is an 'N', its digits, and the blanks after it; "N10 G98" leaves `at` on the G.
    if (at < count && text[at] == 'N') {
        ++at;
        while (at < count && IsDigit(text[at]))
            ++at;
        while (at < count && IsBlank(text[at]))
            ++at;
    }
    return at;
}

long ReadInt(const char* text, long at, long count, int& value)
{
    bool negative = false;
    if (at < count && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    const long digits = at;
    long long number = 0;
    while (at < count && IsDigit(text[at])) {
        // Capping each step keeps the sum from overflowing, so "-99999999999" gives -2147483647.
        number = std::min<long long>(number * 10 + (text[at] - '0'), 2147483647LL);
        ++at;
    }
    value = static_cast<int>(negative ? -number : number);
    // A sign with no digits after it fails with -1.
    return at > digits ? at : -1;
}

bool ReadCncPortLine(const char* text, long at, long count, int& port, int& value, long& next)
{
    at = CncWordStart(text, at, count);
    if (at + 3 > count || std::memcmp(text + at, "G98", 3) != 0)
        return false;
    const long end = LineEnd(text, at, count);
    bool havePort = false, haveValue = false;
    // Only P and D numbers, blanks and '\r' may follow G98; any other character refuses the line.
    // A later P or D replaces an earlier one, and "G98 P3000 D1500" gives port 3000 with value
    // 1500.
    for (long i = at + 3; i < end; ++i) {
        if (text[i] == 'P' || text[i] == 'D') {
            int number = 0;
            const long stop = ReadInt(text, i + 1, end, number);
            if (stop < 0)
                return false;
            (text[i] == 'P' ? port : value) = number;
            (text[i] == 'P' ? havePort : haveValue) = true;
            i = stop - 1;
        } else if (!IsBlank(text[i]) && text[i] != '\r') {
            return false;
        }
    }
    next = end < count ? end + 1 : end;
    return havePort && haveValue;
}

bool ReadHpglPortLine(const char* text, long at, long count, int& port, int& value, long& next)
{
    // Blanks, line ends and semicolons left over from earlier commands are passed before the ZO.
    while (at < count && (IsBlank(text[at]) || IsLineEnd(text[at]) || text[at] == ';'))
        ++at;
    if (at + 2 > count || text[at] != 'Z' || text[at + 1] != 'O')
        return false;
    at += 2;
    while (at < count && IsBlank(text[at]))
        ++at;
    at = ReadInt(text, at, count, port);
    // The comma must follow the port directly: "ZO3000,1500;" reads, while "ZO3000 ,1500" does
    // not.
    if (at < 0 || at >= count || text[at] != ',')
        return false;
    at = ReadInt(text, at + 1, count, value);
    if (at < 0)
        return false;
    while (at < count && text[at] == ';')
        ++at;
    // At most two line-end characters are taken, stopping after a '\n', so "\r\n" is taken whole
    // while in "\n\r" the '\r' is left.
    for (int taken = 0; taken < 2 && at < count && IsLineEnd(text[at]); ++taken)
        if (text[at++] == '\n')
            break;
    next = at;
    return true;
}

}  // namespace

long ConsumableEnd(Language language, const char* text, long count)
{
    for (long at = count; at-- > 0;) {
        const char c = text[at];
        // The scan runs backward, so the result lies just past the last line end (or, in HPGL, the
        // last ';'); 0 means no command is complete.
        if (IsLineEnd(c) || (language == kHpgl && c == ';'))
            return at + 1;
    }
    return 0;
}

bool ReadPortLine(Language language, const char* text, long at, long count, int& port, int& value, long& next)
{
    if (language == kCnc)
        return ReadCncPortLine(text, at, count, port, value, next);
    if (language == kHpgl)
        return ReadHpglPortLine(text, at, count, port, value, next);
    return false;
}

bool CncWidening::Widen(const char* text, long count)
{
    m_text.clear();
    m_lines.clear();
    bool changed = false;
    for (long start = 0; start < count;) {
        long end = start;
        while (end < count && text[end] != '\n')
            ++end;
        const long next = end < count ? end + 1 : end;
        // Each line records where it starts in the widened text, where it starts in the given
        // text, and its given length, for Original.
        m_lines.push_back({static_cast<long>(m_text.size()), start, next - start});
        long word = start;
        while (word < end && IsBlank(text[word]))
            ++word;
        if (word < end && text[word] == '\'') {
            // A comment line: only its line end stays.
            long lineEnd = end;
            while (lineEnd > start && text[lineEnd - 1] == '\r')
                --lineEnd;
            // Only the '\r's and '\n' of a comment line are kept, so line counts and line ends
            // stay as they were.
            m_text.append(text + lineEnd, static_cast<std::size_t>(next - lineEnd));
            changed = true;
        } else {
            word = CncWordStart(text, start, end);
            // Exactly one digit must follow: "G1 X5" becomes "G01 X5", while "G12" and a bare "G"
            // are left unchanged.
            const bool oneDigit = word + 1 < end && (text[word] == 'G' || text[word] == 'M') &&
                                  IsDigit(text[word + 1]) && !(word + 2 < end && IsDigit(text[word + 2]));
            if (oneDigit) {
                m_text.append(text + start, static_cast<std::size_t>(word + 1 - start));
                m_text += '0';
                m_text.append(text + word + 1, static_cast<std::size_t>(next - word - 1));
                changed = true;
            } else {
                m_text.append(text + start, static_cast<std::size_t>(next - start));
            }
        }
        start = next;
    }
    return changed;
}

long CncWidening::Original(long widened) const
{
    // Before Widen, or after widening empty text, offsets pass through unchanged.
    if (m_lines.empty())
        return widened;
    // The first line starting beyond `widened` is found, so the line before it holds the offset.
    auto it = std::upper_bound(m_lines.begin(), m_lines.end(), widened,
                               [](long value, const Line& line) { return value < line.widened; });
    if (it == m_lines.begin())
        return 0;
    const Line& line = *(it - 1);
    // The offset within the line is kept, capped at the line's given length: for a line with
    // widened start 30, given start 40 and length 6, the offsets 33 and 39 map to 43 and 46.
    return line.original + std::min(widened - line.widened, line.originalLength);
}

}  // namespace JobTextScan
