#pragma once
// The wanted sheet's text, cut out of the job's text where the sheets open rather than where the read's blocks
// end: a sheet's text starts with the line of its opening command (in a plot, with the command, which may share
// its line with the sheet before) and runs to the next sheet's opening line, so that it ends with its last line
// end. Lines between two sheets (an M02's comment, a heading) end the sheet before. The first sheet starts with
// the job.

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

    // Where the command that ends at `end` starts: its line's start (in a plot, also just past a ";").
    static std::size_t OpeningStart(const std::string& text, std::size_t end, bool plot);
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
    std::optional<char> m_before;  // the last byte of the last step
};
