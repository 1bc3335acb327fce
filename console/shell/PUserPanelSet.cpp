#include "PUserPanelSet.h"

#include "IPanelSetHost.h"
#include "NRegistryKey.h"
#include "UserKeys.h"

namespace ZEL {

namespace {

constexpr const char* kPanelCount = "Panel Count";
constexpr const char* kToolbar = "Toolbar";
constexpr const char* kDirectory = "Directory";
constexpr const char* kFile = "File";
constexpr const char* kProfile = "Profile";

}  // namespace

std::string PUserPanelSet::PanelKeyName(long number)
{
    return "Panel " + std::to_string(number);
}

int PUserPanelSet::Save(const std::string& user, const IPanelSetHost& panels, bool lockTool,
                        const std::string& directory)
{
    if (!IsValidUserName(user))
        return 0;
    NRegistryKey userKey(UserSection(user));
    if (!userKey.IsOpen())
        return 0;
    const long oldCount = static_cast<long>(userKey.GetDword(kPanelCount, 0));
    for (long number = 1; number <= oldCount; ++number)
        userKey.DeleteTree(PanelKeyName(number));
    const std::size_t count = panels.CountPanels();
    for (std::size_t i = 0; i < count; ++i) {
        NRegistryKey panelKey(userKey, PanelKeyName(static_cast<long>(i + 1)));
        panels.WritePanelPlacement(i, panelKey);
        const std::string file = panels.GetPanelFile(i);
        if (!file.empty())
            panelKey.SetString(kFile, file);
    }
    userKey.SetDword(kPanelCount, static_cast<NRegistryKey::DWORD>(count));
    userKey.SetString(kDirectory, directory);
    userKey.SetDword(kToolbar, lockTool ? 1 : 0);
    NRegistryKey(kPanelManagerSection).SetString(kProfile, user);
    return static_cast<int>(count);
}

PUserPanelSet::Loaded PUserPanelSet::Load(const std::string& user, IPanelSetHost& panels)
{
    Loaded loaded;
    if (!IsValidUserName(user))
        return loaded;
    NRegistryKey userKey(UserSection(user));
    loaded.lockTool = userKey.GetDword(kToolbar, 0) != 0;
    const long count = static_cast<long>(userKey.GetDword(kPanelCount, 0));
    for (long number = 1; number <= count; ++number) {
        NRegistryKey panelKey;
        if (!userKey.OpenSubKey(PanelKeyName(number), panelKey))
            continue;
        const std::string file = panelKey.GetString(kFile, "");
        if (!file.empty() && panels.OpenStoredPanel(file, panelKey, loaded.lockTool))
            ++loaded.openedPanels;
    }
    loaded.directory = userKey.GetString(kDirectory, "");
    return loaded;
}

}  // namespace ZEL
