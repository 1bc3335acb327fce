#pragma once
// NRegistryKey: the console's small owner of one open registry key. It creates or opens keys,
// reads and writes string and DWORD values with defaults, lists subkeys and values, deletes whole trees and
// copies trees. Every failure is a false result, a default value or a result code; nothing throws.
//
// Built on the Win32-shaped registry stand-in (platform/registry/Registry.h). Strings are UTF-8, as the
// store keeps them.
//
// The profile: section keys (NRegistryKey(section)) live under the console's per-user profile key,
// HKEY_CURRENT_USER\Software\Zellmark Applications\PanelDeck unless the application sets another path with
// SetProfileKeyPath (a path below HKEY_CURRENT_USER).
//
// One object is used by one thread at a time; distinct objects may be used on distinct threads.

#include <string>
#include <vector>

#include "Registry.h"

namespace ZEL {

class NRegistryKey {
public:
    using HKEY = platform::HKEY;
    using DWORD = platform::DWORD;
    using LONG = platform::LONG;

    static constexpr const char* kDefaultProfileKeyPath = "Software\\Zellmark Applications\\PanelDeck";

    // No key, empty name.
    NRegistryKey();
    // The profile's section key of that name (a path of several levels is allowed), created when missing; the
    // name stays empty.
    explicit NRegistryKey(const std::string& section);
    // Name = subkey, then Create(parent, subkey).
    NRegistryKey(HKEY parent, const std::string& subkey);
    NRegistryKey(const NRegistryKey& parent, const std::string& subkey);
    ~NRegistryKey();

    NRegistryKey(const NRegistryKey&) = delete;
    NRegistryKey& operator=(const NRegistryKey&) = delete;

    // Creates or opens the subkey; on success closes any key held and keeps the new one.
    bool Create(HKEY parent, const std::string& subkey);
    // Opens an existing subkey; on success `out` closes its own key and takes the new key and the subkey name.
    bool OpenSubKey(const std::string& subkey, NRegistryKey& out) const;
    // Whether the value exists, and its registry type.
    bool GetValueType(const std::string& valueName, DWORD& type) const;
    // When a key is held: closes it and empties the name.
    void Close();

    // REG_SZ, written with its terminating zero.
    bool SetString(const std::string& valueName, const std::string& text);
    bool SetDword(const std::string& valueName, DWORD value);
    // The REG_SZ value (up to its first zero byte), or the default when it cannot be read.
    std::string GetString(const std::string& valueName, const std::string& defaultValue) const;
    // The 4-byte REG_DWORD value, or the default when it cannot be read.
    DWORD GetDword(const std::string& valueName, DWORD defaultValue) const;

    // Append every subkey (value) name, up to 255 characters, in enumeration order; return the final
    // enumeration result (ERROR_NO_MORE_ITEMS when all were listed).
    LONG EnumSubKeys(std::vector<std::string>& names) const;
    LONG EnumValues(std::vector<std::string>& names) const;

    // Deletes one subkey that has no subkeys.
    bool DeleteSubKey(const std::string& subkey);
    // Deletes the subkey (created first when missing) and everything below it.
    bool DeleteTree(const std::string& subkey);
    // DeleteTree on every subkey; true.
    bool DeleteAllSubKeys();

    // REG_SZ and REG_DWORD values of `from` into this key; other types are skipped.
    void CopyValues(const NRegistryKey& from);
    // Every subkey of `from` into a created-or-opened subkey of this key of the same name, with CopyFrom.
    void CopySubKeys(const NRegistryKey& from);
    // Nothing when `from` is this object; else CopyValues, then CopySubKeys. The source tree is read
    // whole before anything is written, so copying a key into its own subtree copies it once.
    void CopyFrom(const NRegistryKey& from);

    HKEY GetKey() const { return m_key; }
    const std::string& GetName() const { return m_name; }
    bool IsOpen() const { return m_key != nullptr; }

    // The profile key path below HKEY_CURRENT_USER (default kDefaultProfileKeyPath). Thread-safe.
    static void SetProfileKeyPath(const std::string& path);
    static std::string GetProfileKeyPath();

private:
    struct TreeSnapshot;
    static TreeSnapshot ReadValues(const NRegistryKey& from);
    static void ReadSubKeys(const NRegistryKey& from, TreeSnapshot& snapshot, int depth = 0);
    static TreeSnapshot ReadTree(const NRegistryKey& from, int depth = 0);
    bool DeleteTree(const std::string& subkey, int depth);
    void WriteValues(const TreeSnapshot& snapshot);
    void WriteSubKeys(const TreeSnapshot& snapshot);

    HKEY m_key = nullptr;
    std::string m_name;
};

}  // namespace ZEL
