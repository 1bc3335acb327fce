/*
 * Loads and saves one named path list of a user under the profile key built by KeyPath. Open or
 * Reload runs Load, which marks the store open; Close, also called by the destructor, runs Save
 * before emptying the lists, so every open ends in a rewrite of the key. Save deletes all entry
 * subkeys and writes "Path 0" upward with "Count" last. The static helpers wrap one open, copy and
 * close on a temporary store.
 */
#include "PPathStore.h"

#include "NRegistryKey.h"
#include "PathEntryName.h"
#include "StoredCount.h"

#include <fmt/format.h>

#include <algorithm>

namespace ZEL {

PPathStore::~PPathStore()
{
    // An open store still writes its lists back when it is destroyed.
    if (m_open)
        Close();
}

void PPathStore::Open(const std::string& user, const std::string& storeName)
{
    // A store already open is saved under its old user and store name before they change.
    if (m_open)
        Close();
    m_user = user;
    m_storeName = storeName;
    Load();
}

void PPathStore::Reload()
{
    // The current lists are saved first, so the reload reads back what was just written.
    if (m_open)
        Close();
    Load();
}

void PPathStore::Close()
{
    // A store closed twice must not write its emptied lists over the profile.
    if (m_open)
        Save();
    m_names.clear();
    m_paths.clear();
    m_open = false;
}

std::string PPathStore::KeyPath() const
{
    return "Panel Manager\\" + m_user + "\\" + m_storeName;
}

void PPathStore::Load()
{
    m_names.clear();
    m_paths.clear();
    m_damage.clear();
    m_open = true;
    // With an empty user the store is open but empty, and Save later writes nothing.
    if (m_user.empty())
        return;
    NRegistryKey key(KeyPath());
    const platform::StoredCount count(key.GetDword("Count", 0), kMaxEntries);
    if (count.IsDamaged())
        m_damage = count.DamageText(fmt::format("\"{}\" of user \"{}\"", m_storeName, m_user));
    for (std::size_t i = 0; i < count.Usable(); ++i) {
        NRegistryKey entry;
        // A missing subkey is skipped, and the remaining entries are still read in index order.
        if (!key.OpenSubKey(PathEntryName(i), entry))
            continue;
        const std::string name = entry.GetString("Name", "");
        if (name.empty())
            continue;
        const std::string path = entry.GetString("Path", "");
        m_names.push_back(name);
        m_paths.push_back(path.empty() ? kNotAssigned : path);
    }
}

void PPathStore::Save() const
{
    if (m_user.empty())
        return;
    NRegistryKey key(KeyPath());
    // The entries there are, not as many as the old count says: a damaged count must not cost a key each.
    key.DeleteAllSubKeys();
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        NRegistryKey entry(key, PathEntryName(i));
        entry.SetString("Name", m_names[i]);
        entry.SetString("Path", m_paths[i]);
    }
    // Count is written after the entries, matching the subkeys just created.
    key.SetDword("Count", static_cast<NRegistryKey::DWORD>(m_names.size()));
}

bool PPathStore::AddIfMissing(const std::string& name, const std::string& path)
{
    // The name comparison is exact, so names differing only in case are separate entries.
    if (std::find(m_names.begin(), m_names.end(), name) != m_names.end())
        return false;
    m_names.push_back(name);
    m_paths.push_back(path);
    return true;
}

bool PPathStore::GetPath(const std::string& name, std::string& path) const
{
    const auto found = std::find(m_names.begin(), m_names.end(), name);
    if (found == m_names.end())
        return false;
    // The name and path lists are parallel, so the name's index gives its path.
    const std::string& stored = m_paths[static_cast<std::size_t>(found - m_names.begin())];
    if (stored == kNotAssigned) {
        path.clear();
        return false;
    }
    path = stored;
    return true;
}

void PPathStore::CopyOut(std::vector<std::string>& names, std::vector<std::string>& paths) const
{
    names = m_names;
    paths = m_paths;
}

void PPathStore::CopyIn(const std::vector<std::string>& names, const std::vector<std::string>& paths)
{
    const std::size_t pairs = std::min(names.size(), paths.size());
    // Example: 3 names and 2 paths keep 2 pairs.
    m_names.assign(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(pairs));
    m_paths.assign(paths.begin(), paths.begin() + static_cast<std::ptrdiff_t>(pairs));
}

void PPathStore::CopyListsOut(const std::string& user, const std::string& storeName, std::vector<std::string>& names,
                              std::vector<std::string>& paths)
{
    PPathStore store;
    store.Open(user, storeName);
    store.CopyOut(names, paths);
    // Close saves, so even a read rewrites the key: nameless entries are gone and empty paths are
    // stored as "<Not Assigned>".
    store.Close();
}

void PPathStore::ReplaceLists(const std::string& user, const std::string& storeName,
                              const std::vector<std::string>& names, const std::vector<std::string>& paths)
{
    PPathStore store;
    store.Open(user, storeName);
    store.CopyIn(names, paths);
    // Close writes the replaced lists over every subkey of the store's key.
    store.Close();
}

}  // namespace ZEL
