#pragma once
// The PanelDeck application: start-up in its fixed order (document manager, hand-over to a running
// console, profile, controller directory, main window, command line, connecting, placement), the
// idle poll of the modal dialogs, the version information and the About box.

#include "PPanelDeckCommandLine.h"
#include "PanelEventsRelay.h"
#include "RefusingPassthroughSink.h"
#include "WxMessagePoster.h"
#include "WxPrompt.h"

#include <wx/app.h>

#include <memory>
#include <string>
#include <vector>

namespace ZEL {

class CMainFrame;
class NControllerDirectory;
class PanelDeckDocManager;
struct PVersionInfo;

class CPanelDeckApp : public wxApp {
public:
    static constexpr const char* kAppName = "PanelDeck";

    CPanelDeckApp();
    ~CPanelDeckApp() override;

    bool OnInit() override { return InitInstance(); }
    int OnExit() override { return ExitInstance(); }

    bool InitInstance();
    int ExitInstance();

    // Polls the status cache of every controller; the modal dialogs call it from their idle time.
    bool PollControllers(int idleCount);
    // Opens a job file in a window; false when it cannot be opened.
    bool OpenDocumentFile(const std::string& path);
    // A command line handed over by a second start; always true.
    bool OnCommandLineFromInstance(const std::vector<std::string>& args, int showCommand);
    bool GetVersionInfo(std::string& name, std::string& version, std::string& fileTime, std::string& path) const;

    NControllerDirectory& GetDirectory() { return *m_directory; }
    CMainFrame* GetMainFrame() const { return m_mainFrame; }
    PanelDeckDocManager* GetDocManager() const { return m_docManager.get(); }

private:
    void CreateDirectory();
    bool CreateMainFrame();
    bool ProcessShellCommand(const PPanelDeckCommandLine& commandLine);
    std::vector<std::string> Arguments() const;
    void OnAppAbout(wxCommandEvent& event);
    void OnQueryEndSession(wxCloseEvent& event);

    std::unique_ptr<PanelDeckDocManager> m_docManager;
    WxMessagePoster m_poster;
    WxPrompt m_prompt;
    PanelEventsRelay m_panelEvents;
    RefusingPassthroughSink m_passthrough;
    std::unique_ptr<NControllerDirectory> m_directory;
    CMainFrame* m_mainFrame = nullptr;
    int m_showCommand;
};

}  // namespace ZEL

wxDECLARE_APP(ZEL::CPanelDeckApp);
