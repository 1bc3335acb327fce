/*
 * Builds the Job Estimating page: six default values in a boxed grid, a metric check box, and a
 * wrapped note saying these are estimating defaults only. ShowValues formats the first three
 * fields as numbers and the three delays as integers. TakeValues checks them in that order against
 * the JobEstimating rules, each only if the one before passed, and writes all seven params only
 * when every field is accepted.
 */
#include "CSettingsPage4.h"

#include "FieldText.h"
#include "ProjectValueRules.h"
#include "SettingsControlIds.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace SetupDeskIds;

namespace {

const char* const kNote =
    "NOTE: The values listed on this page are used as defaults by the PathScope application to estimate job "
    "times.  Please do not confuse these values with the actual Machine Parameters that control the kinematics "
    "of your machine tool.";

}  // namespace

CSettingsPage4::CSettingsPage4(wxWindow* book, ProjectFileParams& params, SetupDeskUi& ui)
    : CSettingsPageBase(book, SettingsPage::JobEstimating, params, ui)
{
    auto* page = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Defaults");
    // The fields are made children of the static box, which is the parent that a wxStaticBoxSizer
    // expects for its contents.
    wxWindow* group = box->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, wxSize(6, 4));
    m_slewSpeed = AddField(group, *grid, kSlewSpeed, "Slew Speed:");
    m_accel = AddField(group, *grid, kAcceleration, "Acceleration:");
    m_cutSpeed = AddField(group, *grid, kCutSpeed, "Cut Speed:");
    m_spindleDelay = AddField(group, *grid, kSpindleDelay, "Spindle Delay:");
    m_atcDelay = AddField(group, *grid, kAtcDelay, "ATC Delay:");
    m_auxDelay = AddField(group, *grid, kAuxDelay, "Aux Delay:");
    box->Add(grid, 0, wxALL, 4);
    m_jobIsMetric = new wxCheckBox(group, kJobIsMetric, "Assume all jobs are Metric");
    box->Add(m_jobIsMetric, 0, wxALL, 4);
    ReportFocus({m_jobIsMetric});
    top->Add(box, 0, wxALL, 8);
    auto* note = new wxStaticText(this, wxID_ANY, kNote);
    // Wrapping at 260 pixels keeps the long note as a narrow column beside the box.
    note->Wrap(260);
    top->Add(note, 0, wxALL, 8);
    page->Add(top);
    AddHelpDisplay(*page);
    SetSizer(page);
    ShowValues();
}

// Adds a label and an empty field as one grid row and registers the field for focus reports. The
// caller keeps the returned pointer for ShowValues and TakeValues.
wxTextCtrl* CSettingsPage4::AddField(wxWindow* parent, wxSizer& grid, int id, const char* label)
{
    grid.Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    auto* field = new wxTextCtrl(parent, id);
    grid.Add(field);
    ReportFocus({field});
    return field;
}

void CSettingsPage4::ShowValues()
{
    m_slewSpeed->ChangeValue(NumberFieldText(m_params.defaultSlewSpeed));
    m_accel->ChangeValue(NumberFieldText(m_params.accel));
    m_cutSpeed->ChangeValue(NumberFieldText(m_params.defaultCutSpeed));
    m_spindleDelay->ChangeValue(IntegerFieldText(m_params.spindleDelay));
    m_atcDelay->ChangeValue(IntegerFieldText(m_params.atcDelay));
    m_auxDelay->ChangeValue(IntegerFieldText(m_params.auxDelay));
    m_jobIsMetric->SetValue(m_params.jobIsMetric != 0);
}

bool CSettingsPage4::TakeValues()
{
    // Looks up the rule for one key in the JobEstimating section; the reference it returns is used
    // right away.
    const auto rule = [](const char* key) -> const ProjectValueRule& {
        return ProjectValueRules::For("JobEstimating", key);
    };
    auto slew = m_ui.TakeNumber(*m_slewSpeed, rule("DefaultSlewSpeed"));
    // The chain stops at the first rejected field, and every optional after it stays empty, so aux
    // is empty and nothing is written. For example, a bad cut speed leaves spindle, atc and aux
    // unset and keeps slew and accel from being saved.
    auto accel = slew ? m_ui.TakeNumber(*m_accel, rule("Accel")) : std::nullopt;
    auto cut = accel ? m_ui.TakeNumber(*m_cutSpeed, rule("DefaultCutSpeed")) : std::nullopt;
    auto spindle = cut ? m_ui.TakeInteger(*m_spindleDelay, rule("SpindleDelay")) : std::nullopt;
    auto atc = spindle ? m_ui.TakeInteger(*m_atcDelay, rule("ATCDelay")) : std::nullopt;
    auto aux = atc ? m_ui.TakeInteger(*m_auxDelay, rule("AuxDelay")) : std::nullopt;
    if (!aux)
        return false;
    m_params.defaultSlewSpeed = *slew;
    m_params.accel = *accel;
    m_params.defaultCutSpeed = *cut;
    m_params.spindleDelay = *spindle;
    m_params.atcDelay = *atc;
    m_params.auxDelay = *aux;
    m_params.jobIsMetric = m_jobIsMetric->GetValue() ? 1 : 0;
    return true;
}
