/*
 * Display lines are found by walking the text from an offset: NextJobDisplayLine returns one line
 * and the offset where the following line starts. MeasureJobText and FindJobDisplayLine both
 * repeat that step from offset 0, so both cost time in proportion to the text they cover.
 */
#include "JobDisplayLines.h"

namespace ZEL {

namespace {

bool IsBreak(char c, JobWrapStyle style)
{
    switch (style) {
    case JobWrapStyle::Blank:
        return c == ' ';
    case JobWrapStyle::HpglMeasure:
        return c == ' ' || c == ',' || c == ';';
    default:
        return false;
    }
}

// Position of the break character that ends a wrapped line within piece; npos when there is none.
std::size_t FindBreak(std::string_view piece, JobWrapStyle style)
{
    // The last ';' wins even when a ',' comes after it; a ',' is used only when the window has no
    // ';'.
    if (style == JobWrapStyle::HpglPaint) {
        const std::size_t semicolon = piece.rfind(';');
        return semicolon != std::string_view::npos ? semicolon : piece.rfind(',');
    }
    // The window is searched backwards so the break closest to the limit wins.
    for (std::size_t i = piece.size(); i-- > 0;) {
        if (IsBreak(piece[i], style))
            return i;
    }
    return std::string_view::npos;
}

}  // namespace

JobDisplayLine NextJobDisplayLine(std::string_view text, std::size_t start, JobWrapStyle style)
{
    const std::size_t feed = text.find('\n', start);
    const std::size_t lineEnd = feed == std::string_view::npos ? text.size() : feed;
    // A line that fits ends at its feed, and the walk resumes past the feed. For example, "ab\ncd"
    // from 0 gives begin 0, end 2, next 3.
    if (lineEnd - start <= kJobDisplayLineLimit)
        return {start, lineEnd, feed == std::string_view::npos ? text.size() : feed + 1};
    const std::size_t cut = FindBreak(text.substr(start, kJobDisplayLineLimit), style);
    // Without a break character the line is cut hard at the limit.
    const std::size_t next = start + (cut == std::string_view::npos ? kJobDisplayLineLimit : cut + 1);
    return {start, next, next};
}

JobDisplayExtent MeasureJobText(std::string_view text, JobWrapStyle style)
{
    JobDisplayExtent extent;
    for (std::size_t at = 0; at < text.size();) {
        const JobDisplayLine line = NextJobDisplayLine(text, at, style);
        // The comparison is strict, so among equally long lines the first one is kept.
        if (line.end - line.begin > extent.longestLine) {
            extent.longestLine = line.end - line.begin;
            extent.longestBegin = line.begin;
        }
        ++extent.lineCount;
        at = line.next;
    }
    return extent;
}

std::size_t FindJobDisplayLine(std::string_view text, std::size_t index, JobWrapStyle style)
{
    std::size_t at = 0;
    // The walk stops at the end of the text, so an index past the last line yields text.size().
    for (std::size_t i = 0; i < index && at < text.size(); ++i)
        at = NextJobDisplayLine(text, at, style).next;
    return at;
}

}  // namespace ZEL
