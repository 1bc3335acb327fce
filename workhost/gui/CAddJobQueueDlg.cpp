/*
 * Asks for one queue name. Name returns the field as UTF-8, and SetQueueName fills it in. OK shows
 * a warning and keeps the dialog open when CJobQueueDb::IsValidQueueName rejects the name, and
 * ends the modal loop with wxID_OK otherwise.
 */
#include "CAddJobQueueDlg.h"

#include "CJobQueueDb.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CAddJobQueueDlg::CAddJobQueueDlg(wxWindow* parent, platform::IPrompt& prompt)
    : wxDialog(parent, 156, "Add New JobQueue"), m_prompt(prompt)
{
    m_name = new wxTextCtrl(this, kNameId, "", wxDefaultPosition, wxSize(220, -1));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "JobQueue &Name:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(m_name, 1, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 0, wxEXPAND | wxALL, 10);
    column->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(column);
    Bind(wxEVT_BUTTON, &CAddJobQueueDlg::OnOK, this, wxID_OK);
    m_name->SetFocus();
}

std::string CAddJobQueueDlg::Name() const { return m_name->GetValue().utf8_string(); }

// ChangeValue, unlike SetValue, emits no text-change event.
void CAddJobQueueDlg::SetQueueName(const std::string& name) { m_name->ChangeValue(wxString::FromUTF8(name)); }

// The handler does not call Skip, so the default OK handling never runs. The name check is then
// the only way the dialog can close with wxID_OK.
void CAddJobQueueDlg::OnOK(wxCommandEvent&)
{
    if (!CJobQueueDb::IsValidQueueName(Name())) {
        m_prompt.MessageBox(kInvalidName, "Add New JobQueue", platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    EndModal(wxID_OK);
}
