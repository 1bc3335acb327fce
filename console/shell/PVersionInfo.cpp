/*
 * Gathers the texts for the About box and the version query. Read fills the record from the
 * program file's status, with the version fixed to kVersion, and Joined and AboutText lay the
 * record out.
 */
#include "PVersionInfo.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace ZEL {

bool PVersionInfo::Read(const std::string& name, const std::string& programPath, PVersionInfo& info)
{
    struct stat status {};
    // On failure the record is left as it was.
    if (programPath.empty() || ::stat(programPath.c_str(), &status) != 0)
        return false;
    info.name = name;
    info.version = kVersion;
    info.path = programPath;
    info.fileTime = FormatFileTime(status.st_mtime);
    return true;
}

std::string PVersionInfo::ProgramPath()
{
    std::error_code error;
    // The Linux link to the running executable. Any error gives an empty path, which Read then
    // refuses.
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::string PVersionInfo::FormatFileTime(std::time_t time)
{
    // asctime's form is fixed English whatever the locale.
    std::tm parts {};
    char text[64] = {};
    if (!::gmtime_r(&time, &parts) || !::asctime_r(&parts, text))
        return {};
    std::string result = text;
    // Strips the line end that asctime appends.
    while (!result.empty() && (result.back() == '\n' || result.back() == ' ' || result.back() == '\t'))
        result.pop_back();
    return result;
}

std::string PVersionInfo::Joined() const
{
    return name + "\n" + version + "\n" + fileTime + "\n" + path;
}

std::string PVersionInfo::AboutText() const
{
    return name + " Version " + version + "\n" + fileTime;
}

}  // namespace ZEL
