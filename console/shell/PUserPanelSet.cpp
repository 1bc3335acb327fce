#include "PUserPanelSet.h"

#include "IPanelSetHost.h"
#include "NRegistryKey.h"
#include "StoredCount.h"
#include "UserKeys.h"

#include <string_view>
#include <vector>

namespace ZEL {

namespace {

constexpr const char* kPanelCount = "Panel Count";
constexpr const char* kToolbar = "Toolbar";
constexpr const char* kDirectory = "Directory";
constexpr const char* kFile = "File";
constexpr const char* kProfile = "Profile";

bool IsPanelKeyName(const std::string& name)
{
    constexpr std::string_view prefix = "Panel ";
    return name.size() > prefix.size() && name.starts_with(prefix) &&
           name.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

// The panel keys there are, not as many as the old count says: a damaged count must not cost a key each.
void DeleteStoredPanelKeys(NRegistryKey& userKey)
{
    std::vector<std::string> names;
    userKey.EnumSubKeys(names);
    for (const std::string& name : names) {
        if (IsPanelKeyName(name))
            userKey.DeleteTree(name);
    }
}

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
    DeleteStoredPanelKeys(userKey);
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
    const platform::StoredCount count(userKey.GetDword(kPanelCount, 0), kMaxPanels);
    if (count.IsDamaged())
        loaded.damage = count.DamageText("the panels of user \"" + user + "\"");
    for (std::size_t number = 1; number <= count.Usable(); ++number) {
        NRegistryKey panelKey;
        if (!userKey.OpenSubKey(PanelKeyName(static_cast<long>(number)), panelKey))
            continue;
        const std::string file = panelKey.GetString(kFile, "");
        if (!file.empty() && panels.OpenStoredPanel(file, panelKey, loaded.lockTool))
            ++loaded.openedPanels;
    }
    loaded.directory = userKey.GetString(kDirectory, "");
    return loaded;
}

}  // namespace ZEL
