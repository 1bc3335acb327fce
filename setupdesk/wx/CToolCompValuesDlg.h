#pragma once
// Tool Comp Values: the compensation offsets of tools 1 to 10.

#include "SetupDeskUi.h"

#include <wx/dialog.h>

#include <array>
#include <string>
#include <vector>

class wxTextCtrl;

class CToolCompValuesDlg : public wxDialog {
public:
    CToolCompValuesDlg(wxWindow* parent, SetupDeskUi& ui, const std::vector<std::string>& table);

    // The table rebuilt from the fields, after OK.
    const std::vector<std::string>& Table() const { return m_table; }

private:
    void OnOk(wxCommandEvent& event);

    SetupDeskUi& m_ui;
    std::vector<std::string> m_table;
    std::array<wxTextCtrl*, 10> m_fields{};
};
