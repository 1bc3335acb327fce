#include "ProjectFileCheck.h"

#include <fmt/format.h>

#include <cerrno>

std::optional<std::string> ProjectFileCheck::Load(CIniFile& ini, const std::string& path, Missing missing)
{
    if (ini.Load(path) || (ini.LoadError() == ENOENT && missing == Missing::kDefaults))
        return std::nullopt;
    return ini.LoadFailure();
}

std::string ProjectFileCheck::Message(const std::string& path, const std::string& reason)
{
    return fmt::format("Error on file {}: {}", path, reason);
}

std::string ProjectFileCheck::EmptyNotice(const std::string& path)
{
    return fmt::format("The project file {} is empty: every setting has its default.", path);
}
