/*
 * Checks a job file's type before asking the preview launcher to show it, logging the launcher's
 * command line first; a file of any other type gets one error entry and no launch.
 */
#include "StartPreview.h"

#include "ChildProcess.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

void StartPreview(const std::string& path, const CJobFileTypes& fileTypes, CPreviewLauncher& launcher,
                  const std::function<void(const std::string& entry, bool error)>& log)
{
    if (path.empty() || path.find('.') == std::string::npos)
        return;
    // Any result outside the three accepted kinds, unknown included, is refused.
    const JobFileType type = fileTypes.TypeOfFile(path);
    if (type != JobFileNative && type != JobFileCnc && type != JobFileHpgl) {
        log(fmt::format("The file {} does not appear to be a valid CNC/Native/HPGL file.Preview skipped.", path), true);
        return;
    }
    log(platform::ChildProcess::CommandLine(launcher.CommandFor(path)), false);
    launcher.LaunchPreview(path);
}
