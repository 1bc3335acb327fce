#pragma once
// How a job text is cut into the lines its window shows: a line feed ends a source line, and a source
// line longer than kJobDisplayLineLimit characters is wrapped after its last break character before
// the limit. A display line is found by walking the text from a known start, so the text is never
// copied into a line table.

#include <cstddef>
#include <string_view>

namespace ZEL {

constexpr std::size_t kJobDisplayLineLimit = 101;

enum class JobWrapStyle {
    Blank,        // G&M code and ESSI: a blank
    HpglMeasure,  // HPGL while measuring: the nearest blank, ',' or ';'
    HpglPaint,    // HPGL while painting: the last ';', else the last ','
};

struct JobDisplayLine {
    std::size_t begin = 0;
    std::size_t end = 0;    // one past the last character shown (a line feed is not shown)
    std::size_t next = 0;   // where the following display line starts
};

// The display line that starts at `start` (below text.size()). A line without a break character
// before the limit is cut hard at the limit, so every display line moves the walk on.
JobDisplayLine NextJobDisplayLine(std::string_view text, std::size_t start, JobWrapStyle style);

struct JobDisplayExtent {
    std::size_t lineCount = 0;
    std::size_t longestLine = 0;   // in characters
    std::size_t longestBegin = 0;  // where that line starts
};

// Counts the display lines of the whole text and finds the longest.
JobDisplayExtent MeasureJobText(std::string_view text, JobWrapStyle style);

// Where display line number `index` starts (text.size() when the text has fewer lines).
std::size_t FindJobDisplayLine(std::string_view text, std::size_t index, JobWrapStyle style);

}  // namespace ZEL
