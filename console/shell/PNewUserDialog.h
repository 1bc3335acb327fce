#pragma once
// "New User": the name of a user to create. OK keeps the dialog open for a name that cannot be a user's
// key, and for an existing user unless the operator agrees to overwrite it.

#include <wx/dialog.h>

#include <string>

class wxTextCtrl;

namespace platform {
class IPrompt;
}

namespace ZEL {

class PNewUserDialog : public wxDialog {
public:
    static constexpr int kDialogId = 310;
    static constexpr int kName = 1137;
    static constexpr const char* kCaption = "PanelDeck";

    PNewUserDialog(platform::IPrompt& prompt, wxWindow* parent);

    // After OK: the name entered.
    const std::string& GetUserName() const { return m_userName; }
    wxTextCtrl* GetNameField() const { return m_name; }

protected:
    // Whether the dialog may end with this name; asks or refuses through the prompt where it may not.
    virtual bool Accept(const std::string& name);
    // Refuses a name that cannot be a user's key.
    bool RefuseBadName(const std::string& name);
    // For an existing user: whether the operator agrees to overwrite it.
    bool AgreeToOverwrite(const std::string& name);
    platform::IPrompt& Prompt() { return m_prompt; }

private:
    void OnOk(wxCommandEvent& event);

    platform::IPrompt& m_prompt;
    wxTextCtrl* m_name = nullptr;
    std::string m_userName;
};

}  // namespace ZEL
