#pragma once
// PathScope's application: start-up (the profile, the main window, the project, the command line and the job it
// names) and the application's open of a job, which every way of opening goes through.

#include "CAppProfile.h"
#include "CMainFrame.h"
#include "CPathScopeAppState.h"
#include "CPathScopeCommandLineInfo.h"
#include "WxPrompt.h"

#include <wx/app.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>
#include <string>

class CPathScopeApp : public wxApp {
public:
    CPathScopeApp();
    ~CPathScopeApp() override;

    bool OnInit() override;
    int OnExit() override;

    // Every open of a job: the sheet field back to 1 without a read, then the document's open.
    bool OpenDocumentFile(const std::string& path);

    CPathScopeAppState& State() { return m_state; }
    CAppProfile& Profile() { return *m_profile; }
    CMainFrame* Frame() const { return m_frame; }
    platform::IPrompt& Prompt() { return m_promptOverride ? *m_promptOverride : m_prompt; }

    // Before OnInit, for tests: message boxes answered from a script, and the main window's other services.
    void SetPromptForTests(platform::IPrompt* prompt) { m_promptOverride = prompt; }
    void SetFrameServicesForTests(std::function<void(CMainFrameServices&)> adjust)
    {
        m_adjustServices = std::move(adjust);
    }

private:
    CMainFrameServices FrameServices();

    CPathScopeAppState m_state;
    std::unique_ptr<CAppProfile> m_profile;
    platform::WxPrompt m_prompt;
    platform::IPrompt* m_promptOverride = nullptr;
    std::function<void(CMainFrameServices&)> m_adjustServices;
    wxWeakRef<CMainFrame> m_frame;  // owned by wx; none once it is destroyed
};

wxDECLARE_APP(CPathScopeApp);
