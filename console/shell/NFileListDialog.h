#pragma once
// "Select": the files of one pattern found in the folders of a user's folder list, sorted; OK (enabled by a
// selection) gives the full path of the chosen name in the first folder that holds it. Folders that cannot be
// read (not mounted yet, say) are named under the list.

#include "NDirectoryList.h"

#include <wx/dialog.h>

#include <string>

class wxListBox;
class wxStaticText;

namespace ZEL {

class NFileListDialog : public wxDialog {
public:
    static constexpr int kDialogId = 318;
    static constexpr int kFiles = 1045;
    static constexpr int kUnreadableFolders = 1046;

    // keyPath: the folder list's key below the console's profile ("Panel Manager\<user>\Panels").
    NFileListDialog(const std::string& keyPath, const std::string& pattern, wxWindow* parent);

    // After OK: the chosen file's full path; empty when nothing was chosen or the file is gone.
    const std::string& GetPath() const { return m_path; }
    wxListBox* GetFileList() const { return m_files; }
    // The note that names the folders that cannot be read; null when every folder could be.
    wxStaticText* GetUnreadableNote() const { return m_unreadable; }

private:
    void OnOk(wxCommandEvent& event);

    NDirectoryList m_folders;
    wxListBox* m_files = nullptr;
    wxStaticText* m_unreadable = nullptr;
    std::string m_path;
};

}  // namespace ZEL
