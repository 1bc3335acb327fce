#pragma once
// HPGL: the resolutions and the pen mapping of plot files.

#include "CSettingsPageBase.h"

#include <array>

class wxCheckBox;
class wxTextCtrl;

class CSettingsPage3 : public CSettingsPageBase {
public:
    CSettingsPage3(wxWindow* book, ProjectFileParams& params, SetupDeskUi& ui);

    bool TakeValues() override;

private:
    void ShowValues() override;

    wxTextCtrl* m_xyResolution;
    wxTextCtrl* m_zResolution;
    std::array<wxTextCtrl*, 8> m_pens{};
    wxCheckBox* m_sendAllPenDown;
};
