/*
 * Reads Motionpanel connection entries from the current user's registry. Subkeys lists the names
 * under the connections key. Read opens one subkey and fills a ComtrellConnection from its values.
 * Find reads every entry before it matches a name. Missing string values, and strings over their
 * limit, become empty; missing numbers take the given defaults. So a subkey that opens always
 * yields a connection.
 */
#include "MotionpanelConnections.h"

#include <Registry.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

using namespace platform;

constexpr std::size_t kMaxDescription = 254;
constexpr std::size_t kMaxPath = 4096;

// Lengths are compared first, then each character through toupper. The cast to unsigned char keeps
// bytes above 127 from reaching toupper as negative values.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// If the connections key is absent or cannot be opened, the list is empty. Enumeration stops at
// the first index that fails.
std::vector<std::string> Subkeys() {
    std::vector<std::string> names;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, MotionpanelConnections::kConnectionsKey, &key) != ERROR_SUCCESS) {
        return names;
    }
    std::string name;
    for (DWORD i = 0; RegEnumKeyEx(key, i, &name) == ERROR_SUCCESS; ++i) names.push_back(name);
    RegCloseKey(key);
    return names;
}

// A value longer than limit is dropped whole, not cut: a 300-character Description against the 254
// limit reads as empty.
std::string StringValue(const std::string& subkey, const char* name, std::size_t limit) {
    auto value = RegGetString(HKEY_CURRENT_USER, subkey, name);
    return value && value->size() <= limit ? *value : std::string();
}

int NumberValue(const std::string& subkey, const char* name, int missing) {
    auto value = RegGetDword(HKEY_CURRENT_USER, subkey, name);
    return value ? static_cast<int>(*value) : missing;
}

}  // namespace

// The subkey is opened and closed only to prove it exists. Its values are then read one by one
// through the full path.
std::optional<ComtrellConnection> MotionpanelConnections::Read(const std::string& subkey) {
    std::string path = std::string(kConnectionsKey) + "\\" + subkey;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, path, &key) != ERROR_SUCCESS) return std::nullopt;
    RegCloseKey(key);
    ComtrellConnection c;
    c.subkey = subkey;
    c.description = StringValue(path, "Description", kMaxDescription);
    c.type = NumberValue(path, "Type", 0);
    c.port = StringValue(path, "Port", 68);
    c.baud = NumberValue(path, "Baud", 0);
    c.parity = NumberValue(path, "Parity", -1);
    c.ip = StringValue(path, "IP", 68);
    c.ipPort = NumberValue(path, "IPPort", 0);
    c.dbiFile = StringValue(path, "DBIFile", kMaxPath);
    return c;
}

// Description matches are tried across all connections before any subkey-name match, so a
// description equal to another entry's subkey name wins. An empty description never matches.
std::optional<ComtrellConnection> MotionpanelConnections::Find(const std::string& name) const {
    if (name.empty()) return std::nullopt;
    std::vector<ComtrellConnection> all;
    for (const std::string& subkey : Subkeys()) {
        if (auto c = Read(subkey)) all.push_back(*c);
    }
    for (const ComtrellConnection& c : all) {
        if (!c.description.empty() && SameIgnoringCase(c.description, name)) return c;
    }
    for (const ComtrellConnection& c : all) {
        if (SameIgnoringCase(c.subkey, name)) return c;
    }
    return std::nullopt;
}

std::string MotionpanelConnections::DefaultConnectionName() const {
    std::string subkey = StringValue(kRqKey, "DefaultConnection", kMaxDescription);
    if (subkey.empty()) return {};
    auto c = Read(subkey);
    return c ? c->Name() : std::string();
}

bool MotionpanelConnections::UseTranslator() const {
    return NumberValue(kRqKey, "UseTranslator", 0) != 0;
}
