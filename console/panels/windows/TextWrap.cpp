/*
 * Wraps text into lines for a width on a DC. HardLines splits the text at its line ends, Lines
 * packs the blank-separated words of each hard line greedily, and Measure gives the size of the
 * block.
 */
#include "TextWrap.h"

#include <wx/dc.h>

#include <algorithm>

namespace ZEL {

namespace {

std::vector<wxString> HardLines(const wxString& text)
{
    wxString normal = text;
    // CR LF is replaced first so that it makes one break, not two. An empty text or a trailing
    // line end gives an empty last line.
    normal.Replace("\r\n", "\n");
    normal.Replace("\r", "\n");
    std::vector<wxString> lines;
    wxString current;
    for (const wxUniChar c : normal) {
        if (c == '\n') {
            lines.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    lines.push_back(current);
    return lines;
}

}  // namespace

std::vector<wxString> TextWrap::Lines(const wxDC& dc, const wxString& text, int width)
{
    std::vector<wxString> lines;
    for (const wxString& hard : HardLines(text)) {
        wxString line;
        size_t start = 0;
        // Using <= lets a trailing blank give a final empty word. Runs of blanks give empty words,
        // so the blanks survive in the lines.
        while (start <= hard.length()) {
            size_t end = hard.find(' ', start);
            if (end == wxString::npos)
                end = hard.length();
            const wxString word = hard.substr(start, end - start);
            const wxString joined = line.empty() ? word : line + " " + word;
            // Example: if "one two" fits but "one two three" does not, "one two" is pushed and
            // "three" starts the next line.
            if (!line.empty() && dc.GetTextExtent(joined).x > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = joined;
            }
            start = end + 1;
        }
        lines.push_back(line);
    }
    return lines;
}

wxSize TextWrap::Measure(const wxDC& dc, const std::vector<wxString>& lines)
{
    wxSize size(0, 0);
    const int lineHeight = dc.GetCharHeight();
    for (const wxString& line : lines)
        size.x = std::max(size.x, dc.GetTextExtent(line).x);
    size.y = lineHeight * static_cast<int>(lines.size());
    return size;
}

}  // namespace ZEL
