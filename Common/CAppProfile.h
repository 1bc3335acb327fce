#pragma once
// An application's profile in the registry, as the job tools read and write their settings: the tree
// HKEY_CURRENT_USER\Software\<registry key>\<application name>, where section "" is the tree's root key and
// every other section a subkey of it. Strings are REG_SZ, integers REG_DWORD, raw bytes REG_BINARY. Reads of a
// missing value, or of a value of another kind, give the default.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CAppProfile {
public:
    CAppProfile(std::string registryKey, std::string applicationName);

    // Moves the profile to another tree (a workspace); every later read and write goes there.
    void SetRegistryKey(std::string registryKey) { m_registryKey = std::move(registryKey); }
    const std::string& GetRegistryKey() const { return m_registryKey; }
    const std::string& GetApplicationName() const { return m_applicationName; }

    // The tree's root below HKEY_CURRENT_USER: "Software\<registry key>\<application name>".
    std::string RootPath() const;
    std::string SectionPath(const std::string& section) const;

    std::string GetProfileString(const std::string& section, const std::string& entry,
                                 const std::string& defaultValue = "") const;
    std::uint32_t GetProfileInt(const std::string& section, const std::string& entry, std::uint32_t defaultValue) const;
    // The bytes of a binary value; none when it is missing or of another kind.
    std::optional<std::vector<std::uint8_t>> GetProfileBinary(const std::string& section, const std::string& entry) const;

    // Create the section when missing. False when the registry refused the write.
    bool WriteProfileString(const std::string& section, const std::string& entry, const std::string& value);
    bool WriteProfileInt(const std::string& section, const std::string& entry, std::uint32_t value);
    bool WriteProfileBinary(const std::string& section, const std::string& entry, const void* data, std::size_t size);

private:
    std::string m_registryKey;
    std::string m_applicationName;
};
