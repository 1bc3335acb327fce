#pragma once
// CNC: how CNC files are translated, and the buttons of the M-code and tool compensation tables.

#include "CSettingsPageBase.h"

class wxCheckBox;
class wxRadioButton;

class CSettingsPage2 : public CSettingsPageBase {
public:
    CSettingsPage2(wxWindow* book, ProjectFileParams& params, SetupDeskUi& ui);

    bool TakeValues() override;

private:
    void ShowValues() override;
    void EditMCodes();
    void EditToolComp();

    wxRadioButton* m_absolute;
    wxRadioButton* m_incremental;
    wxCheckBox* m_multiQ;
    wxCheckBox* m_toolCompOverride;
    wxCheckBox* m_inchesPerSecond;
};
