#pragma once
// The wanted sheet's text, cut out of the job's text where the sheets open rather than where the read's blocks
// end: a sheet's text starts with the line of its opening command (in a plot, with the command, which may share
// its line with the sheet before), or with the headings right before that line (comments, blank lines, a line
// number or program number alone), and runs to where the next sheet's text starts, so that it ends with its last
// line end. The first sheet starts with the job.

#include <cstddef>
#include <optional>
#include <string>

class SheetTextCapture {
public:
    // `plot`: commands end at ";" as well as at line ends.
    explicit SheetTextCapture(bool plot) : m_plot(plot) {}

    void Reserve(std::size_t bytes) { m_text.reserve(bytes); }
    // The sheet starts at `at` in the job (the job's own start for the first sheet).
    void BeginAt(long long at);
    // The sheet's opening command ends at `openingEnd`, in the step that begins at `stepStart`.
    void BeginAtOpening(long long openingEnd, long long stepStart);
    // The next sheet's opening command ends at `openingEnd`.
    void EndAtOpening(long long openingEnd);
    // The read stops at `at`, before the next sheet's opening command.
    void EndAt(long long at);
    // A step's consumed text, which begins at `stepStart` in the job.
    void Add(long long stepStart, const char* text, std::size_t count);
    // The sheet's text; empty when it never began.
    std::string Take();

    // Where the sheet whose opening command ends at `end` starts: the command's line (in a plot, also just past a
    // ";"), with the heading lines right before it.
    // `startsLine`: the text's first byte starts a line.
    static std::size_t SheetStart(const std::string& text, std::size_t end, bool plot, bool startsLine);
    // A line that only heads what follows: blank, a comment, "%", or (G&M) a line number or program number alone.
    static bool IsHeadingLine(const std::string& line, bool plot);
    // `at` moved past the rest of its line when only blanks stand there before the line end.
    static std::size_t LineStartAfter(const std::string& text, std::size_t at);

private:
    // The text holds all that the end needs.
    bool Complete() const;
    std::size_t Offset(long long at) const;

    bool m_plot;
    std::optional<long long> m_base;  // the job offset of the capture's first byte
    long long m_begin = 0;
    bool m_beginIsOpening = false;
    std::optional<long long> m_endOpening;
    std::optional<long long> m_end;
    std::string m_text;
    // The last step before the capture began, whose end may hold the sheet's headings.
    std::string m_previous;
    long long m_previousStart = 0;
};
