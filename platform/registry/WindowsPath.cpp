/*
 * Turns a path stored in Windows form into a local one. Backslashes become '/', and a text that
 * does not start with a letter and a colon is returned as it is. Otherwise the drive's folder from
 * the map replaces the letter and colon.
 */
#include "WindowsPath.h"

#include "DriveMap.h"

#include <algorithm>

namespace platform {

namespace {

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::optional<std::string> WindowsPath::ToLocal(std::string_view utf8Path, const DriveMap& drives)
{
    std::string path(utf8Path);
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.size() < 2 || !IsLetter(path[0]) || path[1] != ':')
        return path;
    std::optional<std::string> folder = drives.Folder(path[0]);
    if (!folder)
        return std::nullopt;
    std::string_view rest = std::string_view(path).substr(2);
    while (!rest.empty() && rest.front() == '/')
        rest.remove_prefix(1);
    // Trailing slashes are trimmed but a lone "/" is kept, so folder "/mnt/c/" with "C:\Jobs"
    // gives "/mnt/c/Jobs".
    while (folder->size() > 1 && folder->back() == '/')
        folder->pop_back();
    if (rest.empty())
        return folder;
    return *folder + (folder->back() == '/' ? "" : "/") + std::string(rest);
}

std::optional<std::string> WindowsPath::ToLocal(std::string_view utf8Path)
{
    return ToLocal(utf8Path, DriveMap());
}

}  // namespace platform
