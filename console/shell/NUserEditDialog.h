#pragma once
// "User Names" for editing the users: New User..., Delete and Copy... change the profile at once. Made with
// the logged-on user's name, which cannot be deleted.

#include <wx/dialog.h>

#include <string>
#include <vector>

class wxButton;
class wxListBox;

namespace platform {
class IPrompt;
}

namespace ZEL {

class NUserEditDialog final : public wxDialog {
public:
    static constexpr int kDialogId = 306;
    static constexpr int kUsers = 1129;
    static constexpr int kNewUser = 1130;
    static constexpr int kDelete = 1131;
    static constexpr int kCopy = 1132;
    // "Close" ends the dialog as OK did: also Escape and the title bar's close box.
    static constexpr int kClose = wxID_OK;

    NUserEditDialog(const std::string& currentUser, platform::IPrompt& prompt, wxWindow* parent);

    wxListBox* GetUserList() const { return m_users; }

private:
    void OnNewUser(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    bool ConfirmDelete(const std::string& name);
    void RemoveName(int index);
    void AddName(const std::string& name);
    void EnableEntryButtons(bool enable);

    std::string m_currentUser;
    platform::IPrompt& m_prompt;
    // The names shown, in list order.
    std::vector<std::string> m_names;
    wxListBox* m_users = nullptr;
    wxButton* m_delete = nullptr;
    wxButton* m_copy = nullptr;
};

}  // namespace ZEL
