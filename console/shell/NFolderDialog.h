#pragma once
// The folder chooser of the Directories page: the desktop's folder dialog, titled "Choose folder" unless the
// caller gave a title, opening at the current folder. After OK the caller takes the folder; a dialog confirmed
// without a choice gives an empty folder.

#include <wx/string.h>

#include <string>

class wxWindow;

namespace ZEL {

class NFolderDialog {
public:
    NFolderDialog() = default;

    void SetTitle(const std::string& title) { m_title = title; }
    // wxID_OK or wxID_CANCEL.
    int ShowModal(wxWindow* parent);
    const std::string& GetFolder() const { return m_folder; }

private:
    std::string m_title;
    std::string m_folder;
};

}  // namespace ZEL
