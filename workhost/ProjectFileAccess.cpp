#include "ProjectFileAccess.h"

#include "PrivateProfile.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

std::optional<std::string> LoadProjectFile(CIniFile& ini, const std::string& path)
{
    if (ini.Load(path) || ini.LoadError() == ENOENT)
        return std::nullopt;
    return fmt::format("Error on file {}: {}", path, std::strerror(ini.LoadError()));
}

std::string ProjectFilePath(const std::string& setting)
{
    return PrivateProfile::ProfilePath(setting);
}
