/*
 * Holds the recent paths in memory, newest first. Load replaces the vector with the stored File1
 * to File9 values. Save writes it back slot by slot, so changes made by Add or Remove reach the
 * profile only through Save.
 */
#include "CRecentFileList.h"

#include <Registry.h>

#include <algorithm>

namespace {

std::string SlotName(int slot) { return "File" + std::to_string(slot); }

}  // namespace

void CRecentFileList::Load(const CAppProfile& profile)
{
    m_entries.clear();
    for (int slot = 1; slot <= kSize; ++slot) {
        const std::string path = profile.GetProfileString(kSection, SlotName(slot));
        // Empty values and repeats are skipped, so gaps close up: stored File1 and File3 become
        // entries 0 and 1.
        if (!path.empty() && std::find(m_entries.begin(), m_entries.end(), path) == m_entries.end())
            m_entries.push_back(path);
    }
}

void CRecentFileList::Save(CAppProfile& profile) const
{
    for (int slot = 1; slot <= kSize; ++slot) {
        if (static_cast<std::size_t>(slot) <= m_entries.size()) {
            profile.WriteProfileString(kSection, SlotName(slot), m_entries[slot - 1]);
            continue;
        }
        // Slots past the list's length have their value deleted, so a shorter list leaves no stale
        // paths behind. A key that fails to open is skipped.
        platform::HKEY key = nullptr;
        if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, profile.SectionPath(kSection), &key) ==
            platform::ERROR_SUCCESS) {
            platform::RegDeleteValue(key, SlotName(slot));
            platform::RegCloseKey(key);
        }
    }
}

void CRecentFileList::Add(const std::string& path)
{
    if (path.empty())
        return;
    // Dropping any existing copy keeps paths unique. The resize then drops the oldest entry when a
    // tenth path arrives.
    std::erase(m_entries, path);
    m_entries.insert(m_entries.begin(), path);
    if (m_entries.size() > static_cast<std::size_t>(kSize))
        m_entries.resize(kSize);
}

void CRecentFileList::Remove(std::size_t index)
{
    if (index < m_entries.size())
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
}
