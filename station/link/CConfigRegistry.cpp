/*
 * Reads and writes configuration values in the registry under HKEY_CURRENT_USER. Construction
 * creates or opens a fixed set of keys, based at kRootPath or at a named workspace below
 * kWorkspacesPath, and holds their handles until CloseKeys runs on destruction or a reopen. Each
 * value is found through a descriptor, built from the macro lists, that gives its key, name, kind,
 * missing default and length limit. Per-connection values live in subkeys of the connections key,
 * opened for each single call. A key that could not be opened reads as missing and refuses writes.
 */
#include "CConfigRegistry.h"

#include <cstdint>
#include <cstring>
#include <vector>

using namespace platform;

namespace {

constexpr std::size_t kMaxConnectionName = 9;

// Describe indexes this table by the Value's underlying number, so the enumerators must follow the
// macro list's order from 0.
const CConfigRegistry::Descriptor kValues[] = {
#define CNCSUITE_VALUE_DESCRIPTOR(key, name, kind, missing, limit) \
    {CConfigRegistry::Key::key, #name, CConfigRegistry::Kind::kind, missing, limit},
    CNCSUITE_CONFIG_VALUES(CNCSUITE_VALUE_DESCRIPTOR)
#undef CNCSUITE_VALUE_DESCRIPTOR
};

const CConfigRegistry::Descriptor kConnectionValues[] = {
#define CNCSUITE_CONNECTION_DESCRIPTOR(name, kind, missing, limit) \
    {CConfigRegistry::Key::Connections, #name, CConfigRegistry::Kind::kind, missing, limit},
    CNCSUITE_CONNECTION_VALUES(CNCSUITE_CONNECTION_DESCRIPTOR)
#undef CNCSUITE_CONNECTION_DESCRIPTOR
};

// The keys in the order they are opened, each relative to the base R (or absolute for the workspaces).
struct KeyPlace {
    CConfigRegistry::Key key;
    const char* below;   // appended to R; null: the workspaces key, the same for every object
};

// OpenKeys fills m_keys by each entry's key; a key left out of this table keeps a null handle.
constexpr KeyPlace kKeyPlaces[] = {
    {CConfigRegistry::Key::Root, ""},
    {CConfigRegistry::Key::Connections, "\\Connections"},
    {CConfigRegistry::Key::Workspaces, nullptr},
    {CConfigRegistry::Key::Dnc, "\\DNC"},
    {CConfigRegistry::Key::Rq, "\\RQ"},
    {CConfigRegistry::Key::RqStartup, "\\RQ\\Startup"},
};

// A REG_SZ value of at most `limit` characters (up to its first zero); a longer one does not fit the
// reader's buffer and reads as missing.
bool ReadString(HKEY key, const char* name, std::size_t limit, std::string& out)
{
    out.clear();
    if (key == nullptr)
        return false;
    DWORD type = REG_NONE;
    std::vector<std::uint8_t> data;
    if (RegQueryValueEx(key, name, &type, &data) != ERROR_SUCCESS || type != REG_SZ)
        return false;
    const auto* text = reinterpret_cast<const char*>(data.data());
    // strnlen stops at the first zero or at the end of the data, so an unterminated value is taken
    // whole; with limit 9, a nine-character value reads, and a ten-character one fails with out
    // left empty.
    const std::size_t length = ::strnlen(text, data.size());
    if (length > limit)
        return false;
    out.assign(text, length);
    return true;
}

bool WriteString(HKEY key, const char* name, const std::string& text)
{
    // The size counts the terminating zero, so the stored REG_SZ ends in one.
    return key != nullptr && RegSetValueEx(key, name, REG_SZ, text.c_str(), text.size() + 1) == ERROR_SUCCESS;
}

int ReadNumber(HKEY key, const char* name, int missing)
{
    if (key == nullptr)
        return missing;
    DWORD type = REG_NONE;
    std::vector<std::uint8_t> data;
    // Only the length is checked, not the type: any four-byte value reads as a number.
    if (RegQueryValueEx(key, name, &type, &data) != ERROR_SUCCESS || data.size() != sizeof(std::uint32_t))
        return missing;
    std::uint32_t number = 0;
    std::memcpy(&number, data.data(), sizeof number);
    // A stored 0xFFFFFFFF comes back as -1, the same bits WriteNumber(-1) stores.
    return static_cast<int>(number);
}

bool WriteNumber(HKEY key, const char* name, int number)
{
    const auto value = static_cast<std::uint32_t>(number);
    return key != nullptr && RegSetValueEx(key, name, REG_DWORD, &value, sizeof value) == ERROR_SUCCESS;
}

// Runs f on the connection's subkey, opened (or, for a write, created) for this one call.
template <typename F>
auto WithConnection(HKEY connections, const std::string& connection, bool create, F f)
{
    HKEY key = nullptr;
    // An empty name would reach the values of the connections key itself.
    if (connections != nullptr && !connection.empty()) {
        // Reads never create the subkey; writes do, so setting a value makes a new connection
        // appear.
        const LONG opened = create ? RegCreateKeyEx(connections, connection, &key)
                                   : RegOpenKeyEx(connections, connection, &key);
        if (opened != ERROR_SUCCESS)
            key = nullptr;
    }
    // f always runs, with a null key when the subkey could not be opened, and then reports missing
    // or false by itself.
    auto result = f(key);
    if (key != nullptr)
        RegCloseKey(key);
    return result;
}

CConfigRegistry::Value FontColorValue(int index, bool& valid)
{
    // Index 1 maps to Normal, 2 to Errors and 3 to NonPrint; any other index clears valid and
    // falls back to Normal, which both callers then ignore.
    valid = index >= 1 && index <= 3;
    switch (index) {
    case 2: return CConfigRegistry::Value::FontColorErrors;
    case 3: return CConfigRegistry::Value::FontColorNonPrint;
    default: return CConfigRegistry::Value::FontColorNormal;
    }
}

}  // namespace

const CConfigRegistry::Descriptor& CConfigRegistry::Describe(Value value)
{
    return kValues[static_cast<std::size_t>(value)];
}

const CConfigRegistry::Descriptor& CConfigRegistry::Describe(ConnectionValue value)
{
    return kConnectionValues[static_cast<std::size_t>(value)];
}

CConfigRegistry::CConfigRegistry()
{
    OpenKeys({});
}

CConfigRegistry::CConfigRegistry(const std::string& workspace)
{
    OpenKeys(workspace);
}

CConfigRegistry::~CConfigRegistry()
{
    CloseKeys();
}

void CConfigRegistry::OpenKeys(const std::string& workspace)
{
    // Releases any earlier handles first, so reopening for another workspace leaks none and leaves
    // failed keys null.
    CloseKeys();
    const std::string base = workspace.empty() ? kRootPath : std::string(kWorkspacesPath) + "\\" + workspace;
    for (const KeyPlace& place : kKeyPlaces) {
        // Workspaces gets the same absolute path whether or not a workspace was named.
        const std::string path = place.below ? base + place.below : kWorkspacesPath;
        HKEY key = nullptr;
        if (RegCreateKeyEx(HKEY_CURRENT_USER, path, &key) == ERROR_SUCCESS)
            m_keys[static_cast<std::size_t>(place.key)] = key;
    }
}

void CConfigRegistry::CloseKeys()
{
    for (HKEY& key : m_keys) {
        if (key != nullptr)
            RegCloseKey(key);
        key = nullptr;
    }
}

bool CConfigRegistry::EnumConnection(unsigned index, std::string& name) const
{
    const HKEY connections = Handle(Key::Connections);
    std::string found;
    // A subkey whose name is longer than kMaxConnectionName reports false at its index, just like
    // the end of the list; name changes only on success.
    if (connections == nullptr || RegEnumKeyEx(connections, index, &found) != ERROR_SUCCESS ||
        found.size() > kMaxConnectionName)
        return false;
    name = found;
    return true;
}

LONG CConfigRegistry::DeleteConnection(const std::string& name)
{
    const HKEY connections = Handle(Key::Connections);
    // An empty name would name the connections key itself.
    if (connections == nullptr || name.empty())
        return ERROR_INVALID_PARAMETER;
    return RegDeleteKey(connections, name);
}

bool CConfigRegistry::GetString(Value value, std::string& out) const
{
    const Descriptor& d = Describe(value);
    return ReadString(Handle(d.key), d.name, d.limit, out);
}

bool CConfigRegistry::SetString(Value value, const std::string& text)
{
    const Descriptor& d = Describe(value);
    return WriteString(Handle(d.key), d.name, text);
}

int CConfigRegistry::GetNumber(Value value) const
{
    const Descriptor& d = Describe(value);
    return ReadNumber(Handle(d.key), d.name, d.missing);
}

bool CConfigRegistry::SetNumber(Value value, int number)
{
    const Descriptor& d = Describe(value);
    return WriteNumber(Handle(d.key), d.name, number);
}

bool CConfigRegistry::GetString(const std::string& connection, ConnectionValue value, std::string& out) const
{
    const Descriptor& d = Describe(value);
    out.clear();
    return WithConnection(Handle(Key::Connections), connection, false,
                          [&](HKEY key) { return ReadString(key, d.name, d.limit, out); });
}

bool CConfigRegistry::SetString(const std::string& connection, ConnectionValue value, const std::string& text)
{
    const Descriptor& d = Describe(value);
    return WithConnection(Handle(Key::Connections), connection, true,
                          [&](HKEY key) { return WriteString(key, d.name, text); });
}

int CConfigRegistry::GetNumber(const std::string& connection, ConnectionValue value) const
{
    const Descriptor& d = Describe(value);
    return WithConnection(Handle(Key::Connections), connection, false,
                          [&](HKEY key) { return ReadNumber(key, d.name, d.missing); });
}

bool CConfigRegistry::SetNumber(const std::string& connection, ConnectionValue value, int number)
{
    const Descriptor& d = Describe(value);
    return WithConnection(Handle(Key::Connections), connection, true,
                          [&](HKEY key) { return WriteNumber(key, d.name, number); });
}

int CConfigRegistry::GetFontColor(int index) const
{
    bool valid = false;
    const Value value = FontColorValue(index, valid);
    // An invalid index gives 0, not any descriptor's missing default.
    return valid ? GetNumber(value) : 0;
}

bool CConfigRegistry::SetFontColor(int index, int colour)
{
    bool valid = false;
    const Value value = FontColorValue(index, valid);
    // An invalid index writes nothing and returns false.
    return valid && SetNumber(value, colour);
}
