/*
 * Lays out the CAD import controls and fills them from the loaded CadImportControls. That copy is
 * kept as m_shown, so fields without a control pass through unchanged. Each click on the contour
 * and slew boxes or on a slew method re-runs CCadImportOptions::ApplyRules on the current checks,
 * which may change Optimize Slew, then refreshes the enables. OK reads both number fields, passes
 * everything to Accept, shows its message and closes only when accepted.
 */
#include "CCadImportDlg.h"

#include "DialogFields.h"
#include "IPrompt.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CCadImportDlg::CCadImportDlg(wxWindow* parent, CCadImportOptions& options, const CadImportControls& controls,
                             platform::IPrompt& prompt)
    : wxDialog(parent, kDialogId, "CAD Import Options"), m_options(options), m_prompt(prompt), m_shown(controls)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_invertY = new wxCheckBox(this, kInvertY, "Invert Y axis");
    column->Add(m_invertY, 0, wxALL, 8);

    auto* contours = new wxStaticBoxSizer(wxVERTICAL, this, "Contours");
    // Controls in a static box sizer are children of its box. box is therefore the parent for this
    // group and, reassigned below, for the Slew group.
    wxWindow* box = contours->GetStaticBox();
    auto* linkRow = new wxBoxSizer(wxHORIZONTAL);
    m_linkContours = new wxCheckBox(box, kLinkContours, "Link Contours");
    linkRow->Add(m_linkContours, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 16);
    linkRow->Add(new wxStaticText(box, wxID_ANY, "Tolerance"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_linkTolerance = new wxTextCtrl(box, kLinkTolerance, "", wxDefaultPosition, wxSize(90, -1));
    linkRow->Add(m_linkTolerance, 0, wxALIGN_CENTER_VERTICAL);
    contours->Add(linkRow, 0, wxALL, 4);
    m_embeddContours = new wxCheckBox(box, kEmbeddContours, "Cut inside contours before outside contours");
    contours->Add(m_embeddContours, 0, wxALL, 4);
    column->Add(contours, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

    auto* slew = new wxStaticBoxSizer(wxVERTICAL, this, "Slew");
    box = slew->GetStaticBox();
    m_optimizeSlew = new wxCheckBox(box, kOptimizeSlew, "Optimize Slew");
    slew->Add(m_optimizeSlew, 0, wxALL, 4);
    // wxRB_GROUP starts a new group. The two slew methods and the two scan directions form
    // separate groups, so picking one never clears the other pair.
    m_shortestDistance = new wxRadioButton(box, kShortestDistance, "Shortest Distance", wxDefaultPosition,
                                           wxDefaultSize, wxRB_GROUP);
    m_linearScans = new wxRadioButton(box, kLinearScans, "Linear Scans");
    auto* methods = new wxBoxSizer(wxVERTICAL);
    methods->Add(m_shortestDistance, 0, wxBOTTOM, 4);
    methods->Add(m_linearScans);
    slew->Add(methods, 0, wxLEFT, 20);
    auto* scans = new wxFlexGridSizer(2, 4, 8);
    scans->Add(new wxStaticText(box, wxID_ANY, "Scan width"), 0, wxALIGN_CENTER_VERTICAL);
    m_scanWidth = new wxTextCtrl(box, kScanWidth, "", wxDefaultPosition, wxSize(90, -1));
    scans->Add(m_scanWidth);
    m_horizontal = new wxRadioButton(box, kHorizontal, "Horizontal", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_vertical = new wxRadioButton(box, kVertical, "Vertical");
    scans->Add(m_horizontal);
    scans->Add(m_vertical);
    m_bidirectional = new wxCheckBox(box, kBidirectional, "Bidirectional");
    scans->Add(m_bidirectional);
    slew->AddSpacer(8);
    slew->Add(scans, 0, wxLEFT | wxBOTTOM, 36);
    column->Add(slew, 0, wxEXPAND | wxALL, 8);

    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(column);

    // Values are set before any handler is bound. The first enables come from the loaded controls
    // as they stand, without ApplyRules.
    ShowControls(controls);
    // Invert Y, Bidirectional and the direction buttons are not bound, so only these boxes and the
    // two method buttons re-run the rules.
    for (const int id : {kLinkContours, kEmbeddContours, kOptimizeSlew})
        Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnRuleClick(); }, id);
    for (const int id : {kShortestDistance, kLinearScans})
        Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnRuleClick(); }, id);
    // Without Skip, this replaces the default OK close, so a refused value can keep the dialog
    // open.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
}

