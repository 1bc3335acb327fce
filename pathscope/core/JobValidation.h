#pragma once
// Validate Job: the syntax checker run over the whole source text, resumed after every error, with one entry and
// one list line "[NNNNN] - text" per error.

#include <string>
#include <string_view>
#include <vector>

struct SyntaxErrorEntry {
    int start = 0;   // offset of the erroneous line in the source text
    int length = 0;  // the line with its line end
    int code = 0;
};

struct ValidationReport {
    std::vector<SyntaxErrorEntry> entries;
    std::string listText;  // "No errors found..." when there are no entries
};

ValidationReport ValidateJobText(std::string_view text);

// The zero-based index of the line holding `offset`: CR LF, a lone CR and a lone LF each end a line.
int LineIndexAt(std::string_view text, std::size_t offset);

// The command's toggle: a shown list is hidden; a hidden one is filled from the text and shown.
class CJobValidation {
public:
    // The new report when the list is now shown; none when it was hidden.
    const ValidationReport* Toggle(std::string_view text);
    bool IsShown() const { return m_shown; }
    const ValidationReport& Report() const { return m_report; }

private:
    bool m_shown = false;
    ValidationReport m_report;
};
