#pragma once
// The PanelDeck application: start-up in its fixed order (document manager, hand-over to a running
// console, profile, controller directory, main window, command line, connecting, placement), the
// status poll (a 20 ms timer that runs in and outside modal loops, and the idle time of the polling
// dialogs), the version information and the About box. It answers the common
// message of other programs (identification, close, command-line hand-over, version, lending) through
// its ConsoleInstance, on the user-interface thread.

#include "IConsoleInstance.h"
#include "DirectoryControllerFinder.h"
#include "JobKind.h"
#include "NPanelDocTemplate.h"
#include "PPanelDeckCommandLine.h"
#include "PanelEventsRelay.h"
#include "PassthroughBuffers.h"
#include "PRegistryTransferNotes.h"
#include "SingleInstanceLock.h"
#include "StoreFailureReports.h"
#include "WxCloseAfterDialogs.h"
#include "WxMessagePoster.h"
#include "WxModalDialogs.h"
#include "WxPropertySheetRunner.h"
#include "WxPrompt.h"

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/timer.h>

#include <memory>
#include <string>
#include <vector>

namespace ZEL {

class CMainFrame;
class ConsoleInstance;
class NJobDocTemplate;
class NJobTextDoc;
class LendingInterface;
class NControllerDirectory;
class PanelDeckDocManager;
class RawPortLender;

class CPanelDeckApp : public wxApp, public IConsoleInstance {
public:
    static constexpr const char* kAppName = "PanelDeck";

    CPanelDeckApp();
    ~CPanelDeckApp() override;

    bool OnInit() override { return InitInstance(); }
    int OnExit() override { return ExitInstance(); }

    bool InitInstance();
    int ExitInstance();

    // How often the status caches are polled, modal dialog or not.
    static constexpr int kPollIntervalMs = 20;

    // Polls the status cache of every controller: from the poll timer and the polling dialogs' idle time.
    bool PollControllers(int idleCount);
    // Opens a job file in a window; false when it cannot be opened or no template was chosen.
    virtual bool OpenDocumentFile(const std::string& path);
    // Opens a job file in a window or, without frame, as a document with no view; null when it cannot
    // be opened or no template was chosen.
    NJobTextDoc* OpenJobDocument(const std::string& path, bool withFrame);
    // The template a file opens in: the first whose extension rule takes it, unless the file is
    // already open there; else the one the user picks in "Open File As" (null: cancelled).
    NJobDocTemplate* ChooseJobTemplate(const std::string& path, wxDocument*& match);
    // The HPGL, G&M-code and ESSI templates, in this order.
    const std::vector<NJobDocTemplate*>& GetJobTemplates() const { return m_jobTemplates; }
    bool GetVersionInfo(std::string& name, std::string& version, std::string& fileTime, std::string& path) const;

    // The common message's side of the application.
    void OnCommandLineFromInstance(const std::vector<std::string>& args, int showCommand) override;
    void OnCloseRequest() override;
    bool GetVersionInfo(ConsoleVersionInfo& info) override;

    // Makes the view of a panel frame: the panel view over the controllers, the poster and the main window's
    // command routing.
    NPanelDocTemplate::ViewFactory GetPanelViewFactory();

    NControllerDirectory& GetDirectory() { return *m_directory; }
    platform::WxMessagePoster& GetPoster() { return m_poster; }
    CMainFrame* GetMainFrame() const { return m_mainFrame; }
    PanelDeckDocManager* GetDocManager() const { return m_docManager.get(); }

protected:
    // Runs "Open File As" with these templates; the chosen one, or null.
    virtual NJobDocTemplate* RunOpenFileAsDialog(const std::vector<NJobDocTemplate*>& templates);

private:
    void CreateJobTemplates();
    NJobDocTemplate* TemplateOf(JobKind kind) const;
    void CreateDirectory();
    bool CreateMainFrame();
    void StartInstance();
    void StartPolling();
    void StopPolling();
    void CloseOnStopSignals();
    // Names every registry store that cannot be opened. The console runs on without what the store holds.
    void ReportUnreadableStores();
    // A store that fails later (a damaged page, a lock another program holds) is named too, once, by the
    // registry's failure handler: its sentence waits for the user-interface thread.
    void WatchStoreFailures();
    void ShowWaitingStoreFailures();
    // A box over the main window, or a line on stderr while the window stays hidden.
    void Report(const std::string& text, bool silent);
    void OnStopSignal();
    void CloseOnRequest();
    bool ProcessShellCommand(const PPanelDeckCommandLine& commandLine);
    std::vector<std::string> Arguments() const;
    void OnAppAbout(wxCommandEvent& event);
    void OnQueryEndSession(wxCloseEvent& event);

    std::unique_ptr<PanelDeckDocManager> m_docManager;
    std::vector<NJobDocTemplate*> m_jobTemplates;   // owned by the document manager
    platform::WxMessagePoster m_poster;
    platform::WxPrompt m_prompt;
    PanelEventsRelay m_panelEvents;
    PassthroughBuffers m_passthrough;
    PRegistryTransferNotes m_transferNotes;   // the jobs being sent, for a console started after this one
    std::unique_ptr<NControllerDirectory> m_directory;
    std::unique_ptr<DirectoryControllerFinder> m_controllerFinder;
    // The items' property sheets, over the main window once it exists.
    WxPropertySheetRunner m_propertySheets{nullptr, m_prompt};
    std::unique_ptr<RawPortLender> m_rawPort;
    std::unique_ptr<LendingInterface> m_lending;
    // Held by the start that becomes the console, so that two starts at once cannot both become one.
    platform::SingleInstanceLock m_instanceLock{"PanelDeck"};
    std::unique_ptr<ConsoleInstance> m_instance;
    bool m_profileLoaded = false;
    bool m_silent = false;   // started with "silent": reports go to stderr while no window is shown
    StoreFailureReports m_storeFailures;
    CMainFrame* m_mainFrame = nullptr;
    // A close asked for while a box is up reaches the window once the box is answered.
    std::unique_ptr<platform::WxCloseAfterDialogs> m_closeAfterDialogs;
    int m_showCommand;
    static constexpr int kCloseRetryMs = 100;
    wxTimer m_closeRetry;  // a close request waiting for a modal dialog to end
    void CarryOutHandOver(const std::vector<std::string>& args, int showCommand);
    platform::WxModalDialogs m_modalDialogs;
    wxTimer m_pollTimer;
};

}  // namespace ZEL

wxDECLARE_APP(ZEL::CPanelDeckApp);
