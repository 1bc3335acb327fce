#pragma once
// PathScope's application: start-up in its fixed order (the association check, the main window, the project,
// the recent jobs, the hand-over server, the command line and the job it names), the application's open of a
// job, which every way of opening goes through, and the commands the window leaves to it (Open Job File, About,
// the recent jobs).

#include "AssociationCheck.h"
#include "CAppProfile.h"
#include "CMainFrame.h"
#include "CPathScopeAppState.h"
#include "CPathScopeCommandLineInfo.h"
#include "CRecentFileMenu.h"
#include "OpenHandOver.h"
#include "ProgramSettingsCommand.h"
#include "SingleInstanceLock.h"
#include "WxCloseAfterDialogs.h"
#include "WxFileDialogs.h"
#include "WxFolderDialog.h"
#include "WxModalDialogs.h"
#include "WxPrompt.h"

#include <wx/app.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CPathScopeApp : public wxApp {
public:
    CPathScopeApp();
    ~CPathScopeApp() override;

    bool OnInit() override;
    int OnExit() override;

    // Every open of a job: the sheet field back to 1 without a read, then the document's open.
    bool OpenDocumentFile(const std::string& path);
    // A second start's job: why it was not opened, empty when it was.
    std::string OpenHandedOver(const std::string& path);

    CPathScopeAppState& State() { return m_state; }
    CAppProfile& Profile() { return *m_profile; }
    CMainFrame* Frame() const { return m_frame; }
    // Hand-overs waiting for a close's answer.
    std::size_t HeldOpenRequests() const { return m_heldOpenRequests.size(); }
    CRecentFileMenu* RecentFiles() const { return m_recentFiles.get(); }
    platform::IPrompt& Prompt() { return m_promptOverride ? *m_promptOverride : m_prompt; }

    // From main: the one-instance lock this instance holds while it runs.
    // The command line's arguments as the system gave them: file names are bytes in any encoding, which wx's
    // own arguments (converted to text) would drop.
    void SetArguments(std::vector<std::string> arguments) { m_arguments = std::move(arguments); }
    void KeepInstanceLock(std::unique_ptr<platform::SingleInstanceLock> lock) { m_instanceLock = std::move(lock); }

    // Before OnInit, for tests: message boxes answered from a script, and the main window's other services.
    void SetPromptForTests(platform::IPrompt* prompt) { m_promptOverride = prompt; }
    void SetFrameServicesForTests(std::function<void(CMainFrameServices&)> adjust)
    {
        m_adjustServices = std::move(adjust);
    }
    // Before OnInit, for tests: the program file the associations name, and the notice answered by the test.
    void SetAssociationsForTests(std::string programPath, std::function<AssociationNoticeAnswer()> askNotice)
    {
        m_associatedProgram = std::move(programPath);
        m_askNotice = std::move(askNotice);
    }
    // Before OnInit, for tests: the Program Settings dialog run by the test's script.
    void SetProgramSettingsForTests(std::function<void(ProgramSettingsServices&)> adjust)
    {
        m_adjustProgramSettings = std::move(adjust);
    }

    // Open Job File: the job filter, starting on the open job's list, in the job's (or the project's) folder.
    void OpenJobFile();
    void ShowAbout();
    // The main window's Program Settings command: true after OK, with the values stored and edit allowed updated.
    bool RunProgramSettings(wxWindow& parent);

private:
    CMainFrameServices FrameServices();
    void CheckFileAssociations();
    void StartOpenRequests();
    // The hand-overs that came while a close was asked about, run now that it is decided.
    void ReleaseHeldOpenRequests();

    CPathScopeAppState m_state;
    std::unique_ptr<CAppProfile> m_profile;
    std::unique_ptr<platform::SingleInstanceLock> m_instanceLock;
    std::optional<std::vector<std::string>> m_arguments;
    platform::WxPrompt m_prompt;
    platform::IPrompt* m_promptOverride = nullptr;
    WxFileDialogs m_wxFileDialogs;
    IFileDialogs* m_fileDialogs = &m_wxFileDialogs;
    WxFolderDialog m_folderDialog;
    std::function<void(CMainFrameServices&)> m_adjustServices;
    std::function<void(ProgramSettingsServices&)> m_adjustProgramSettings;
    std::string m_associatedProgram;
    std::function<AssociationNoticeAnswer()> m_askNotice;
    wxWeakRef<CMainFrame> m_frame;  // owned by wx; none once it is destroyed
    // A close asked for while a box is up reaches the window once the box is answered.
    std::unique_ptr<platform::WxCloseAfterDialogs> m_closeAfterDialogs;
    std::unique_ptr<CRecentFileMenu> m_recentFiles;
    std::unique_ptr<COpenRequestServer> m_openRequests;
    std::vector<std::function<void()>> m_heldOpenRequests;  // came while a close was asked about
    platform::WxModalDialogs m_modalDialogs;  // a job handed over while one runs opens once it is closed
};

wxDECLARE_APP(CPathScopeApp);
