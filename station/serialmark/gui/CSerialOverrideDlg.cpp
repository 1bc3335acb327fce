/*
 * Builds the override form: a number field above the preview check box, with OK and Cancel below.
 * The caller reads both values back after ShowModal. The dialog keeps no result of its own and
 * does not check the number.
 */
#include "CSerialOverrideDlg.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace serialmark {

CSerialOverrideDlg::CSerialOverrideDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Enter Serial Number Override")
{
    m_number = new wxTextCtrl(this, kNumber, "", wxDefaultPosition, wxSize(220, -1));
    m_preview = new wxCheckBox(this, kPreview, "Preview Job (No Engraving)");
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_number, 0, wxEXPAND | wxALL, 12);
    top->Add(m_preview, 0, wxLEFT | wxRIGHT, 12);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
    m_number->SetFocus();
}

std::string CSerialOverrideDlg::Number() const
{
    return m_number->GetValue().utf8_string();
}

bool CSerialOverrideDlg::Preview() const
{
    return m_preview->GetValue();
}

}  // namespace serialmark
