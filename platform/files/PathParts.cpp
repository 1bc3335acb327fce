/*
 * Splits a path at its last '/': "/a/b" gives "/a" and "b", "/b" gives "/", and "b" gives "." and
 * "b".
 */
#include "PathParts.h"

std::string FolderOfPath(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NameOfPath(const std::string& path)
{
    return path.substr(path.find_last_of('/') + 1);
}
