#include "RunLog.h"

#include "CContourConversion.h"

#include "PathParts.h"
#include "TextFileIo.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// A hidden file of the run beside the log ("name.run-XXXXXX"), where a person looking for the log finds what a
// run that was killed had written; or in the temporary folder.
std::string MakeRunFile(const std::string& logPath)
{
    const char* temporary = std::getenv("TMPDIR");
    for (const std::string& folder : {FolderOfPath(logPath), std::string(temporary && *temporary ? temporary : "/tmp")}) {
        std::string pattern = folder + "/." + NameOfPath(logPath) + ".run-XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd >= 0) {
            ::close(fd);
            return pattern;
        }
    }
    return {};
}

std::string WithoutCarriageReturns(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes)
        if (c != '\r')
            text += c;
    return text;
}

}  // namespace

RunLog::RunLog(std::string logPath) : m_logPath(std::move(logPath)), m_runPath(MakeRunFile(m_logPath))
{
    struct stat status {};
    if (m_runPath.empty() && ::stat(m_logPath.c_str(), &status) == 0)
        m_logStart = static_cast<unsigned long long>(status.st_size);
}

RunLog::~RunLog()
{
    if (!m_runPath.empty())
        ::unlink(m_runPath.c_str());
}

std::string RunLog::Finish(std::string& failure)
{
    failure.clear();
    if (m_runPath.empty()) {
        // Written into the log itself: what it gained since the start (all of it, when it was emptied meanwhile).
        const std::string bytes = ReadFileBytes(m_logPath).value_or(std::string());
        return WithoutCarriageReturns(bytes.substr(bytes.size() >= m_logStart ? m_logStart : 0));
    }
    int error = 0;
    const std::string entries = ReadFileBytes(m_runPath, error).value_or(std::string());
    if (error != 0) {
        failure = fmt::format("The entries of this run cannot be read ({}); they are kept in {}.", std::strerror(error),
                              m_runPath);
        m_runPath.clear();
        return {};
    }
    // One append: the run's entries stay together in the log, whatever another run adds meanwhile.
    if (!entries.empty() && !AppendToFile(m_logPath, entries))
        failure = fmt::format("The log {} cannot be written ({}):", m_logPath, std::strerror(errno));
    return WithoutCarriageReturns(entries);
}

int RunLog::EndCommand(int result, const char* outputPath)
{
    std::printf("%d\n", result);
    std::fflush(stdout);
    std::string failure;
    const std::string entries = Finish(failure);
    // Why it failed, or what the input held that the job does not: what the conversion logged. Where the log
    // could not take the entries, they are printed whatever the result.
    if (!failure.empty())
        std::fprintf(stderr, "%s %s", failure.c_str(), entries.c_str());
    else if (result != 0)
        std::fputs(entries.c_str(), stderr);
    const bool written = result == 0 || result == 8;
    if (written)
        std::fprintf(stderr, "%s: wrote %s\n", outputPath, CContourConversion::JobKindNote(outputPath).c_str());
    return written ? 0 : 1;
}
