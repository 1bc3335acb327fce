#include "StartPreview.h"

#include "ChildProcess.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

void StartPreview(const std::string& path, const CJobFileTypes& fileTypes, CPreviewLauncher& launcher,
                  const std::function<void(const std::string& entry, bool error)>& log)
{
    const auto dot = path.rfind('.');
    if (path.empty() || dot == std::string::npos)
        return;
    std::string extension = path.substr(dot + 1);
    extension.erase(0, extension.find_first_not_of(' '));
    extension.erase(extension.find_last_not_of(' ') + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const JobFileType type = fileTypes.GetFileType(extension);
    if (type != JobFileNative && type != JobFileCnc && type != JobFileHpgl) {
        log(fmt::format("The file {} does not appear to be a valid CNC/Native/HPGL file.Preview skipped.", path), true);
        return;
    }
    log(platform::ChildProcess::CommandLine(launcher.CommandFor(path)), false);
    launcher.LaunchPreview(path);
}
