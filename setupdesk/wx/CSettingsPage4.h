/*
 * Declares a settings page that builds six text fields and a metric checkbox in a grid through
 * AddField, fills them in ShowValues and reads them back in TakeValues.
 */
#pragma once
// Job Estimating: the defaults PathScope estimates job times with.

#include "CSettingsPageBase.h"

class wxCheckBox;
class wxTextCtrl;

class CSettingsPage4 : public CSettingsPageBase {
public:
    CSettingsPage4(wxWindow* book, ProjectFileParams& params, SetupDeskUi& ui);

    bool TakeValues() override;

private:
    void ShowValues() override;
    wxTextCtrl* AddField(wxWindow* parent, wxSizer& grid, int id, const char* label);

    wxTextCtrl* m_slewSpeed;
    wxTextCtrl* m_accel;
    wxTextCtrl* m_cutSpeed;
    wxTextCtrl* m_spindleDelay;
    wxTextCtrl* m_atcDelay;
    wxTextCtrl* m_auxDelay;
    wxCheckBox* m_jobIsMetric;
};
