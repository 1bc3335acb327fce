/*
 * Builds the login form as a two-column grid of labels and fields, with the supervisor box below,
 * and binds OK to Accept. Accept checks the fields only in LogOn mode, through ValidateLogin with
 * the data folder, prompt and hasher. The other modes close at once and leave the fields for the
 * caller to read with Fields. Finish closes the dialog whether it was shown modally or not.
 */
#include "CLoginDlg.h"

#include "UpperCaseEntry.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace serialmark {

CLoginDlg::CLoginDlg(wxWindow* parent, Mode mode, std::string dataDir, platform::IPrompt& prompt,
                     const PasswordHasher& hasher)
    : wxDialog(parent, wxID_ANY, "TSQ Login"), m_mode(mode), m_dataDir(std::move(dataDir)), m_prompt(prompt),
      m_hasher(hasher)
{
    auto* grid = new wxFlexGridSizer(2, 8, 8);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "User ID:"), 0, wxALIGN_CENTER_VERTICAL);
    m_userId = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(200, -1));
    grid->Add(m_userId, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Password:"), 0, wxALIGN_CENTER_VERTICAL);
    m_password = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(200, -1), wxTE_PASSWORD);
    grid->Add(m_password, 1, wxEXPAND);
    grid->AddSpacer(0);
    m_super = new wxCheckBox(this, wxID_ANY, "Supervisor");
    grid->Add(m_super);
    m_super->Show(mode != Mode::LogOn);
    m_userId->Enable(mode != Mode::EditUser);
    TurnTypedLettersUpper(*m_userId);
    TurnTypedLettersUpper(*m_password);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 12);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
    // The handler does not skip the event, so wxDialog's own OK handling never runs, and a failed
    // check leaves the dialog open.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Accept(); }, wxID_OK);
    m_userId->SetFocus();
}

void CLoginDlg::SetFields(const LoginFields& fields)
{
    m_userId->ChangeValue(wxString::FromUTF8(fields.userId));
    m_password->ChangeValue(wxString::FromUTF8(fields.password));
    m_super->SetValue(fields.super);
}

LoginFields CLoginDlg::Fields() const
{
    return {m_userId->GetValue().utf8_string(), m_password->GetValue().utf8_string(), m_super->GetValue()};
}

bool CLoginDlg::Accept()
{
    if (m_mode != Mode::LogOn) {
        Finish(wxID_OK);
        return true;
    }
    LoginFields fields = Fields();
    // The busy cursor lasts until Accept returns, so it covers the database check.
    wxBusyCursor wait;
    const bool valid = ValidateLogin(m_dataDir, fields, m_prompt, m_hasher);
    // The fields that went through the check are written back to the controls whether it passed or
    // failed.
    SetFields(fields);
    if (valid) {
        Finish(wxID_OK);
    }
    return valid;
}

void CLoginDlg::Finish(int code)
{
    // Outside a modal loop, the return code is set and the dialog hidden, so a caller can still
    // read the result with GetReturnCode.
    if (IsModal()) {
        EndModal(code);
    } else {
        SetReturnCode(code);
        Hide();
    }
}

}  // namespace serialmark
