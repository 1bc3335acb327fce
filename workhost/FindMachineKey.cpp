/*
 * Finds a machine's connection-manager key by enumerating LinkKeeper's subkeys and comparing each
 * one's MachineID string to the connection name without regard to case.
 */
#include "FindMachineKey.h"

#include <algorithm>
#include <cctype>

using namespace platform;

namespace {

constexpr const char* kLinkKeeperKey = "Software\\Quorvanta\\LinkKeeper";

bool SameText(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

}  // namespace

HKEY FindMachineKey(const std::string& connectionName)
{
    HKEY linkKeeper = nullptr;
    // Create rather than open: a missing LinkKeeper key is made, its enumeration is empty, and the
    // result is null.
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kLinkKeeperKey, &linkKeeper) != ERROR_SUCCESS) {
        return nullptr;
    }
    std::string subkey;
    for (DWORD index = 0; RegEnumKeyEx(linkKeeper, index, &subkey) == ERROR_SUCCESS; ++index) {
        HKEY machine = nullptr;
        // A subkey that cannot be opened, or that has no MachineID, is passed over and does not
        // end the search.
        if (RegOpenKeyEx(linkKeeper, subkey, &machine) != ERROR_SUCCESS) {
            continue;
        }
        const auto machineId = RegGetString(machine, "", "MachineID");
        if (machineId && SameText(*machineId, connectionName)) {
            RegCloseKey(linkKeeper);
            // The parent key is closed and the matching key is handed to the caller still open.
            return machine;
        }
        RegCloseKey(machine);
    }
    RegCloseKey(linkKeeper);
    return nullptr;
}