void CCadImportDlg::ShowControls(const CadImportControls& controls)
{
    m_invertY->SetValue(controls.invertY);
    m_linkContours->SetValue(controls.linkContours);
    ShowNumberField(*m_linkTolerance, controls.linkTolerance);
    m_embeddContours->SetValue(controls.embeddContours);
    ShowNumberField(*m_scanWidth, controls.slewScanWidth);
    m_optimizeSlew->SetValue(controls.optimizeSlew);
    (controls.shortestDistance ? m_shortestDistance : m_linearScans)->SetValue(true);
    (controls.horizontal ? m_horizontal : m_vertical)->SetValue(true);
    m_bidirectional->SetValue(controls.bidirectional);
    ApplyEnables(controls);
}

CadImportControls CCadImportDlg::Checks() const
{
    // Starting from m_shown leaves both number fields at their loaded values. OnOK replaces them
    // after reading the text.
    CadImportControls controls = m_shown;
    controls.invertY = m_invertY->GetValue();
    controls.linkContours = m_linkContours->GetValue();
    controls.embeddContours = m_embeddContours->GetValue();
    controls.optimizeSlew = m_optimizeSlew->GetValue();
    controls.shortestDistance = m_shortestDistance->GetValue();
    controls.horizontal = m_horizontal->GetValue();
    controls.bidirectional = m_bidirectional->GetValue();
    return controls;
}

void CCadImportDlg::OnRuleClick()
{
    // Of the ruled values, only optimizeSlew is written back to a control; the rest of the result
    // only drives the enables.
    const CadImportControls controls = CCadImportOptions::ApplyRules(Checks());
    m_optimizeSlew->SetValue(controls.optimizeSlew);
    ApplyEnables(controls);
}

void CCadImportDlg::ApplyEnables(const CadImportControls& controls)
{
    const CadImportEnables enables = CCadImportOptions::Enables(controls);
    m_linkTolerance->Enable(enables.linkTolerance);
    m_optimizeSlew->Enable(enables.optimizeSlew);
    m_shortestDistance->Enable(enables.slewMethod);
    m_linearScans->Enable(enables.slewMethod);
    // The scan width, both directions and Bidirectional share the single scanOptions flag.
    for (wxWindow* scanOption : std::initializer_list<wxWindow*>{m_scanWidth, m_horizontal, m_vertical,
                                                                   m_bidirectional})
        scanOption->Enable(enables.scanOptions);
}

void CCadImportDlg::OnOK()
{
    CadImportControls controls = Checks();
    // ReadNumberField gets the prompt. An empty result returns with the dialog still open, and the
    // scan width is not read when the tolerance fails.
    const std::optional<double> tolerance = ReadNumberField(*m_linkTolerance, m_prompt);
    if (!tolerance)
        return;
    const std::optional<double> scanWidth = ReadNumberField(*m_scanWidth, m_prompt);
    if (!scanWidth)
        return;
    controls.linkTolerance = *tolerance;
    controls.slewScanWidth = *scanWidth;
    const ImportOptionsOutcome outcome = m_options.Accept(controls);
    // No box appears for an empty message. Otherwise the icon is information when accepted and
    // exclamation when refused.
    if (!outcome.message.empty())
        m_prompt.MessageBox(outcome.message, "WorkHost",
                            platform::MB_OK | (outcome.accepted ? platform::MB_ICONINFORMATION
                                                                : platform::MB_ICONEXCLAMATION));
    // A refused outcome leaves the dialog open, so the user can correct the value.
    if (outcome.accepted)
        EndDialog(wxID_OK);
}
