/*
 * Holds a user's three folder lists, one per category, which are loaded from and saved to registry
 * keys named after the user. It also keeps the index of the shown category and an optional
 * selected folder. The add, remove and select calls act only on the shown category's list, and
 * changing the category clears the selection.
 */
#include "PDirectoryCategories.h"

#include "NRegistryKey.h"

#include <algorithm>
#include <utility>

namespace ZEL {

const std::array<PDirectoryCategories::Category, 3>& PDirectoryCategories::Categories()
{
    static const std::array<Category, 3> kCategories = {{{"Images", kImages}, {"Jobs", kJobs}, {"Panels", kPanels}}};
    return kCategories;
}

PDirectoryCategories::PDirectoryCategories(std::string user) : m_user(std::move(user)) {}

std::string PDirectoryCategories::KeyPath(const Category& category) const
{
    // For the user "op1" and the Jobs category, the key is "Panel Manager\op1\Jobs".
    return "Panel Manager\\" + m_user + "\\" + category.word;
}

void PDirectoryCategories::Load()
{
    // The view goes back to the first category with nothing selected, even when there is no user
    // to load for.
    m_category = 0;
    m_selectedFolder.reset();
    if (!HasUser())
        return;
    for (std::size_t i = 0; i < m_lists.size(); ++i) {
        NRegistryKey key(KeyPath(Categories()[i]));
        m_lists[i].Load(key);
    }
}

void PDirectoryCategories::Save()
{
    if (!HasUser())
        return;
    for (std::size_t i = 0; i < m_lists.size(); ++i) {
        NRegistryKey key(KeyPath(Categories()[i]));
        m_lists[i].Save(key);
    }
}

void PDirectoryCategories::SelectCategory(std::size_t index)
{
    // An index past the three lists is ignored, and the shown category and selection stay as they
    // were.
    if (index >= m_lists.size())
        return;
    m_category = index;
    m_selectedFolder.reset();
}

std::vector<std::string> PDirectoryCategories::GetFolders() const
{
    std::vector<std::string> folders = m_lists[m_category].GetFolders();
    // The list is sorted on a copy by byte comparison, so "Zeta" comes before "alpha".
    std::sort(folders.begin(), folders.end());
    return folders;
}

void PDirectoryCategories::SelectFolder(const std::string& folder)
{
    // A folder that is not in the shown list leaves the selection unchanged.
    if (m_lists[m_category].Contains(folder))
        m_selectedFolder = folder;
}

bool PDirectoryCategories::Add(const std::string& folder)
{
    // An empty folder never reaches the list, and a false from the list's Add keeps the previous
    // selection.
    if (folder.empty() || !Shown().Add(folder))
        return false;
    m_selectedFolder = folder;
    return true;
}

std::string PDirectoryCategories::RemoveQuestion(const std::string& folder)
{
    return "This will remove " + folder + ".\nAre you sure you want to remove " + folder + " ?";
}

void PDirectoryCategories::RemoveSelected()
{
    if (!m_selectedFolder)
        return;
    Shown().Remove(*m_selectedFolder);
    m_selectedFolder.reset();
}

const NDirectoryList& PDirectoryCategories::GetList(int number) const
{
    for (std::size_t i = 0; i < m_lists.size(); ++i) {
        if (Categories()[i].number == number)
            return m_lists[i];
    }
    // A number that matches no category falls back to the first list, which is Images.
    return m_lists[0];
}

NDirectoryList& PDirectoryCategories::Shown()
{
    return m_lists[m_category];
}

}  // namespace ZEL
