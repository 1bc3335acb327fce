#pragma once
// The model of the Directories page of the Options sheet: a user's three folder lists (jobs, panels,
// pictures) kept under "Panel Manager\<user>\Jobs", "...\Panels" and "...\Images", the category shown, its
// folders as the sorted list shows them, the selected folder, and what "Add..." and "Remove" do. Without a
// user nothing is read or written: an empty user name would put the lists beside the users' keys.

#include "NDirectoryList.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace ZEL {

class PDirectoryCategories {
public:
    static constexpr int kJobs = 1;
    static constexpr int kPanels = 2;
    static constexpr int kImages = 3;

    struct Category {
        const char* word;
        int number;
    };
    // In the drop-down list's sorted order: Images, Jobs, Panels.
    static const std::array<Category, 3>& Categories();

    explicit PDirectoryCategories(std::string user);

    bool HasUser() const { return !m_user.empty(); }
    // Loads the three lists; the first category of the list is shown.
    void Load();
    // Saves the three lists into their keys.
    void Save();

    std::size_t GetCategoryIndex() const { return m_category; }
    void SelectCategory(std::size_t index);
    // The shown category's folders, sorted as the list shows them.
    std::vector<std::string> GetFolders() const;
    std::optional<std::string> GetSelectedFolder() const { return m_selectedFolder; }
    void SelectFolder(const std::string& folder);
    bool IsRemoveEnabled() const { return m_selectedFolder.has_value(); }

    // A folder from the folder dialog: added to the shown category and selected when it is new; an empty
    // folder (the dialog confirmed without a choice) adds nothing.
    bool Add(const std::string& folder);
    static std::string RemoveQuestion(const std::string& folder);
    // After the user agreed: the selected folder leaves the shown category.
    void RemoveSelected();

    const NDirectoryList& GetList(int number) const;

private:
    std::string KeyPath(const Category& category) const;
    NDirectoryList& Shown();

    std::string m_user;
    std::array<NDirectoryList, 3> m_lists;  // in the order of Categories()
    std::size_t m_category = 0;
    std::optional<std::string> m_selectedFolder;
};

}  // namespace ZEL
