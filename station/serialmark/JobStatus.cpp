#include "JobStatus.h"

#include <fmt/format.h>

namespace serialmark {

Completion CompletionFor(char code)
{
    switch (code) {
    case '0': return {"Normal Completion", 'N'};
    case '1': return {"Pause/Cancel", 'C'};
    case '2': return {"Limit Detect", 'L'};
    case '3': return {"Power Fail", 'P'};
    case '4': return {"E-Stop Detect", 'E'};
    case '5':
    case '6': return {"User Cancel", 'C'};
    case '7': return {"O-Bounds Detect", 'O'};
    default: return {fmt::format("Unknown Code {}", code), '?'};
    }
}

std::optional<char> EndReportScanner::Feed(const std::string& bytes)
{
    for (const char byte : bytes) {
        if (byte == '\0') {
            if (m_held) {
                ++m_nulsAfterHeld;
            }
            continue;
        }
        // The byte after the held one shows that no more padding belongs to it.
        if (const auto code = Settle()) {
            return code;
        }
        if (m_stage == Stage::Waiting) {
            if (byte == '\x06') {
                m_stage = Stage::Begun;
            }
            continue;
        }
        m_held = byte;
        m_nulsAfterHeld = 0;
    }
    // An even count of NUL bytes is whole answers; an odd one may still be waiting for its pair, and a byte
    // without NUL bytes after it for its own padding. A read that brings nothing settles it either way.
    if (m_held && (bytes.empty() || (m_nulsAfterHeld > 0 && m_nulsAfterHeld % 2 == 0))) {
        return Settle();
    }
    return std::nullopt;
}

void EndReportScanner::Reset()
{
    m_stage = Stage::Waiting;
    m_held.reset();
    m_nulsAfterHeld = 0;
}

std::optional<char> EndReportScanner::Settle()
{
    if (!m_held) {
        return std::nullopt;
    }
    const char byte = *m_held;
    const bool statusByte = m_nulsAfterHeld % 2 == 1;
    m_held.reset();
    m_nulsAfterHeld = 0;
    if (statusByte) {
        return std::nullopt;
    }
    return Take(byte);
}

std::optional<char> EndReportScanner::Take(char byte)
{
    if (byte == '\x06') {
        m_stage = Stage::Begun;
        return std::nullopt;
    }
    if (m_stage == Stage::Begun) {
        // Anything else of the controller's own there means that the 0x06 began no report.
        m_stage = byte == 'E' ? Stage::Lettered : Stage::Waiting;
        return std::nullopt;
    }
    const char code = byte;
    Reset();
    return code;
}

std::string MinutesSeconds(long seconds)
{
    return fmt::format("{:02d}:{:02d}", (seconds / 60) % 60, seconds % 60);
}

std::string HoursMinutesSeconds(long seconds)
{
    return fmt::format("{:03d}:{:02d}:{:02d}", seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

}  // namespace serialmark
