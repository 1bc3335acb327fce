/*
 * Maps each section to a registry path below HKEY_CURRENT_USER and reads or writes one value there
 * through the platform registry helpers. Every call rebuilds the path from the current registry
 * key and application name, so a SetRegistryKey takes effect from the next call on. String and
 * integer reads fall back to the caller's default when the helper returns no value. Binary access
 * opens the key itself and closes it before returning, so no handle outlives a call.
 */
#include "CAppProfile.h"

#include "Registry.h"

using namespace platform;

CAppProfile::CAppProfile(std::string registryKey, std::string applicationName)
    : m_registryKey(std::move(registryKey)), m_applicationName(std::move(applicationName))
{
}

std::string CAppProfile::RootPath() const { return "Software\\" + m_registryKey + "\\" + m_applicationName; }

std::string CAppProfile::SectionPath(const std::string& section) const
{
    // An empty section names the root itself; with key "Jobs", application "Plot" and section
    // "Pens" the path is "Software\Jobs\Plot\Pens".
    return section.empty() ? RootPath() : RootPath() + "\\" + section;
}

std::string CAppProfile::GetProfileString(const std::string& section, const std::string& entry,
                                          const std::string& defaultValue) const
{
    return RegGetString(HKEY_CURRENT_USER, SectionPath(section), entry).value_or(defaultValue);
}

std::uint32_t CAppProfile::GetProfileInt(const std::string& section, const std::string& entry,
                                         std::uint32_t defaultValue) const
{
    return RegGetDword(HKEY_CURRENT_USER, SectionPath(section), entry).value_or(defaultValue);
}

bool CAppProfile::WriteProfileString(const std::string& section, const std::string& entry, const std::string& value)
{
    return RegSetString(HKEY_CURRENT_USER, SectionPath(section), entry, value) == ERROR_SUCCESS;
}

bool CAppProfile::WriteProfileInt(const std::string& section, const std::string& entry, std::uint32_t value)
{
    return RegSetDword(HKEY_CURRENT_USER, SectionPath(section), entry, value) == ERROR_SUCCESS;
}

std::optional<std::vector<std::uint8_t>> CAppProfile::GetProfileBinary(const std::string& section,
                                                                       const std::string& entry) const
{
    HKEY key = nullptr;
    // Opened, not created: a read never makes a missing section, it just gives no value.
    if (RegOpenKeyEx(HKEY_CURRENT_USER, SectionPath(section), &key) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = REG_NONE;
    std::vector<std::uint8_t> data;
    const LONG result = RegQueryValueEx(key, entry, &type, &data);
    // Closed before the result is checked, so every path after a successful open releases the
    // handle.
    RegCloseKey(key);
    // A value of another type, such as a string, counts as missing.
    if (result != ERROR_SUCCESS || type != REG_BINARY)
        return std::nullopt;
    return data;
}

bool CAppProfile::WriteProfileBinary(const std::string& section, const std::string& entry, const void* data,
                                     std::size_t size)
{
    HKEY key = nullptr;
    // Created when missing, so the first write into a new section succeeds.
    if (RegCreateKeyEx(HKEY_CURRENT_USER, SectionPath(section), &key) != ERROR_SUCCESS)
        return false;
    const LONG result = RegSetValueEx(key, entry, REG_BINARY, data, size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}
