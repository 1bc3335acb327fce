/*
 * Reads and writes the DNC folder as the string value Path under a per-user registry key; both
 * only open a key that already exists and never create it.
 */
#include "DncPath.h"

#include <Registry.h>

#include <cstdint>
#include <vector>

namespace {

constexpr const char* kDncKey = "Software\\Quorvanta\\WorkHost\\DNC";
constexpr std::size_t kPathBuffer = 260;

}  // namespace

std::string ReadDncPath()
{
    using namespace platform;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kDncKey, &key) != ERROR_SUCCESS)
        return {};
    DWORD type = REG_NONE;
    std::vector<std::uint8_t> data;
    const LONG result = RegQueryValueEx(key, "Path", &type, &data);
    RegCloseKey(key);
    // Data longer than the 260-byte buffer is refused rather than cut.
    if (result != ERROR_SUCCESS || type != REG_SZ || data.size() > kPathBuffer)
        return {};
    std::string path(data.begin(), data.end());
    // The stored bytes may include the terminating NUL; the path stops at the first one.
    return path.substr(0, path.find('\0'));
}

bool WriteDncPath(const std::string& path)
{
    using namespace platform;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kDncKey, &key) != ERROR_SUCCESS)
        return false;
    const LONG result = RegSetValueEx(key, "Path", REG_SZ, path.c_str(), path.size() + 1);
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}
