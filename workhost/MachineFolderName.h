#pragma once
// The name of a machine's own folder in the DNC folder's Convert folder, made from its connection name as the
// session log's name is: a connection name may hold characters no file name takes. Empty for no connection.

#include <cstring>
#include <string>

inline std::string MachineFolderName(const std::string& connection)
{
    std::string name;
    for (const char c : connection)
        name += std::strchr("\\/:*?<>|", c) != nullptr || static_cast<unsigned char>(c) < 0x20 ? '_' : c;
    if (name == "." || name == "..")
        name = std::string(name.size(), '_');
    return name;
}
