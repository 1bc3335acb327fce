#include "JobLineWriter.h"

#include <fmt/format.h>

JobLineWriter::JobLineWriter(std::FILE* file, int mode, bool invertY, JobLanguageCodes languages)
    : m_file(file), m_mode(mode), m_language(invertY ? languages.invertedY : languages.plain)
{
}

void JobLineWriter::WriteHeader()
{
    if (m_mode == kGCodeMode)
        std::fputs("M90\r\nG90\r\nG75\r\n", m_file);
    else
        fmt::print(m_file, "start_plot CYCLE_START\r\n{} lang\r\n", m_language);
}

void JobLineWriter::Write(CContour& contour)
{
    WriteContourGroup(m_file, &contour, m_state, m_mode);
}

void JobLineWriter::WriteFooter()
{
    std::fputs(m_mode == kGCodeMode ? "M02\r\n" : "end_plot\r\n", m_file);
}
