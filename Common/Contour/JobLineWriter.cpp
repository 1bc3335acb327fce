#include "JobLineWriter.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <system_error>

JobLineWriter::JobLineWriter(std::FILE* file, int mode, bool invertY, JobLanguageCodes languages)
    : m_file(file), m_mode(mode), m_language(invertY ? languages.invertedY : languages.plain)
{
}

template <typename Writes>
void JobLineWriter::Guarded(Writes writes)
{
    if (m_cause != 0)
        return;
    // A refused write either throws (the formatted writes, with the system's cause) or only marks the stream
    // (fputs); its errno is read before any other call can overwrite it.
    errno = 0;
    try {
        writes();
    } catch (const std::system_error& refused) {
        m_cause = refused.code().value() != 0 ? refused.code().value() : EIO;
        return;
    }
    if (std::ferror(m_file) != 0)
        m_cause = errno != 0 ? errno : EIO;
}

void JobLineWriter::WriteHeader()
{
    Guarded([&] {
        if (m_mode == kGCodeMode)
            std::fputs("M90\r\nG90\r\nG75\r\n", m_file);
        else
            fmt::print(m_file, "start_plot CYCLE_START\r\n{} lang\r\n", m_language);
    });
}

void JobLineWriter::Write(CContour& contour)
{
    Guarded([&] { WriteContourGroup(m_file, &contour, m_state, m_mode); });
}

void JobLineWriter::WriteFooter()
{
    Guarded([&] { std::fputs(m_mode == kGCodeMode ? "M02\r\n" : "end_plot\r\n", m_file); });
}

std::string JobLineWriter::FailureText() const
{
    return m_cause != 0 ? std::string(std::strerror(m_cause)) : std::string();
}
