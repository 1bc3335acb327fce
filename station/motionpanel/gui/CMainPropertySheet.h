#pragma once
// Motionpanel's main property sheet: the five pages of one workspace's settings. Each page reads its values
// when first shown; OK writes the pages that were changed; the sheet's end forgets SelectedWorkspace.

#include "AppletContext.h"
#include "MainSheetModel.h"

#include <wx/propdlg.h>

namespace motionpanel {

class CMainPropertyPage1;
class CMainPropertyPage2;
class CMainPropertyPage3;
class CMainPropertyPage4;
class CMainPropertyPage5;

class CMainPropertySheet final : public wxPropertySheetDialog {
public:
    CMainPropertySheet(wxWindow* parent, const std::string& workspace, AppletContext& context);
    ~CMainPropertySheet() override;

    MainSheetModel& Model() { return m_model; }
    AppletContext& Context() { return m_context; }
    CMainPropertyPage1& General() { return *m_general; }
    CMainPropertyPage2& Dnc() { return *m_dnc; }
    CMainPropertyPage3& Terminal() { return *m_terminal; }
    CMainPropertyPage4& JobQueue() { return *m_jobQueue; }
    CMainPropertyPage5& FolderLoop() { return *m_folderLoop; }

    // Brings a page to the front (and has it read its values the first time).
    void SelectPage(MainSheetModel::Page page);
    // OK: writes the changed pages and ends the sheet.
    void Accept();

private:
    void PageShown(MainSheetModel::Page page);

    MainSheetModel m_model;
    AppletContext& m_context;
    CMainPropertyPage1* m_general;
    CMainPropertyPage2* m_dnc;
    CMainPropertyPage3* m_terminal;
    CMainPropertyPage4* m_jobQueue;
    CMainPropertyPage5* m_folderLoop;
};

}  // namespace motionpanel
