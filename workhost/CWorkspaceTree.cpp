/*
 * Chooses which registry tree a profile uses and seeds a new workspace tree. SetWorkspace builds
 * the workspace's key path and points the profile at it. Only when that key is absent does it
 * create the key and fill it with CopyRegistryTree from the default tree. CopyRegistryTree copies
 * the values through CopyValues, then recurses into each subkey, using SameName to leave one out.
 */
#include "CWorkspaceTree.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

using namespace platform;

namespace {

bool SameName(const std::string& a, const std::string& b)
{
    // Case-insensitive comparison; the cast to unsigned char keeps toupper defined for bytes above
    // 0x7F.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

void CopyValues(HKEY source, HKEY destination)
{
    std::string name;
    DWORD type = REG_NONE;
    std::vector<std::uint8_t> data;
    // Values are enumerated by index until the enumeration returns anything but success; the first
    // value that cannot be written ends the copy.
    for (DWORD index = 0; RegEnumValue(source, index, &name, &type, &data) == ERROR_SUCCESS; ++index) {
        if (RegSetValueEx(destination, name, type, data.data(), data.size()) != ERROR_SUCCESS) {
            return;
        }
    }
}

}  // namespace

void CWorkspaceTree::SetWorkspace(CAppProfile& profile, const std::string& name)
{
    if (name.empty()) {
        profile.SetRegistryKey(kDefaultRegistryKey);
        return;
    }
    // For the name Shop2, the profile key is Quorvanta\WorkHost\Workspaces\Shop2 and the tree
    // opened is Software\Quorvanta\WorkHost\Workspaces\Shop2\WorkHost.
    const std::string registryKey = std::string(kDefaultRegistryKey) + "\\WorkHost\\Workspaces\\" + name;
    const std::string root = "Software\\" + registryKey + "\\WorkHost";
    HKEY workspace = nullptr;
    const LONG opened = RegOpenKeyEx(HKEY_CURRENT_USER, root, &workspace);
    // The profile is pointed at the workspace before the result of the open is checked, so it uses
    // the workspace key even when the tree below cannot be created.
    profile.SetRegistryKey(registryKey);
    if (opened == ERROR_SUCCESS) {
        RegCloseKey(workspace);
        return;
    }
    // Only an absent key is created and seeded; any other open error leaves the registry as it is.
    if (opened != ERROR_FILE_NOT_FOUND || RegCreateKeyEx(HKEY_CURRENT_USER, root, &workspace) != ERROR_SUCCESS) {
        return;
    }
    HKEY defaultRoot = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kDefaultRoot, &defaultRoot) == ERROR_SUCCESS) {
        // The workspace trees lie below the default tree's `Workspaces` key: never copy them into a new one.
        CopyRegistryTree(defaultRoot, workspace, "Workspaces");
        RegCloseKey(defaultRoot);
    }
    RegCloseKey(workspace);
}

bool CWorkspaceTree::CopyRegistryTree(HKEY source, HKEY destination, const std::string& skippedSubkey)
{
    CopyValues(source, destination);   // a value that cannot be written ends the values, not the subkeys
    std::string subkey;
    for (DWORD index = 0; RegEnumKeyEx(source, index, &subkey) == ERROR_SUCCESS; ++index) {
        if (!skippedSubkey.empty() && SameName(subkey, skippedSubkey)) {
            continue;
        }
        HKEY to = nullptr;
        if (RegCreateKeyEx(destination, subkey, &to) != ERROR_SUCCESS) {
            break;
        }
        HKEY from = nullptr;
        if (RegOpenKeyEx(source, subkey, &from) != ERROR_SUCCESS) {
            RegCloseKey(to);
            break;
        }
        // The recursive call passes no skipped name, so only a subkey directly below the top
        // source key is ever left out.
        CopyRegistryTree(from, to);
        RegCloseKey(from);
        RegCloseKey(to);
    }
    return true;
}
