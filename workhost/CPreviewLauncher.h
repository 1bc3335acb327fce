#pragma once
// Opens a job in the preview program (PathScope, beside WorkHost) with editing allowed. WorkHost only
// starts it: it waits for nothing and reads no result, but reaps the previews that have ended.

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

class CPreviewLauncher {
public:
    using ErrorLog = std::function<void(const std::string& entry)>;

    CPreviewLauncher(std::string programFolder, ErrorLog logError)
        : m_programFolder(std::move(programFolder)), m_logError(std::move(logError)) {}

    // Starts "PathScope /E <job>"; a failed start is logged. True when it started.
    bool LaunchPreview(const std::string& jobPath);

    // Reaps the previews that have ended (none is ever stopped by WorkHost).
    void ReapFinished();

    std::vector<std::string> CommandFor(const std::string& jobPath) const;

private:
    std::string m_programFolder;
    ErrorLog m_logError;
    std::vector<pid_t> m_running;
};
