#include "SheetTextCapture.h"

#include <algorithm>

namespace {

bool BlankBeforeLineEnd(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool LineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

void SheetTextCapture::BeginAt(long long at)
{
    if (!m_base)
        m_base = at;
    m_begin = at;
    m_beginIsOpening = false;
}

void SheetTextCapture::BeginAtOpening(long long openingEnd, long long stepStart)
{
    if (!m_base) {
        // The sheet's headings may end the step before.
        m_text = std::move(m_previous);
        m_base = m_text.empty() ? stepStart : m_previousStart;
    }
    m_begin = openingEnd;
    m_beginIsOpening = true;
}

void SheetTextCapture::EndAtOpening(long long openingEnd)
{
    if (!m_endOpening)
        m_endOpening = openingEnd;
}

void SheetTextCapture::EndAt(long long at)
{
    if (!m_end)
        m_end = at;
}

void SheetTextCapture::Add(long long stepStart, const char* text, std::size_t count)
{
    if (!m_base) {
        m_previous.assign(text, count);
        m_previousStart = stepStart;
        return;
    }
    if (Complete())
        return;
    // Steps follow one another without gaps; what the capture already holds is not added twice.
    const long long held = *m_base + static_cast<long long>(m_text.size());
    if (stepStart + static_cast<long long>(count) <= held)
        return;
    const std::size_t skip = stepStart < held ? static_cast<std::size_t>(held - stepStart) : 0;
    m_text.append(text + skip, count - skip);
}

bool SheetTextCapture::Complete() const
{
    const long long held = *m_base + static_cast<long long>(m_text.size());
    if (m_endOpening)
        return held >= *m_endOpening;
    if (!m_end)
        return false;
    // The rest of the end's line decides where the sheet ends.
    for (std::size_t i = Offset(*m_end); i < m_text.size(); ++i)
        if (!BlankBeforeLineEnd(m_text[i]))
            return true;
    return false;
}

std::size_t SheetTextCapture::Offset(long long at) const
{
    return static_cast<std::size_t>(std::clamp<long long>(at - *m_base, 0, static_cast<long long>(m_text.size())));
}

std::size_t SheetTextCapture::SheetStart(const std::string& text, std::size_t end, bool plot, bool startsLine)
{
    std::size_t i = std::min(end, text.size());
    while (i > 0 && LineEnd(text[i - 1]))
        --i;
    if (plot && i > 0 && text[i - 1] == ';')
        --i;
    while (i > 0 && text[i - 1] != '\n' && !(plot && text[i - 1] == ';'))
        --i;
    // The headings right before the opening line belong to its sheet.
    while (i > 0 && text[i - 1] == '\n') {
        std::size_t lineStart = i - 1;
        while (lineStart > 0 && text[lineStart - 1] != '\n')
            --lineStart;
        // A line cut at the text's start may be the end of one that is not a heading.
        if ((lineStart == 0 && !startsLine) || !IsHeadingLine(text.substr(lineStart, i - lineStart), plot))
            break;
        i = lineStart;
    }
    return i;
}

bool SheetTextCapture::IsHeadingLine(const std::string& line, bool plot)
{
    std::size_t at = 0, end = line.size();
    while (end > at && (LineEnd(line[end - 1]) || line[end - 1] == ' ' || line[end - 1] == '\t'))
        --end;
    while (at < end && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    // A G&M heading may also be one or more comments in parentheses, as CAM programs write them.
    const auto commentOrNothing = [&](std::size_t from) {
        for (;;) {
            while (from < end && (line[from] == ' ' || line[from] == '\t'))
                ++from;
            if (plot || from == end || line[from] != '(')
                break;
            const std::size_t close = line.find(')', from);
            if (close == std::string::npos || close >= end)
                return false;
            from = close + 1;
        }
        return from == end || line.compare(from, 2, "//") == 0 || line[from] == '\'';
    };
    if (commentOrNothing(at))
        return true;
    if (end - at == 1 && line[at] == '%')
        return true;
    if (plot || (line[at] != 'N' && line[at] != 'O'))
        return false;
    std::size_t digits = at + 1;
    while (digits < end && line[digits] >= '0' && line[digits] <= '9')
        ++digits;
    return digits > at + 1 && commentOrNothing(digits);
}

std::size_t SheetTextCapture::LineStartAfter(const std::string& text, std::size_t at)
{
    at = std::min(at, text.size());
    if (at == 0 || text[at - 1] == '\n')
        return at;
    std::size_t i = at;
    while (i < text.size() && BlankBeforeLineEnd(text[i]))
        ++i;
    if (i == text.size())
        return i;
    return text[i] == '\n' ? i + 1 : at;
}

std::string SheetTextCapture::Take()
{
    if (!m_base)
        return {};
    const std::size_t begin =
        m_beginIsOpening ? SheetStart(m_text, Offset(m_begin), m_plot, *m_base == 0) : Offset(m_begin);
    std::size_t end = m_text.size();
    if (m_endOpening)
        end = SheetStart(m_text, Offset(*m_endOpening), m_plot, *m_base == 0);
    else if (m_end)
        end = LineStartAfter(m_text, Offset(*m_end));
    // Cut in place: a large job's one sheet is most of its text, which is not copied again.
    std::string text = std::move(m_text);
    text.resize(std::max(begin, end));
    text.erase(0, begin);
    m_text.clear();
    return text;
}
