/*
 * Builds the CNC page: two radio buttons for the control mode, three check boxes, and two buttons
 * that open the M-code and tool compensation table dialogs. The controls map to integer flags in
 * ProjectFileParams, which TakeValues writes back and which cannot fail. The two table dialogs are
 * separate from this: each writes its table into the params as soon as it closes with OK, whatever
 * TakeValues later does.
 */
#include "CSettingsPage2.h"

#include "CMCodeDefinitionsDlg.h"
#include "CToolCompValuesDlg.h"
#include "SettingsControlIds.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

using namespace SetupDeskIds;

CSettingsPage2::CSettingsPage2(wxWindow* book, ProjectFileParams& params, SetupDeskUi& ui)
    : CSettingsPageBase(book, SettingsPage::Cnc, params, ui)
{
    auto* page = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);

    auto* mode = new wxStaticBoxSizer(wxVERTICAL, this, "Control Mode");
    // wxRB_GROUP on the first button starts the group, so the two buttons exclude each other.
    m_absolute = new wxRadioButton(mode->GetStaticBox(), kAbsolute, "&Absolute", wxDefaultPosition,
                                   wxDefaultSize, wxRB_GROUP);
    m_incremental = new wxRadioButton(mode->GetStaticBox(), kIncremental, "&Incremental");
    mode->Add(m_absolute, 0, wxALL, 4);
    mode->Add(m_incremental, 0, wxALL, 4);
    top->Add(mode, 0, wxALL, 8);

    auto* checks = new wxBoxSizer(wxVERTICAL);
    m_multiQ = new wxCheckBox(this, kMultiQuadrant, "Multi-&Quadrant Mode");
    m_toolCompOverride = new wxCheckBox(this, kToolCompOverride, "&Tool Comp Override");
    m_inchesPerSecond = new wxCheckBox(this, kInchesPerSecond, "Inches Per &Second");
    for (wxCheckBox* box : {m_multiQ, m_toolCompOverride, m_inchesPerSecond})
        checks->Add(box, 0, wxALL, 4);
    top->Add(checks, 0, wxALL, 8);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto* mcodes = new wxButton(this, kMCodeDefinitions, "&Mcode Definitions...");
    auto* toolComp = new wxButton(this, kToolCompValues, "Tool &Comp Values...");
    buttons->Add(mcodes, 0, wxEXPAND | wxALL, 4);
    buttons->Add(toolComp, 0, wxEXPAND | wxALL, 4);
    top->Add(buttons, 0, wxALL, 8);
    page->Add(top);
    AddHelpDisplay(*page);
    SetSizer(page);

    ReportFocus({m_absolute, m_incremental, m_multiQ, m_toolCompOverride, m_inchesPerSecond, mcodes, toolComp});
    mcodes->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditMCodes(); });
    toolComp->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditToolComp(); });
    ShowValues();
}

void CSettingsPage2::ShowValues()
{
    (m_params.control == 1 ? m_incremental : m_absolute)->SetValue(true);
    // Any nonzero flag shows as checked; TakeValues writes the flags back as exactly 0 or 1.
    m_multiQ->SetValue(m_params.multiQ != 0);
    m_toolCompOverride->SetValue(m_params.toolCompOverride != 0);
    m_inchesPerSecond->SetValue(m_params.inchesPerSecond != 0);
}

bool CSettingsPage2::TakeValues()
{
    m_params.control = m_incremental->GetValue() ? 1 : 0;
    m_params.multiQ = m_multiQ->GetValue() ? 1 : 0;
    m_params.toolCompOverride = m_toolCompOverride->GetValue() ? 1 : 0;
    m_params.inchesPerSecond = m_inchesPerSecond->GetValue() ? 1 : 0;
    return true;
}

void CSettingsPage2::EditMCodes()
{
    CMCodeDefinitionsDlg dialog(this, m_ui, m_params.mCodes, m_params.helpMCode);
    // The params table is replaced only on OK; the dialog works on its own copy.
    if (dialog.ShowModal() == wxID_OK)
        m_params.mCodes = dialog.Table();
}

void CSettingsPage2::EditToolComp()
{
    CToolCompValuesDlg dialog(this, m_ui, m_params.toolCompValues);
    if (dialog.ShowModal() == wxID_OK)
        m_params.toolCompValues = dialog.Table();
}
