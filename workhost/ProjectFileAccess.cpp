/*
 * Loads the project file, starting from defaults when it is missing, and turns a read refusal into
 * a message; the path follows PrivateProfile's rule.
 */
#include "ProjectFileAccess.h"

#include "PrivateProfile.h"
#include "ProjectFileCheck.h"

std::optional<std::string> LoadProjectFile(CIniFile& ini, const std::string& path)
{
    if (auto refusal = ProjectFileCheck::Load(ini, path, ProjectFileCheck::Missing::kDefaults))
        return ProjectFileCheck::Message(path, *refusal);
    return std::nullopt;
}

std::string ProjectFilePath(const std::string& setting)
{
    return PrivateProfile::ProfilePath(setting);
}
