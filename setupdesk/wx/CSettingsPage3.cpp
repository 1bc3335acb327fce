/*
 * Builds the HPGL page: two resolution fields, a send-all-pen-down check box and a grid of eight
 * pen fields. TakeValues checks each field in order against the rule that ProjectValueRules gives
 * for its HPGL key. It stops at the first failure and returns false, so the params change only
 * after all ten fields pass.
 */
#include "CSettingsPage3.h"

#include "FieldText.h"
#include "ProjectValueRules.h"
#include "SettingsControlIds.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace SetupDeskIds;

CSettingsPage3::CSettingsPage3(wxWindow* book, ProjectFileParams& params, SetupDeskUi& ui)
    : CSettingsPageBase(book, SettingsPage::Hpgl, params, ui)
{
    auto* page = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);

    auto* resolutions = new wxFlexGridSizer(2, wxSize(6, 6));
    m_xyResolution = new wxTextCtrl(this, kXYResolution);
    m_zResolution = new wxTextCtrl(this, kZResolution);
    resolutions->Add(new wxStaticText(this, wxID_ANY, "&XY Resolution"), 0, wxALIGN_CENTER_VERTICAL);
    resolutions->Add(m_xyResolution);
    resolutions->Add(new wxStaticText(this, wxID_ANY, "&Z Resolution"), 0, wxALIGN_CENTER_VERTICAL);
    resolutions->Add(m_zResolution);
    m_sendAllPenDown = new wxCheckBox(this, kSendAllPenDown, "&Send All Pen Down Commands");
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(resolutions, 0, wxALL, 4);
    left->Add(m_sendAllPenDown, 0, wxALL, 4);
    top->Add(left, 0, wxALL, 8);

    auto* penBox = new wxStaticBoxSizer(wxVERTICAL, this, "Pen Mapping");
    // Four columns hold two label-and-field pairs per row, so the eight pens fill four rows, with
    // Pen 1 and Pen 2 on the first.
    auto* pens = new wxFlexGridSizer(4, wxSize(6, 4));
    for (int pen = 0; pen < 8; ++pen) {
        // The & makes each pen's digit its mnemonic, so Alt+3 goes to Pen 3.
        pens->Add(new wxStaticText(penBox->GetStaticBox(), wxID_ANY, wxString::Format("Pen &%d", pen + 1)), 0,
                  wxALIGN_CENTER_VERTICAL);
        // Field ids run on from kPen1, so pen 8 has kPen1 + 7.
        m_pens[pen] = new wxTextCtrl(penBox->GetStaticBox(), kPen1 + pen, wxEmptyString, wxDefaultPosition,
                                     wxSize(60, -1));
        pens->Add(m_pens[pen]);
        ReportFocus({m_pens[pen]});
    }
    penBox->Add(pens, 0, wxALL, 4);
    top->Add(penBox, 0, wxALL, 8);
    page->Add(top);
    AddHelpDisplay(*page);
    SetSizer(page);
    ReportFocus({m_xyResolution, m_zResolution, m_sendAllPenDown});
    ShowValues();
}

void CSettingsPage3::ShowValues()
{
    m_xyResolution->ChangeValue(NumberFieldText(m_params.xyResolution));
    m_zResolution->ChangeValue(NumberFieldText(m_params.zResolution));
    for (int pen = 0; pen < 8; ++pen)
        m_pens[pen]->ChangeValue(IntegerFieldText(m_params.pens[pen]));
    m_sendAllPenDown->SetValue(m_params.sendAllPenDown != 0);
}

bool CSettingsPage3::TakeValues()
{
    auto xy = m_ui.TakeNumber(*m_xyResolution, ProjectValueRules::For("HPGL", "XYResolution"));
    if (!xy)
        return false;
    auto z = m_ui.TakeNumber(*m_zResolution, ProjectValueRules::For("HPGL", "ZResolution"));
    if (!z)
        return false;
    // Pens are collected in a local array, so a rejected pen leaves m_params.pens as it was.
    std::array<int, 8> pens{};
    for (int pen = 0; pen < 8; ++pen) {
        // Keys run from Pen1 to Pen8, matching the one-based labels.
        const std::string key = "Pen" + std::to_string(pen + 1);
        auto value = m_ui.TakeInteger(*m_pens[pen], ProjectValueRules::For("HPGL", key.c_str()));
        if (!value)
            return false;
        pens[pen] = *value;
    }
    m_params.xyResolution = *xy;
    m_params.zResolution = *z;
    m_params.pens = pens;
    m_params.sendAllPenDown = m_sendAllPenDown->GetValue() ? 1 : 0;
    return true;
}
