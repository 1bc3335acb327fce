#pragma once
// The project editor's property sheet: the pages in their order (DXF only when the file has a DXF
// section), titled "<path> Properties", with OK and Cancel. A page with a field that does not hold what it
// must cannot be left; OK writes the file while the sheet is still open and keeps it open with the edits
// when the file cannot be written.

#include "ProjectEditSession.h"
#include "SetupDeskUi.h"

#include <wx/bookctrl.h>
#include <wx/propdlg.h>

#include <vector>

class CSettingsPageBase;

class CSettingsSheet : public wxPropertySheetDialog {
public:
    CSettingsSheet(wxWindow* owner, ProjectEditSession& session, SetupDeskUi& ui);

private:
    void AddPage(CSettingsPageBase* page, const char* title);
    CSettingsPageBase* CurrentPage() const;
    void OnPageChanging(wxBookCtrlEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnOk(wxCommandEvent& event);

    ProjectEditSession& m_session;
    SetupDeskUi& m_ui;
    ProjectFileParams m_edited;
    std::vector<CSettingsPageBase*> m_pages;
};
