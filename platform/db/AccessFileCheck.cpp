/*
 * Reads the first 19 bytes and compares the 15 at offset 4 with the two engine names; a shorter or
 * unopenable file gives false.
 */
#include "AccessFileCheck.h"

#include <array>
#include <cstring>
#include <fstream>

namespace platform {

bool IsAccessDatabaseFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::array<char, 19> header{};
    if (!file.read(header.data(), header.size())) {
        return false;
    }
    const char* engine = header.data() + 4;
    return std::memcmp(engine, "Standard Jet DB", 15) == 0 || std::memcmp(engine, "Standard ACE DB", 15) == 0;
}

}  // namespace platform
