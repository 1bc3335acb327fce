/*
 * Edits one M-code definition: two integer fields and two check boxes are filled from the given
 * entry. On OK, both numbers are checked against the MCodeDefinitions ranges before the stored
 * entry is replaced and the dialog closes. A rejected number leaves the dialog open and Entry
 * unchanged.
 */
#include "CModifyMCodeDlg.h"

#include "FieldText.h"
#include "SettingsControlIds.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace SetupDeskIds;

CModifyMCodeDlg::CModifyMCodeDlg(wxWindow* parent, SetupDeskUi& ui, const MCodeDefinitions::Entry& entry)
    : wxDialog(parent, wxID_ANY, "Modify MCode"), m_ui(ui), m_entry(entry)
{
    auto* grid = new wxFlexGridSizer(2, wxSize(6, 6));
    m_mNumber = new wxTextCtrl(this, kMCodeNumber, IntegerFieldText(entry.mNumber));
    m_device = new wxTextCtrl(this, kDeviceId, IntegerFieldText(entry.deviceId));
    grid->Add(new wxStaticText(this, wxID_ANY, "&Mcode Number:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_mNumber);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Device ID:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_device);
    m_active = new wxCheckBox(this, kDeviceActive, "Device &Active?");
    m_graphics = new wxCheckBox(this, kPreviewGraphics, "Previewer &Graphics?");
    m_active->SetValue(entry.deviceActive);
    m_graphics->SetValue(entry.previewGraphics);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxALL, 10);
    sizer->Add(m_active, 0, wxLEFT | wxRIGHT, 10);
    sizer->Add(m_graphics, 0, wxALL, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, &CModifyMCodeDlg::OnOk, this, wxID_OK);
}

void CModifyMCodeDlg::OnOk(wxCommandEvent&)
{
    auto mNumber = m_ui.TakeInteger(*m_mNumber, MCodeDefinitions::kLowestMCode, MCodeDefinitions::kHighestMCode);
    if (!mNumber)
        return;
    auto device = m_ui.TakeInteger(*m_device, MCodeDefinitions::kLowestDevice, MCodeDefinitions::kHighestDevice);
    if (!device)
        return;
    // The entry is replaced as a whole only after both numbers pass, so Cancel or a rejected field
    // returns the entry passed in.
    m_entry = {*mNumber, *device, m_active->GetValue(), m_graphics->GetValue()};
    EndModal(wxID_OK);
}
