/*
 * Wraps one open key handle with creation, typed value access, enumeration, recursive delete and
 * tree copy, built on the Reg* calls. The profile key path is process-wide state behind its own
 * mutex and is read whenever a section key is built. Copies run in two phases: ReadTree builds a
 * TreeSnapshot of the source, then WriteValues and WriteSubKeys fill the destination, so writes
 * never feed back into the read. Recursion in deleting and reading is capped by kMaxKeyDepth.
 */
#include "NRegistryKey.h"

#include <algorithm>
#include <mutex>

namespace ZEL {

using namespace platform;

namespace {

// An enumerated name longer than this ends the listing with ERROR_MORE_DATA.
constexpr std::size_t kMaxEnumName = 255;   // the names the original's 256-character buffers could take

std::mutex& ProfileMutex()
{
    static std::mutex mutex;
    return mutex;
}

// A function-local static is built on first use, so the default path is in place before any caller
// reads it.
std::string& ProfileKeyPath()
{
    static std::string path = NRegistryKey::kDefaultProfileKeyPath;
    return path;
}

}  // namespace

void NRegistryKey::SetProfileKeyPath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(ProfileMutex());
    ProfileKeyPath() = path;
}

std::string NRegistryKey::GetProfileKeyPath()
{
    std::lock_guard<std::mutex> lock(ProfileMutex());
    return ProfileKeyPath();
}

NRegistryKey::NRegistryKey() = default;

NRegistryKey::NRegistryKey(const std::string& section)
{
    // The application's section key: the profile key, then the section below it (both created when missing).
    const std::string profile = GetProfileKeyPath();
    Create(HKEY_CURRENT_USER, section.empty() ? profile : profile + "\\" + section);
}

NRegistryKey::NRegistryKey(HKEY parent, const std::string& subkey) : m_name(subkey) { Create(parent, subkey); }

NRegistryKey::NRegistryKey(const NRegistryKey& parent, const std::string& subkey) : m_name(subkey)
{
    Create(parent.m_key, subkey);
}

NRegistryKey::~NRegistryKey() { Close(); }

bool NRegistryKey::Create(HKEY parent, const std::string& subkey)
{
    HKEY key = nullptr;
    if (!parent || RegCreateKeyEx(parent, subkey, &key) != ERROR_SUCCESS) {
        return false;
    }
    // The old key is closed only after the new one is open, so a failed Create leaves the object
    // unchanged. Close also empties m_name, so recreating on an open object leaves the name empty;
    // the constructors hold no key yet, so the name they set survives.
    Close();
    m_key = key;
    return true;
}

bool NRegistryKey::OpenSubKey(const std::string& subkey, NRegistryKey& out) const
{
    HKEY key = nullptr;
    if (!m_key || RegOpenKeyEx(m_key, subkey, &key) != ERROR_SUCCESS) {
        return false;
    }
    out.Close();
    out.m_key = key;
    out.m_name = subkey;
    return true;
}

bool NRegistryKey::GetValueType(const std::string& valueName, DWORD& type) const
{
    return m_key && RegQueryValueEx(m_key, valueName, &type, nullptr) == ERROR_SUCCESS;
}

void NRegistryKey::Close()
{
    if (m_key) {
        RegCloseKey(m_key);
        m_key = nullptr;
        m_name.clear();
    }
}

bool NRegistryKey::SetString(const std::string& valueName, const std::string& text)
{
    // The size counts the terminating zero, so "ab" is stored as 3 bytes.
    return m_key && RegSetValueEx(m_key, valueName, REG_SZ, text.c_str(), text.size() + 1) == ERROR_SUCCESS;
}

bool NRegistryKey::SetDword(const std::string& valueName, DWORD value)
{
    // Stored little-endian whatever the host order: 0x12345678 becomes the bytes 78 56 34 12.
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    return m_key && RegSetValueEx(m_key, valueName, REG_DWORD, bytes, sizeof bytes) == ERROR_SUCCESS;
}

std::string NRegistryKey::GetString(const std::string& valueName, const std::string& defaultValue) const
{
    DWORD type = REG_NONE;
    std::vector<std::uint8_t> data;
    if (!m_key || RegQueryValueEx(m_key, valueName, &type, &data) != ERROR_SUCCESS || type != REG_SZ) {
        return defaultValue;
    }
    // Reading stops at the first zero byte, so the stored terminator is dropped; data without a
    // zero is taken whole.
    return std::string(data.begin(), std::find(data.begin(), data.end(), std::uint8_t{0}));
}

NRegistryKey::DWORD NRegistryKey::GetDword(const std::string& valueName, DWORD defaultValue) const
{
    DWORD type = REG_NONE;
    std::vector<std::uint8_t> data;
    if (!m_key || RegQueryValueEx(m_key, valueName, &type, &data) != ERROR_SUCCESS || type != REG_DWORD ||
        data.size() != 4) {
        return defaultValue;
    }
    return static_cast<DWORD>(data[0]) | static_cast<DWORD>(data[1]) << 8 | static_cast<DWORD>(data[2]) << 16 |
           static_cast<DWORD>(data[3]) << 24;
}

NRegistryKey::LONG NRegistryKey::EnumSubKeys(std::vector<std::string>& names) const
{
    std::string name;
    // Indices run from 0 until a call fails, and ERROR_NO_MORE_ITEMS is the normal end; names
    // appended before a failure stay in the vector.
    for (DWORD index = 0;; ++index) {
        const LONG result = RegEnumKeyEx(m_key, index, &name);
        if (result != ERROR_SUCCESS) {
            return result;
        }
        if (name.size() > kMaxEnumName) {
            return ERROR_MORE_DATA;
        }
        names.push_back(name);
    }
}

