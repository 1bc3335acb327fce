/*
 * Builds a dialog with one text field and OK and Cancel buttons. OK runs the virtual Accept, which
 * checks the name against the user-key rules and asks before overwriting an existing user. A
 * subclass can add checks to Accept while reusing the two protected helpers.
 */
#include "PNewUserDialog.h"

#include "IPrompt.h"
#include "PromptText.h"
#include "UserKeys.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace ZEL {

PNewUserDialog::PNewUserDialog(platform::IPrompt& prompt, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "New User"), m_prompt(prompt)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Enter a user name"), 0, wxLEFT | wxTOP | wxRIGHT, 8);
    m_name = new wxTextCtrl(this, kName, wxEmptyString, wxDefaultPosition, wxSize(240, -1));
    top->Add(m_name, 0, wxEXPAND | wxALL, 8);
    top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
    m_name->SetFocus();
    // The handler does not skip the event, so OK ends the dialog only through EndModal, and only
    // after Accept agrees.
    Bind(wxEVT_BUTTON, &PNewUserDialog::OnOk, this, wxID_OK);
}

void PNewUserDialog::OnOk(wxCommandEvent&)
{
    const std::string name = m_name->GetValue().utf8_string();
    if (!Accept(name))
        return;
    // The name is stored only when it is accepted, so after Cancel GetUserName is still empty.
    m_userName = name;
    EndModal(wxID_OK);
}

bool PNewUserDialog::Accept(const std::string& name)
{
    return !RefuseBadName(name) && AgreeToOverwrite(name);
}

bool PNewUserDialog::RefuseBadName(const std::string& name)
{
    if (IsValidUserName(name))
        return false;
    m_prompt.MessageBox(kBadUserNameMessage, kCaption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return true;
}

bool PNewUserDialog::AgreeToOverwrite(const std::string& name)
{
    if (!UserExists(name))
        return true;
    // The default button is No, and only a Yes answer allows the overwrite.
    return m_prompt.MessageBox(PromptText(name + "\nThis user name already exists.\nOverwrite ?"), kCaption,
                               platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) ==
           platform::IDYES;
}

}  // namespace ZEL
