/*
 * Builds the DXF settings page: eight labelled text fields, one per tool, that edit the layer
 * names in m_params.layers. The constructor wraps each field in a StoredTextField using Cp1252
 * encoding, then ShowValues fills the fields from the parameters. TakeValues copies the field
 * contents back by the same index.
 */
#include "CDXFSettingsPage.h"

#include "SettingsControlIds.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CDXFSettingsPage::CDXFSettingsPage(wxWindow* book, ProjectFileParams& params, SetupDeskUi& ui)
    : CSettingsPageBase(book, SettingsPage::Dxf, params, ui)
{
    auto* page = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Layer Mapping");
    auto* grid = new wxFlexGridSizer(2, wxSize(6, 4));
    grid->AddGrowableCol(1);
    // Control ids run consecutively from kTool1Layers, so tool 0 gets kTool1Layers and tool 7 gets
    // kTool1Layers + 7. The label "Tool &%d" shows tool 0 as "Tool 1", with the digit as its
    // mnemonic.
    for (int tool = 0; tool < 8; ++tool) {
        grid->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, wxString::Format("Tool &%d", tool + 1)), 0,
                  wxALIGN_CENTER_VERTICAL);
        auto* field = new wxTextCtrl(box->GetStaticBox(), SetupDeskIds::kTool1Layers + tool, wxEmptyString,
                                     wxDefaultPosition, wxSize(320, -1));
        grid->Add(field, 1, wxEXPAND);
        m_layers.push_back(std::make_unique<StoredTextField>(*field, StoredTextField::Encoding::Cp1252));
    }
    box->Add(grid, 0, wxEXPAND | wxALL, 4);
    page->Add(box, 0, wxEXPAND | wxALL, 8);
    AddHelpDisplay(*page);
    SetSizer(page);
    // This runs last, because ShowValues walks m_layers, which is only complete once the loop has
    // added all eight fields.
    ShowValues();
}

void CDXFSettingsPage::ShowValues()
{
    // m_params.layers is indexed by field position, so it must hold at least as many entries as
    // m_layers.
    for (size_t tool = 0; tool < m_layers.size(); ++tool)
        m_layers[tool]->Show(m_params.layers[tool]);
}

bool CDXFSettingsPage::TakeValues()
{
    for (size_t tool = 0; tool < m_layers.size(); ++tool)
        m_params.layers[tool] = m_layers[tool]->Stored();
    // Layer text is never rejected.
    return true;
}
