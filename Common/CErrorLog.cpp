#include "CErrorLog.h"

#include "ModulePaths.h"
#include "TextFileIo.h"

#include <fmt/format.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// Month names of the stamp; English whatever the user's locale, as the log has always been written.
constexpr std::array<std::string_view, 12> kMonthNames{"January", "February", "March",     "April",
                                                       "May",     "June",     "July",      "August",
                                                       "September", "October", "November", "December"};

std::tm CurrentLocalTime()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// The name after the last backslash (or slash, the separator of this platform's source paths).
std::string_view SourceFileName(std::string_view sourceFile)
{
    auto separator = sourceFile.find_last_of("\\/");
    return separator == std::string_view::npos ? sourceFile : sourceFile.substr(separator + 1);
}

}  // namespace

CErrorLog::CErrorLog(DefaultBeside beside)
    : m_path(DefaultPathFor(beside == DefaultBeside::OwnModule
                                ? ModuleFilePathOf(reinterpret_cast<const void*>(&CurrentLocalTime))
                                : HostProgramFilePath())),
      m_now(CurrentLocalTime)
{
}

CErrorLog::~CErrorLog()
{
    if (!m_onClose)
        return;
    try {
        m_onClose(m_path);
    } catch (...) {
        // Destruction runs at unload; nothing may escape it.
    }
}

std::string CErrorLog::DefaultPathFor(const std::string& moduleFilePath)
{
    return SuiteDataFolder() + "/" + ModuleBaseName(moduleFilePath) + "ErrorLog.txt";
}

std::string CErrorLog::StampLine() const
{
    std::tm t = m_now ? m_now() : CurrentLocalTime();
    std::string_view month = (t.tm_mon >= 0 && t.tm_mon < 12) ? kMonthNames[t.tm_mon] : std::string_view("?");
    return fmt::format("[{:02}{}{} {}:{}:{}] {} {}\r\n", t.tm_mday, month, t.tm_year + 1900, t.tm_hour, t.tm_min,
                       t.tm_sec, m_programName, m_version);
}

std::string CErrorLog::FormatEntry(const std::string& message, int errorCode, int mode,
                                   const std::string& sourceFile, int line) const
{
    std::string entry;
    if (mode != 0) {
        entry = StampLine();
        if (mode == 1) {
            entry += fmt::format("{} Line:{}\r\n", SourceFileName(sourceFile), line);
            if (errorCode != 0)
                entry += fmt::format("ErrorCode: {}\r\n", errorCode);
        }
    }
    entry += message;
    entry += "\r\n";
    if (mode != 0)
        entry += "\r\n";
    return ToTextModeBytes(entry);
}

void CErrorLog::Log(const std::string& message, int errorCode, int mode, const std::string& sourceFile, int line)
{
    try {
        if (AppendToFile(m_path, FormatEntry(message, errorCode, mode, sourceFile, line)))
            return;
        // The log's disk may be full or its folder gone: the reason must still reach someone.
        const std::string cause = std::strerror(errno);
        std::fputs(fmt::format("The log {} cannot be written ({}): {}\n", m_path, cause, message).c_str(), stderr);
    } catch (...) {
        // A log entry must never take its writer down.
    }
}

void CErrorLog::Clear()
{
    // Emptied in place, not replaced: the other writers of a session log keep appending to the same file.
    if (FILE* file = std::fopen(m_path.c_str(), "wb"))
        std::fclose(file);
}
