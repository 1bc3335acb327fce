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
    const std::string text = m_pending + bytes;
    m_pending.clear();
    const std::size_t at = text.find("\x06" "E");
    if (at != std::string::npos) {
        if (at + 2 < text.size()) {
            return text[at + 2];
        }
        m_pending = text.substr(at);   // the code is still to come
        return std::nullopt;
    }
    if (!text.empty() && text.back() == '\x06') {
        m_pending = "\x06";
    }
    return std::nullopt;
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
