/*
 * A two-choice dialog kept in m_preloaded: the flag sets one radio button when the dialog's data
 * goes to the window, and is read back from the Preloaded button when the data is taken.
 */
#include "NSelectJobModeDlg.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>

namespace ZEL {

NSelectJobModeDlg::NSelectJobModeDlg(wxWindow* parent, bool preloaded)
    : NIdleDialog(parent, "Select Job Mode"), m_preloaded(preloaded)
{
    // wxRB_GROUP starts a group, so the two buttons exclude each other.
    m_preloadedButton = new wxRadioButton(this, kPreloadedButton, "Preloaded", wxDefaultPosition, wxDefaultSize,
                                          wxRB_GROUP);
    m_viewedButton = new wxRadioButton(this, kViewedButton, "Viewed");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_preloadedButton, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    sizer->Add(m_viewedButton, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
}

bool NSelectJobModeDlg::TransferDataToWindow()
{
    (m_preloaded ? m_preloadedButton : m_viewedButton)->SetValue(true);
    return NIdleDialog::TransferDataToWindow();
}

bool NSelectJobModeDlg::TransferDataFromWindow()
{
    // Viewed is the only other choice, so one button's value is enough.
    m_preloaded = m_preloadedButton->GetValue();
    return NIdleDialog::TransferDataFromWindow();
}

}  // namespace ZEL
