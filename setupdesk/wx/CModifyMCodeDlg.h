/*
 * Declares the Modify MCode dialog. It takes an entry and gives it back through Entry, changed
 * only when OK accepted valid numbers.
 */
#pragma once
// Modify MCode: one M-code definition.

#include "MCodeDefinitions.h"
#include "SetupDeskUi.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxTextCtrl;

class CModifyMCodeDlg : public wxDialog {
public:
    CModifyMCodeDlg(wxWindow* parent, SetupDeskUi& ui, const MCodeDefinitions::Entry& entry);

    const MCodeDefinitions::Entry& Entry() const { return m_entry; }

private:
    void OnOk(wxCommandEvent& event);

    SetupDeskUi& m_ui;
    MCodeDefinitions::Entry m_entry;
    wxTextCtrl* m_mNumber;
    wxTextCtrl* m_device;
    wxCheckBox* m_active;
    wxCheckBox* m_graphics;
};
