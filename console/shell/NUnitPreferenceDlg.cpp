/*
 * Shows unit groups and their units from a working model of the unit table; list clicks change
 * only the model, and Apply writes the model's choices to the table and records whether any
 * changed.
 */
#include "NUnitPreferenceDlg.h"

#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace ZEL {

NUnitPreferenceDlg::NUnitPreferenceDlg(wxWindow* parent, NUnitTable& table)
    : wxPanel(parent, wxID_ANY), m_table(table), m_model(table)
{
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* typeColumn = new wxBoxSizer(wxVERTICAL);
    typeColumn->Add(new wxStaticText(this, wxID_ANY, "Type:"), 0, wxBOTTOM, 4);
    m_types = new wxListBox(this, kTypeList, wxDefaultPosition, wxSize(170, 180));
    typeColumn->Add(m_types, 1, wxEXPAND);
    auto* unitColumn = new wxBoxSizer(wxVERTICAL);
    unitColumn->Add(new wxStaticText(this, wxID_ANY, "Unit:"), 0, wxBOTTOM, 4);
    m_units = new wxListBox(this, kUnitList, wxDefaultPosition, wxSize(200, 180));
    unitColumn->Add(m_units, 1, wxEXPAND);
    columns->Add(typeColumn, 1, wxEXPAND | wxALL, 8);
    columns->Add(unitColumn, 1, wxEXPAND | wxALL, 8);
    SetSizerAndFit(columns);

    // Groups are appended in model order, so a list index is a group index.
    for (const PUnitGroupChoice& group : m_model.GetGroups())
        m_types->Append(wxString::FromUTF8(group.name));
    // The first group is shown at start.
    m_types->SetSelection(0);
    ShowUnits();
    m_types->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) {
        m_model.SelectGroup(static_cast<std::size_t>(event.GetSelection()));
        ShowUnits();
    });
    m_units->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) {
        // Unit indices follow the group's units order, as ShowUnits built the list.
        m_model.SelectUnit(static_cast<std::size_t>(event.GetSelection()));
    });
}

void NUnitPreferenceDlg::ShowUnits()
{
    // Rebuilds the unit list for the selected group and selects the unit that group currently has
    // chosen.
    const PUnitGroupChoice& group = m_model.GetGroups()[m_model.GetSelectedGroup()];
    m_units->Clear();
    for (const auto& unit : group.units)
        m_units->Append(wxString::FromUTF8(unit.first));
    m_units->SetSelection(static_cast<int>(group.chosen));
}

void NUnitPreferenceDlg::Apply()
{
    m_changed = m_model.Apply(m_table);
}

}  // namespace ZEL
