/*
 * Starts PathScope from the program folder with "/E" and the job path, without waiting for it. It
 * keeps the ids of the previews it started, and each launch first drops the ids of those that have
 * ended.
 */
#include "CPreviewLauncher.h"

#include "ChildProcess.h"

#include <algorithm>

using platform::ChildProcess;

std::vector<std::string> CPreviewLauncher::CommandFor(const std::string& jobPath) const
{
    return {m_programFolder + "/PathScope", "/E", jobPath};
}

bool CPreviewLauncher::LaunchPreview(const std::string& jobPath)
{
    ReapFinished();
    // CommandFor gives the program path first and then its two arguments.
    const auto started = ChildProcess::Start(CommandFor(jobPath));
    if (!started.Started()) {
        if (m_logError) {
            m_logError("ERROR: Failed to launch PathScope");
        }
        return false;
    }
    m_running.push_back(started.id);
    return true;
}

void CPreviewLauncher::ReapFinished()
{
    m_running.erase(std::remove_if(m_running.begin(), m_running.end(),
                                   [](pid_t id) { return !ChildProcess::IsRunning(id); }),
                    m_running.end());
}