NRegistryKey::LONG NRegistryKey::EnumValues(std::vector<std::string>& names) const
{
    std::string name;
    for (DWORD index = 0;; ++index) {
        const LONG result = RegEnumValue(m_key, index, &name, nullptr);
        if (result != ERROR_SUCCESS) {
            return result;
        }
        if (name.size() > kMaxEnumName) {
            return ERROR_MORE_DATA;
        }
        names.push_back(name);
    }
}

bool NRegistryKey::DeleteSubKey(const std::string& subkey)
{
    return m_key && RegDeleteKey(m_key, subkey) == ERROR_SUCCESS;
}

bool NRegistryKey::DeleteTree(const std::string& subkey)
{
    return DeleteTree(subkey, 0);
}

bool NRegistryKey::DeleteTree(const std::string& subkey, int depth)
{
    // No real key lies this deep: in a damaged store the walk has come round to a key it passed.
    if (depth > platform::kMaxKeyDepth) {
        return false;
    }
    // The child constructor creates the subkey when it is missing, so deleting a missing name
    // creates it and then removes it.
    NRegistryKey key(*this, subkey);   // created when missing, as in the original
    if (!key.IsOpen()) {
        return false;
    }
    std::string child;
    // Index 0 is asked again each time because every successful recursive delete removes that
    // child; the loop ends when no child remains or a delete fails.
    while (RegEnumKeyEx(key.m_key, 0, &child) == ERROR_SUCCESS) {
        if (!key.DeleteTree(child, depth + 1)) {
            return false;
        }
    }
    key.Close();
    return RegDeleteKey(m_key, subkey) == ERROR_SUCCESS;
}

bool NRegistryKey::DeleteAllSubKeys()
{
    std::vector<std::string> names;
    // All names are collected before any delete, so deletions cannot shift the enumeration under
    // the loop.
    EnumSubKeys(names);
    for (const std::string& name : names) {
        DeleteTree(name);
    }
    return true;
}

// A key's REG_SZ and REG_DWORD values and its subkeys, read before any of it is written: a copy into
// the source's own subtree would otherwise meet its own new keys and descend without end.
struct NRegistryKey::TreeSnapshot {
    // Only one payload field matters, chosen by type: text for REG_SZ, number for REG_DWORD.
    struct Value {
        std::string name;
        DWORD type = REG_NONE;
        std::string text;
        DWORD number = 0;
    };
    struct SubKey;   // holds a whole snapshot, so it is complete only after this one
    std::vector<Value> values;
    std::vector<SubKey> subKeys;
};

struct NRegistryKey::TreeSnapshot::SubKey {
    std::string name;
    TreeSnapshot tree;
};

NRegistryKey::TreeSnapshot NRegistryKey::ReadValues(const NRegistryKey& from)
{
    TreeSnapshot snapshot;
    std::vector<std::string> names;
    from.EnumValues(names);
    for (const std::string& name : names) {
        DWORD type = REG_NONE;
        // A value that vanished since it was listed is skipped, and types other than REG_SZ and
        // REG_DWORD are left out.
        if (!from.GetValueType(name, type))
            continue;
        if (type == REG_SZ)
            snapshot.values.push_back({name, type, from.GetString(name, std::string()), 0});
        else if (type == REG_DWORD)
            snapshot.values.push_back({name, type, std::string(), from.GetDword(name, 0)});
    }
    return snapshot;
}

void NRegistryKey::ReadSubKeys(const NRegistryKey& from, TreeSnapshot& snapshot, int depth)
{
    // No real key lies this deep: a damaged store leads back into itself, and the copy stops there.
    if (depth > platform::kMaxKeyDepth)
        return;
    std::vector<std::string> names;
    from.EnumSubKeys(names);
    for (const std::string& name : names) {
        NRegistryKey source(from, name);
        // Depth grows by one per level, so the read stops below kMaxKeyDepth levels even when a
        // store leads back into itself.
        snapshot.subKeys.push_back({name, ReadTree(source, depth + 1)});
    }
}

NRegistryKey::TreeSnapshot NRegistryKey::ReadTree(const NRegistryKey& from, int depth)
{
    TreeSnapshot snapshot = ReadValues(from);
    ReadSubKeys(from, snapshot, depth);
    return snapshot;
}

void NRegistryKey::WriteValues(const TreeSnapshot& snapshot)
{
    for (const TreeSnapshot::Value& value : snapshot.values) {
        if (value.type == REG_SZ)
            SetString(value.name, value.text);
        else
            SetDword(value.name, value.number);
    }
}

void NRegistryKey::WriteSubKeys(const TreeSnapshot& snapshot)
{
    for (const auto& [name, subTree] : snapshot.subKeys) {
        // Each destination subkey is created or opened, filled with values, then descended into,
        // depth-first.
        NRegistryKey destination(*this, name);
        destination.WriteValues(subTree);
        destination.WriteSubKeys(subTree);
    }
}

void NRegistryKey::CopyValues(const NRegistryKey& from)
{
    WriteValues(ReadValues(from));
}

void NRegistryKey::CopySubKeys(const NRegistryKey& from)
{
    TreeSnapshot snapshot;
    // Reads the subkeys from depth 0; the source's own values are not copied.
    ReadSubKeys(from, snapshot);
    WriteSubKeys(snapshot);
}

void NRegistryKey::CopyFrom(const NRegistryKey& from)
{
    // Only the same object is skipped; another object on the same key is read and then written
    // back, rewriting the same values.
    if (&from == this)
        return;
    // The whole source is in memory before the first write, so copying into its own subtree copies
    // only what existed at read time.
    const TreeSnapshot snapshot = ReadTree(from);
    WriteValues(snapshot);
    WriteSubKeys(snapshot);
}

}  // namespace ZEL
