#pragma once
// "User Names" for logging on: the users of the profile; OK (enabled by a selection, or a double click on an
// entry) gives the chosen name.

#include <wx/dialog.h>

#include <string>

class wxListBox;

namespace ZEL {

class NUserSelectDialog final : public wxDialog {
public:
    static constexpr int kDialogId = 308;
    static constexpr int kUsers = 1129;

    explicit NUserSelectDialog(wxWindow* parent);

    // After OK: the selected user; empty when none was selected.
    const std::string& GetUserName() const { return m_userName; }
    wxListBox* GetUserList() const { return m_users; }

private:
    void OnOk(wxCommandEvent& event);

    wxListBox* m_users = nullptr;
    std::string m_userName;
};

}  // namespace ZEL
