#pragma once
// "Directories": a user's folder lists of jobs, panels and pictures, one category at a time, with "Add..."
// through the folder dialog and "Remove" after a question. The lists are read when the page is first shown
// and written on OK; without a user the page is empty and disabled.

#include "PDirectoryCategories.h"

#include <wx/panel.h>

#include <functional>
#include <optional>
#include <string>

class wxButton;
class wxChoice;
class wxListBox;

namespace platform {
class IPrompt;
}

namespace ZEL {

class NDirectoriesPage : public wxPanel {
public:
    static constexpr int kCategories = 1145;
    static constexpr int kFolders = 1146;
    static constexpr int kAdd = 1147;
    static constexpr int kRemove = 1148;

    // The folder the user chose, or nothing after Cancel.
    using FolderChooser = std::function<std::optional<std::string>(wxWindow* parent)>;

    NDirectoriesPage(wxWindow* parent, platform::IPrompt& prompt, FolderChooser chooseFolder);

    void SetUserName(const std::string& user);
    void Initialise();
    void Apply();

    wxChoice* GetCategoryList() const { return m_categories; }
    wxListBox* GetFolderList() const { return m_folders; }
    wxButton* GetRemoveButton() const { return m_remove; }
    void Add();
    void Remove();

private:
    void ShowFolders();

    platform::IPrompt& m_prompt;
    FolderChooser m_chooseFolder;
    PDirectoryCategories m_model{""};
    wxChoice* m_categories = nullptr;
    wxListBox* m_folders = nullptr;
    wxButton* m_add = nullptr;
    wxButton* m_remove = nullptr;
};

}  // namespace ZEL
