/*
 * Shows a list of panel types in a combo box, each with an integer code, and keeps the current
 * code. TransferDataToWindow refills the list, storing each code as the entry's client data, and
 * selects the entry that matches the current code. TransferDataFromWindow turns the selected
 * entry's client data back into the current code.
 */
#include "NPanelTypePage.h"

#include "NSizedComboBox.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cstdint>

namespace ZEL {

NPanelTypePage::NPanelTypePage(wxWindow* parent, std::vector<std::pair<std::string, int>> types, int currentType)
    : wxPanel(parent, wxID_ANY), m_types(std::move(types)), m_currentType(currentType)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Type"), 0, wxALL, 8);
    m_list = new NSizedComboBox(this, kTypeList);
    sizer->Add(m_list, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 8);
    SetSizer(sizer);
}

bool NPanelTypePage::TransferDataToWindow()
{
    m_list->Clear();
    for (const auto& [name, code] : m_types) {
        const int index = m_list->Append(wxString::FromUTF8(name.c_str()));
        // An entry with a negative index from Append gets no code attached.
        if (index >= 0)
            m_list->SetClientData(index, reinterpret_cast<void*>(static_cast<std::intptr_t>(code)));
    }
    // The first entry whose code is the current one, or the first entry.
    int selection = 0;
    for (unsigned i = 0; i < m_list->GetCount(); ++i) {
        // The code goes through intptr_t both ways, so the int stored is the int read back. With
        // codes 3 and 7 and a current code of 9, no entry matches and selection stays 0, the first
        // entry.
        if (static_cast<int>(reinterpret_cast<std::intptr_t>(m_list->GetClientData(i))) == m_currentType) {
            selection = static_cast<int>(i);
            break;
        }
    }
    // With an empty type list nothing is selected, and the current code stays as given.
    if (m_list->GetCount() > 0)
        m_list->SetSelection(selection);
    return true;
}

bool NPanelTypePage::TransferDataFromWindow()
{
    const int selection = m_list->GetSelection();
    // With no selection the current code keeps its earlier value.
    if (selection != wxNOT_FOUND)
        m_currentType = static_cast<int>(reinterpret_cast<std::intptr_t>(m_list->GetClientData(selection)));
    return true;
}

}  // namespace ZEL
