/*
 * Reads and writes Serialmark's registry values through fixed-size buffers, opens its settings key
 * as an application profile, and keeps the elapsed-time counters of spindles A and B in that
 * profile.
 */
#include "SerialmarkSettings.h"

#include <vector>

namespace serialmark {

using namespace platform;

LONG QueryStringValue(HKEY key, const char* name, DWORD bufferSize, std::string& value)
{
    std::vector<std::uint8_t> buffer(bufferSize);
    // size goes in as the buffer's capacity and comes back as the number of bytes written, which
    // bounds the scan for the first zero.
    DWORD size = bufferSize;
    DWORD type = REG_NONE;
    const LONG rc = RegQueryValueEx(key, name, &type, buffer.data(), &size);
    if (rc != ERROR_SUCCESS) {
        return rc;
    }
    const auto* text = reinterpret_cast<const char*>(buffer.data());
    std::size_t length = 0;
    // A value stored without a terminating zero is taken whole, up to size bytes.
    while (length < size && text[length] != '\0') {
        ++length;
    }
    value.assign(text, length);
    return ERROR_SUCCESS;
}

LONG QueryDwordValue(HKEY key, const char* name, DWORD& value)
{
    DWORD data = 0;
    DWORD size = sizeof data;
    DWORD type = REG_NONE;
    const LONG rc = RegQueryValueEx(key, name, &type, reinterpret_cast<std::uint8_t*>(&data), &size);
    if (rc == ERROR_SUCCESS) {
        value = data;
    }
    return rc;
}

LONG SetStringValue(HKEY key, const char* name, const std::string& value)
{
    // The length of size() + 1 stores the terminating zero with the text.
    return RegSetValueEx(key, name, REG_SZ, value.c_str(), value.size() + 1);
}

std::string InitialAdminPassword()
{
    return RegGetString(HKEY_CURRENT_USER, kSettingsKey, kInitialAdminPasswordValue)
        .value_or(kDefaultInitialAdminPassword);
}

CAppProfile SerialmarkProfile() { return CAppProfile("TSQ", "SERIALMARK"); }

std::uint32_t LapseSeconds(char spindle)
{
    // Any spindle other than 'B' reads spindle A's value.
    return SerialmarkProfile().GetProfileInt("", spindle == 'B' ? kLapseSecsBValue : kLapseSecsAValue, 0);
}

bool SetLapseSeconds(char spindle, std::uint32_t seconds)
{
    return SerialmarkProfile().WriteProfileInt("", spindle == 'B' ? kLapseSecsBValue : kLapseSecsAValue, seconds);
}

std::string WithTrailingSeparator(std::string folder)
{
    if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) {
        // Example: "C:\data" becomes "C:\data/", "C:\data\" is kept as it is, and an empty folder
        // becomes "/".
        folder += '/';
    }
    return folder;
}

}  // namespace serialmark
