/*
 * Builds the Raster Import Options dialog and moves values between its controls and a
 * RasterImportControls. ShowControls loads the values given to the constructor. Checks reads the
 * check boxes, radio buttons and extension text, and ApplyEnables passes that to
 * CRasterImportOptions::Enables to grey out the dependent controls whenever an on/off control
 * changes. On OK, ReadControls adds the four integer fields, and CRasterImportOptions::Accept
 * decides whether the dialog may close; any message it returns is shown to the operator.
 */
#include "CRasterImportDlg.h"

#include "DialogFields.h"
#include "IPrompt.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Adds a label, a text field and a unit to the grid; the grid has three columns, so each call
// fills exactly one row.
wxTextCtrl* AddNumberRow(wxWindow* parent, wxFlexGridSizer* grid, int id, const char* label, const char* unit)
{
    grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    auto* field = new wxTextCtrl(parent, id, "", wxDefaultPosition, wxSize(80, -1));
    grid->Add(field);
    grid->Add(new wxStaticText(parent, wxID_ANY, unit), 0, wxALIGN_CENTER_VERTICAL);
    return field;
}

}  // namespace

CRasterImportDlg::CRasterImportDlg(wxWindow* parent, CRasterImportOptions& options,
                                   const RasterImportControls& controls, platform::IPrompt& prompt)
    : wxDialog(parent, kDialogId, "Raster Import Options"), m_options(options), m_prompt(prompt)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, "Raster file extensions"), 0, wxLEFT | wxTOP | wxRIGHT, 8);
    m_extensions = new wxTextCtrl(this, kExtensions, "", wxDefaultPosition, wxSize(320, -1));
    // Limits typing to the length that CRasterImportOptions sets for the extension text.
    m_extensions->SetMaxLength(CRasterImportOptions::kMaxExtensionText);
    column->Add(m_extensions, 0, wxEXPAND | wxALL, 8);

    auto* scans = new wxStaticBoxSizer(wxVERTICAL, this, "Raster Params");
    wxWindow* box = scans->GetStaticBox();
    m_pictUl = new wxCheckBox(box, kPictUl, "Aligned by top left corner");
    m_doBox = new wxCheckBox(box, kDoBox, "Output box command");
    m_skipBlankLines = new wxCheckBox(box, kSkipBlankLines, "Skip blank scan lines");
    for (wxCheckBox* check : {m_pictUl, m_doBox, m_skipBlankLines})
        scans->Add(check, 0, wxALL, 4);
    auto* blankRow = new wxBoxSizer(wxHORIZONTAL);
    blankRow->Add(new wxStaticText(box, wxID_ANY, "Max number of blank lines"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_maxBlankLines = new wxTextCtrl(box, kMaxBlankLines, "", wxDefaultPosition, wxSize(80, -1));
    blankRow->Add(m_maxBlankLines);
    scans->Add(blankRow, 0, wxLEFT | wxBOTTOM, 24);
    column->Add(scans, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

    auto* stamp = new wxStaticBoxSizer(wxVERTICAL, this, "Rubber Stamp Params");
    box = stamp->GetStaticBox();
    auto* onOff = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP starts a new radio group, so Disable and Enable form one group and the three
    // stamp types, which start their own group, form another; picking a stamp type does not clear
    // Enable.
    m_disable = new wxRadioButton(box, kDisable, "Disable", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_enable = new wxRadioButton(box, kEnable, "Enable");
    onOff->Add(m_disable, 0, wxRIGHT, 16);
    onOff->Add(m_enable);
    stamp->Add(onOff, 0, wxALL, 4);
    auto* type = new wxStaticBoxSizer(wxHORIZONTAL, box, "Stamp Type");
    m_modes[0] = new wxRadioButton(type->GetStaticBox(), kAuto, "Auto", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_modes[1] = new wxRadioButton(type->GetStaticBox(), kPositive, "Positive");
    m_modes[2] = new wxRadioButton(type->GetStaticBox(), kNegative, "Negetive");
    for (wxRadioButton* mode : m_modes)
        type->Add(mode, 0, wxALL, 4);
    stamp->Add(type, 0, wxEXPAND | wxALL, 4);
    m_defProfile = new wxCheckBox(
        box, kDefProfile, "Apply default profile (This will be overriden by any profile set on the Machine or Job)");
    stamp->Add(m_defProfile, 0, wxALL, 4);
    auto* profile = new wxFlexGridSizer(3, 4, 8);
    // All three rows take box as their parent, which puts the fields inside the Rubber Stamp
    // Params frame.
    m_baseWidth = AddNumberRow(box, profile, kBaseWidth, "Base width", "pixels");
    m_splitPixel = AddNumberRow(box, profile, kSplitPixel, "Split gradient at", "pixels");
    m_splitPower = AddNumberRow(box, profile, kSplitPower, "Power at split point", "%");
    stamp->Add(profile, 0, wxLEFT | wxBOTTOM, 24);
    column->Add(stamp, 0, wxEXPAND | wxALL, 8);

    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(column);

    // ShowControls ends with its own ApplyEnables call, so the enabled states match the loaded
    // values before any event arrives.
    ShowControls(controls);
    // Only these four controls trigger ApplyEnables; changing a stamp type or one of the other
    // check boxes does not recompute the enabled states.
    for (const int id : {kSkipBlankLines, kDefProfile})
        Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ApplyEnables(); }, id);
    for (const int id : {kDisable, kEnable})
        Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ApplyEnables(); }, id);
    // OnOK never skips the event, so the default OK handling does not run and the dialog ends only
    // through OnOK's EndDialog.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
}

