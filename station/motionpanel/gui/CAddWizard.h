#pragma once
// The wizard that adds controller connections: page 1 explains and offers to skip the search; page 2 searches
// every serial port on a worker thread and lists what answers. Finish stores one connection per controller
// found, or, with none, opens the connection sheet for a new one.

#include "AppletContext.h"
#include "ControllerDetector.h"

#include <wx/wizard.h>

#include <memory>
#include <vector>

class wxCheckBox;
class wxListCtrl;
class wxStaticText;

namespace motionpanel {

class CAddWizard;

class CAddWizardPage1 final : public wxWizardPageSimple {
public:
    enum Id { IDC_DONT_DETECT = 1011 };
    CAddWizardPage1(CAddWizard& wizard);
    wxCheckBox* DontDetect() const { return m_dontDetect; }

private:
    wxCheckBox* m_dontDetect;
};

class CAddWizardPage2 final : public wxWizardPageSimple {
public:
    enum Id { IDC_PORT_TEXT = 1018, IDC_STATUS = 1019, IDC_RESULT = 1022, IDC_FOUND = 1027 };

    CAddWizardPage2(CAddWizard& wizard);
    ~CAddWizardPage2() override;

    // The page comes to the front: the search starts, or, when it is skipped, the page says so.
    void Activate(bool dontDetect);
    // Cancel: stops the search and returns once its worker has ended, dispatching events meanwhile.
    void StopSearch();
    bool Searching() const { return m_detector && !m_detector->Done(); }
    std::vector<std::string> FoundTexts() const;

    wxStaticText* PortText() const { return m_port; }
    wxStaticText* StatusText() const { return m_status; }
    wxStaticText* ResultText() const { return m_result; }
    wxListCtrl* FoundList() const { return m_found; }

private:
    DetectorView MakeView();
    void ShowResult(const wxString& text);

    CAddWizard& m_wizard;
    wxStaticText* m_port;
    wxStaticText* m_status;
    wxStaticText* m_result;
    wxListCtrl* m_found;
    std::unique_ptr<ControllerDetector> m_detector;
};

class CAddWizard final : public wxWizard {
public:
    CAddWizard(wxWindow* parent, std::string workspace, AppletContext& context);

    // Runs the wizard modally from its first page; true when it finished.
    bool Run();
    // What Finish does: stores the controllers found or opens the connection sheet for a new one.
    void Finish();
    // Enables or disables Back and Next/Finish (and Cancel with them while a search must not be left).
    void EnableButtons(bool back, bool forward);

    CAddWizardPage1& Page1() { return *m_page1; }
    CAddWizardPage2& Page2() { return *m_page2; }
    AppletContext& Context() { return m_context; }
    bool DontDetect() const;

private:
    std::string m_workspace;
    AppletContext& m_context;
    CAddWizardPage1* m_page1;
    CAddWizardPage2* m_page2;
};

}  // namespace motionpanel
