/*
 * Writes a user's open panels to the profile and reopens them at log-on. Load walks from "Panel 1"
 * up to the count that the stored count lets it use, and opens each key that has a file. It
 * records in Loaded::Stored which numbers opened and whether any stayed closed. Save gives that
 * record to KeepsStoredSet. While the record still matches the open panels, only their placements
 * are written into their old keys. Otherwise every panel key is deleted, and the open panels are
 * written again from "Panel 1" with a new count.
 */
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

// Accepts "Panel " followed by at least one character, all digits: "Panel 12" and "Panel 012"
// pass, "Panel " and "Panel 1a" do not.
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

// PanelKeyName(3) gives "Panel 3", a form that IsPanelKeyName accepts.
std::string PUserPanelSet::PanelKeyName(long number)
{
    return "Panel " + std::to_string(number);
}

std::string PUserPanelSet::NotFoundText(const std::string& user, const std::vector<std::string>& files)
{
    std::string text = "These panels of user \"" + user + "\" cannot be found and were not opened:\n";
    for (const std::string& file : files)
        text += "\n" + file;
    return text + "\n\nTheir folder may not be mounted yet, or the user's settings come from another computer. They "
                  "stay in the user's panel set only until a panel is opened or closed: then they are dropped from it.";
}

namespace {

// The open panels are still the ones the log-on opened from a set that left some unopened.
bool KeepsStoredSet(const IPanelSetHost& panels, const PUserPanelSet::Loaded::Stored* stored)
{
    // The open panels replace the set when there is no record, when the log-on opened every panel,
    // or when the number of open panels differs. For example, a log-on that opened 2 of 3 stored
    // panels, followed by closing one, leaves 1 open and fails here.
    if (!stored || !stored->leftUnopened || panels.CountPanels() != stored->openedFiles.size())
        return false;
    // Files are compared in opening order, so the same panels in another order also count as a
    // change.
    for (std::size_t i = 0; i < stored->openedFiles.size(); ++i) {
        if (panels.GetPanelFile(i) != stored->openedFiles[i])
            return false;
    }
    return true;
}

}  // namespace

int PUserPanelSet::Save(const std::string& user, const IPanelSetHost& panels, bool lockTool,
                        const std::string& directory, const Loaded::Stored* stored)
{
    if (!IsValidUserName(user))
        return 0;
    NRegistryKey userKey(UserSection(user));
    if (!userKey.IsOpen())
        return 0;
    const std::size_t count = panels.CountPanels();
    // This branch writes neither "Panel Count" nor "File", so the keys of the panels left unopened
    // stay as they were for the next log-on.
    if (KeepsStoredSet(panels, stored)) {
        for (std::size_t i = 0; i < count; ++i) {
            NRegistryKey panelKey(userKey, PanelKeyName(stored->openedNumbers[i]));
            panels.WritePanelPlacement(i, panelKey);
        }
    } else {
        // Deleting first means that keys numbered beyond the new count, left from a larger set, do
        // not survive.
        DeleteStoredPanelKeys(userKey);
        for (std::size_t i = 0; i < count; ++i) {
            NRegistryKey panelKey(userKey, PanelKeyName(static_cast<long>(i + 1)));
            panels.WritePanelPlacement(i, panelKey);
            const std::string file = panels.GetPanelFile(i);
            // A panel with no file gets no "File" value, and Load skips such a key.
            if (!file.empty())
                panelKey.SetString(kFile, file);
        }
        userKey.SetDword(kPanelCount, static_cast<NRegistryKey::DWORD>(count));
    }
    userKey.SetString(kDirectory, directory);
    userKey.SetDword(kToolbar, lockTool ? 1 : 0);
    // Written even when no panel is open, so this user is the one LogOnLastUser picks at the next
    // start.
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
    // Numbers whose key is missing or has no file are skipped, so the opened numbers can have
    // gaps; this is why Stored keeps the numbers themselves.
    for (std::size_t number = 1; number <= count.Usable(); ++number) {
        NRegistryKey panelKey;
        if (!userKey.OpenSubKey(PanelKeyName(static_cast<long>(number)), panelKey))
            continue;
        const std::string file = panelKey.GetString(kFile, "");
        if (file.empty())
            continue;
        switch (panels.OpenStoredPanel(file, panelKey, loaded.lockTool)) {
        case IPanelSetHost::Opening::Opened:
            ++loaded.openedPanels;
            loaded.stored.openedNumbers.push_back(static_cast<long>(number));
            // As the panel names its file, which is what saving compares.
            loaded.stored.openedFiles.push_back(panels.GetPanelFile(panels.CountPanels() - 1));
            break;
        case IPanelSetHost::Opening::NotFound:
            loaded.notFound.push_back(file);
            loaded.stored.leftUnopened = true;
            break;
        case IPanelSetHost::Opening::NotOpened:
            loaded.stored.leftUnopened = true;
            break;
        }
    }
    if (count.IsDamaged())
        loaded.stored.leftUnopened = false;   // the next save mends the count
    loaded.directory = userKey.GetString(kDirectory, "");
    return loaded;
}

}  // namespace ZEL
