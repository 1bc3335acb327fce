/*
 * Finds module and data paths on Linux: a code address is mapped to its module file through
 * dladdr, the running program through /proc/self/exe, and file names are trimmed to the form
 * Windows shows.
 */
#include "ModulePaths.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

std::string SuiteDataFolder()
{
    if (const char* home = std::getenv("CNCSUITE_HOME"); home && *home)
        return home;
    const char* userHome = std::getenv("HOME");
    // An unset or empty HOME gives ./.config/cncsuite, relative to the current folder.
    return std::string(userHome && *userHome ? userHome : ".") + "/.config/cncsuite";
}

std::string ModuleFilePathOf(const void* codeAddress)
{
    Dl_info info{};
    if (dladdr(codeAddress, &info) == 0 || info.dli_fname == nullptr || *info.dli_fname == '\0')
        return HostProgramFilePath();
    // The main program is reported by the name it was started with (argv[0]); its real path is wanted.
    if (std::string_view(info.dli_fname) == program_invocation_name)
        return HostProgramFilePath();
    return info.dli_fname;
}

std::string HostProgramFilePath()
{
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    // Empty when the link cannot be read.
    return error ? std::string() : path.string();
}

std::string ModuleBaseName(const std::string& moduleFilePath)
{
    std::string name = moduleFilePath.substr(moduleFilePath.find_last_of('/') + 1);
    // ".so" counts only at the end or before a further '.', so "libX.so.1" matches and
    // "libX.social" does not.
    if (auto so = name.find(".so"); so != std::string::npos && (so + 3 == name.size() || name[so + 3] == '.')) {
        name.erase(so);
        if (name.rfind("lib", 0) == 0 && name.size() > 3)
            name.erase(0, 3);
        return name;
    }
    // dot > 0 keeps whole a name whose last dot is its first character, such as ".profile".
    if (auto dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}
