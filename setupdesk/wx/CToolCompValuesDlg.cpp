/*
 * Shows one field per tool, filled from the table's texts. On OK it rebuilds the table from the
 * fields' numbers; after Cancel, Table() still returns the copy taken at construction.
 */
#include "CToolCompValuesDlg.h"

#include "SettingsControlIds.h"
#include "ToolCompValues.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CToolCompValuesDlg::CToolCompValuesDlg(wxWindow* parent, SetupDeskUi& ui, const std::vector<std::string>& table)
    : wxDialog(parent, wxID_ANY, "Tool Comp Values"), m_ui(ui), m_table(table)
{
    auto texts = ToolCompValues::FieldTexts(table);
    auto* grid = new wxFlexGridSizer(4, wxSize(8, 6));
    for (int tool = 0; tool < ToolCompValues::kTools; ++tool) {
        // For tool 10, the mnemonic is on the 0.
        wxString label = tool < 9 ? wxString::Format("Tool &%d:", tool + 1) : wxString("Tool 1&0:");
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        m_fields[tool] = new wxTextCtrl(this, SetupDeskIds::kToolComp1 + tool, wxString::FromUTF8(texts[tool]),
                                        wxDefaultPosition, wxSize(90, -1));
        grid->Add(m_fields[tool]);
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxALL, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, &CToolCompValuesDlg::OnOk, this, wxID_OK);
}

void CToolCompValuesDlg::OnOk(wxCommandEvent&)
{
    std::array<double, ToolCompValues::kTools> offsets{};
    for (int tool = 0; tool < ToolCompValues::kTools; ++tool) {
        auto value = m_ui.TakeNumber(*m_fields[tool]);
        // The first refused field keeps the dialog open and leaves the table unchanged.
        if (!value)
            return;
        offsets[tool] = *value;
    }
    // Reached only when every field gives a number, so the table is replaced whole.
    m_table = ToolCompValues::Entries(offsets);
    EndModal(wxID_OK);
}