void CRasterImportDlg::ShowControls(const RasterImportControls& controls)
{
    m_extensions->ChangeValue(wxString::FromUTF8(controls.extensions));
    m_pictUl->SetValue(controls.pictUl);
    m_doBox->SetValue(controls.doBox);
    m_skipBlankLines->SetValue(controls.skipBlankLines);
    ShowIntegerField(*m_maxBlankLines, controls.maxBlankLines);
    (controls.rubberStampOn ? m_enable : m_disable)->SetValue(true);
    // An rsMode outside 0..2 falls back to Auto: for example, an rsMode of 5 checks m_modes[0].
    m_modes[controls.rsMode >= 0 && controls.rsMode <= 2 ? controls.rsMode : 0]->SetValue(true);
    m_defProfile->SetValue(controls.defProfileOn);
    ShowIntegerField(*m_baseWidth, controls.defBaseWidth);
    ShowIntegerField(*m_splitPixel, controls.defSplitPixel);
    ShowIntegerField(*m_splitPower, controls.defSplitPower);
    ApplyEnables();
}

// The integer members are not read here and keep RasterImportControls' defaults. rsMode takes the
// index of the checked stamp type, and keeps its default if none is checked.
RasterImportControls CRasterImportDlg::Checks() const
{
    RasterImportControls controls;
    controls.extensions = m_extensions->GetValue().utf8_string();
    controls.pictUl = m_pictUl->GetValue();
    controls.doBox = m_doBox->GetValue();
    controls.skipBlankLines = m_skipBlankLines->GetValue();
    controls.rubberStampOn = m_enable->GetValue();
    for (int mode = 0; mode < 3; ++mode) {
        if (m_modes[mode]->GetValue())
            controls.rsMode = mode;
    }
    controls.defProfileOn = m_defProfile->GetValue();
    return controls;
}

// Reads the four integers in order through ReadIntegerField, disabled fields included, and returns
// nullopt at the first one it refuses, leaving the later fields unread. For example, a bad base
// width stops the read before split pixel and split power.
std::optional<RasterImportControls> CRasterImportDlg::ReadControls()
{
    RasterImportControls controls = Checks();
    const std::pair<wxTextCtrl*, int*> fields[] = {{m_maxBlankLines, &controls.maxBlankLines},
                                                   {m_baseWidth, &controls.defBaseWidth},
                                                   {m_splitPixel, &controls.defSplitPixel},
                                                   {m_splitPower, &controls.defSplitPower}};
    for (const auto& [field, value] : fields) {
        const std::optional<int> read = ReadIntegerField(*field, m_prompt);
        if (!read)
            return std::nullopt;
        *value = *read;
    }
    return controls;
}

void CRasterImportDlg::ApplyEnables()
{
    // Works from the controls' current states rather than the values last loaded, so it follows
    // every click.
    const RasterImportEnables enables = CRasterImportOptions::Enables(Checks());
    m_maxBlankLines->Enable(enables.maxBlankLines);
    for (wxRadioButton* mode : m_modes)
        mode->Enable(enables.stampType);
    m_defProfile->Enable(enables.defaultProfile);
    for (wxTextCtrl* value : {m_baseWidth, m_splitPixel, m_splitPower})
        value->Enable(enables.profileValues);
}

void CRasterImportDlg::OnOK()
{
    const std::optional<RasterImportControls> controls = ReadControls();
    if (!controls)
        return;
    // Accept receives the complete set. A returned message is shown with an information icon when
    // the values are accepted and an exclamation icon otherwise, and only an accepted outcome
    // closes the dialog with wxID_OK.
    const ImportOptionsOutcome outcome = m_options.Accept(*controls);
    if (!outcome.message.empty())
        m_prompt.MessageBox(outcome.message, "WorkHost",
                            platform::MB_OK | (outcome.accepted ? platform::MB_ICONINFORMATION
                                                                : platform::MB_ICONEXCLAMATION));
    if (outcome.accepted)
        EndDialog(wxID_OK);
}
