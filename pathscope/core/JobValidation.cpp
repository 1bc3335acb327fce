/*
 * Runs the syntax checker over a job's text one piece at a time, each call resuming where the last
 * one stopped. Every recorded error becomes an entry and a numbered list line, with LineIndexAt
 * supplying the line number. CJobValidation keeps the last report behind a show/hide toggle that
 * validates afresh each time it shows.
 */
#include "JobValidation.h"

#include "CCNCSyntaxChecker.h"
#include "CSyntaxErrorRecorder.h"
#include "SyntaxErrorText.h"

#include <cstdio>

ValidationReport ValidateJobText(std::string_view text)
{
    CSyntaxCheckOptions options;
    options.minimumArcRadius = 0.002;
    CCNCSyntaxChecker checker(&options);
    // The checker may look at the byte after the counted ones.
    const std::string buffer(text);
    const int size = static_cast<int>(buffer.size());
    ValidationReport report;
    int position = 0;
    while (position < size) {
        CSyntaxErrorRecorder recorder;
        // Goes in as the bytes left; as the loop uses it, it comes back as the bytes this call
        // took, ending at the error line when one was recorded.
        int consumed = size - position;
        checker.CheckSyntax(buffer.c_str() + position, consumed, recorder);
        // Stops when the checker took nothing, since the loop would otherwise never advance.
        if (consumed <= 0)
            break;
        if (recorder.code != 0) {
            // The error line is the last blockLength bytes taken: from position 100, with 40 bytes
            // taken and a 15-byte line, start is 125.
            const SyntaxErrorEntry entry{position + consumed - recorder.blockLength, recorder.blockLength,
                                         recorder.code};
            report.entries.push_back(entry);
            std::string message;
            SyntaxErrorText(entry.code, message);
            // Numbered from the erroneous line itself, so that a last line without a line end is not
            // counted as the line before it.
            const int lineNumber = LineIndexAt(text, static_cast<std::size_t>(entry.start)) + 1;
            char number[16];
            std::snprintf(number, sizeof number, "%05d", lineNumber);
            report.listText += std::string("[") + number + "] - " + message + "\r\n";
        }
        position += consumed;
    }
    if (report.entries.empty())
        report.listText = "No errors found...";
    return report;
}

int LineIndexAt(std::string_view text, std::size_t offset)
{
    int index = 0;
    const std::size_t end = offset < text.size() ? offset : text.size();
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\r') {
            ++index;
            if (i + 1 < end && text[i + 1] == '\n')
                ++i;
        } else if (text[i] == '\n') {
            ++index;
        }
    }
    return index;
}

const ValidationReport* CJobValidation::Toggle(std::string_view text)
{
    if (m_shown) {
        m_shown = false;
        return nullptr;
    }
    m_shown = true;
    m_report = ValidateJobText(text);
    return &m_report;
}
