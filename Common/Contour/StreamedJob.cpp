#include "StreamedJob.h"

#include "CContour.h"

#include <string>

StreamedJob::StreamedJob(const char* outputPath, int mode, bool invertY, double yHigh, JobLanguageCodes languages)
    : m_replacement(outputPath), m_invertY(invertY), m_yHigh(yHigh)
{
    if (!m_replacement.File())
        return;
    m_writer.emplace(m_replacement.File(), mode, invertY, languages);
    m_writer->WriteHeader();
}

void StreamedJob::Take(std::unique_ptr<CContour> contour) noexcept
{
    if (m_outOfRange || !contour)
        return;
    try {
        // As the whole list is mirrored: scaled, then moved up by the table height.
        if (m_invertY) {
            contour->Scale(1.0, -1.0, 1.0);
            contour->Translate(0.0, m_yHigh, 0.0);
        }
        // Every contour is still checked after a failed write: a contour out of range is what the
        // conversion reports first.
        if (!InJobRange(*contour)) {
            m_outOfRange = true;
            return;
        }
        if (!m_writeFailure)
            m_writer->Write(*contour);
    } catch (...) {
        if (!m_writeFailure)
            m_writeFailure = std::current_exception();
    }
}

bool StreamedJob::Finish(std::string& errorText)
{
    if (m_writeFailure)
        std::rethrow_exception(m_writeFailure);
    m_writer->WriteFooter();
    // The writer kept the cause of the first write the stream refused, whichever write it was.
    if (m_writer->FailureCause() != 0) {
        errorText = m_writer->FailureText();
        return false;
    }
    return m_replacement.Commit(errorText);
}
