#pragma once
// "TSQ Login": the operator's user ID and password, checked against the users database on OK. In user-editor
// mode (the users dialog's Add and Edit) it shows the supervisor box and closes on OK without a check; editing
// an existing user locks the ID. Both fields turn typed letters to upper case. The password field always starts
// empty: in the editor an empty password keeps the stored one.

#include "IPrompt.h"
#include "LoginCheck.h"
#include "PasswordHasher.h"

#include <wx/dialog.h>

#include <string>

class wxCheckBox;
class wxTextCtrl;

namespace serialmark {

class CLoginDlg : public wxDialog {
public:
    enum class Mode { LogOn, AddUser, EditUser };

    CLoginDlg(wxWindow* parent, Mode mode, std::string dataDir, platform::IPrompt& prompt,
              const PasswordHasher& hasher);

    // The fields (an edited user's ID and flag are set before showing).
    void SetFields(const LoginFields& fields);
    LoginFields Fields() const;

    wxTextCtrl* UserIdField() const { return m_userId; }
    wxTextCtrl* PasswordField() const { return m_password; }
    wxCheckBox* SupervisorBox() const { return m_super; }

    // The OK button's action: true when the dialog closed with OK.
    bool Accept();

private:
    void Finish(int code);

    Mode m_mode;
    std::string m_dataDir;
    platform::IPrompt& m_prompt;
    const PasswordHasher& m_hasher;
    wxTextCtrl* m_userId = nullptr;
    wxTextCtrl* m_password = nullptr;
    wxCheckBox* m_super = nullptr;
};

}  // namespace serialmark
