#include "CRunningJobNotes.h"

#include "CWorkspaceTree.h"
#include "HostText.h"

#include <Registry.h>

namespace {

using platform::HKEY;

// The REG_SZ values of root\Folderloop whose names begin with "RunningJob".
void CollectNotes(const std::string& root, const std::string& skippedValue,
                  std::vector<CRunningJobNotes::Note>& notes)
{
    HKEY key = nullptr;
    if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, root + "\\" + CRunningJobNotes::kSection, &key) !=
        platform::ERROR_SUCCESS)
        return;
    const std::string prefix = CRunningJobNotes::kSharedValue;
    std::string name;
    platform::DWORD type = 0;
    std::vector<std::uint8_t> data;
    for (platform::DWORD index = 0;
         platform::RegEnumValue(key, index, &name, &type, &data) == platform::ERROR_SUCCESS; ++index) {
        if (type != platform::REG_SZ || name.size() < prefix.size() ||
            !hosttext::EqualsNoCase(name.substr(0, prefix.size()), prefix) ||
            hosttext::EqualsNoCase(name, skippedValue))
            continue;
        std::string path(data.begin(), data.end());
        path = path.substr(0, path.find('\0'));
        if (!path.empty())
            notes.push_back({root + "\\" + CRunningJobNotes::kSection + " " + name, path});
    }
    platform::RegCloseKey(key);
}

}  // namespace

std::string CRunningJobNotes::ValueName(const std::string& connection)
{
    if (connection.empty())
        return kSharedValue;
    std::string lower = connection;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return std::string(kSharedValue) + " " + lower;
}

std::vector<CRunningJobNotes::Note> CRunningJobNotes::OthersUnderWay(const CAppProfile& own,
                                                                     const std::string& ownValue)
{
    std::vector<std::string> roots{CWorkspaceTree::kDefaultRoot};
    const std::string workspaces = std::string(CWorkspaceTree::kDefaultRoot) + "\\Workspaces";
    HKEY key = nullptr;
    if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, workspaces, &key) == platform::ERROR_SUCCESS) {
        std::string name;
        for (platform::DWORD index = 0; platform::RegEnumKeyEx(key, index, &name) == platform::ERROR_SUCCESS; ++index)
            roots.push_back(workspaces + "\\" + name + "\\WorkHost");
        platform::RegCloseKey(key);
    }
    std::vector<Note> notes;
    for (const std::string& root : roots)
        CollectNotes(root, hosttext::EqualsNoCase(root, own.RootPath()) ? ownValue : std::string(), notes);
    return notes;
}
