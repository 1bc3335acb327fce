#pragma once
// What every page of the project editor's sheet has: the values it edits (the sheet's copy of the project
// file's values), the help display 2003 that shows the topic of the control with the focus, and the data
// exchange run when the page is left or the sheet confirmed. A page that was never shown hands nothing
// back, so its values stay as they were read.

#include "ProjectFileParams.h"
#include "SettingsPageHelp.h"
#include "SetupDeskUi.h"

#include <wx/panel.h>

#include <initializer_list>

class wxHtmlWindow;
class wxSizer;

class CSettingsPageBase : public wxPanel {
public:
    CSettingsPageBase(wxWindow* book, SettingsPage kind, ProjectFileParams& params, SetupDeskUi& ui);

    SettingsPage Kind() const { return m_kind; }

    // Called by the sheet when the page comes to the front.
    void Activate();
    bool WasShown() const { return m_shown; }

    // Controls to values. False, with the field's message shown and the field selected, when a field does not
    // hold what it must: the user stays on the page.
    virtual bool TakeValues() = 0;

protected:
    // Values to controls, once, when the page is built.
    virtual void ShowValues() = 0;

    // The help display under the page's controls (the DXF page's shows its one topic).
    wxHtmlWindow* AddHelpDisplay(wxSizer& sizer);
    // The controls whose focus changes show and clear their topics.
    void ReportFocus(std::initializer_list<wxWindow*> controls);
    void ShowTopic(int topic);
    void ClearHelp();

    ProjectFileParams& m_params;
    SetupDeskUi& m_ui;

private:
    bool HelpVisible() const;

    SettingsPage m_kind;
    wxHtmlWindow* m_help = nullptr;
    bool m_shown = false;
};
