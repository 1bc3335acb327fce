#include "CPanelDeckApp.h"

#include "CAboutDlg.h"
#include "ChoosePanelFile.h"
#include "CMainFrame.h"
#include "ConsoleInstance.h"
#include "LendingInterface.h"
#include "NControllerDirectory.h"
#include "NEssiDocTemplate.h"
#include "NGMCodeDocTemplate.h"
#include "NHpglDocTemplate.h"
#include "NIdleDialog.h"
#include "NJobTextDoc.h"
#include "NOpenFileAsTypeDlg.h"
#include "NPanelFrame.h"
#include "NPanelView.h"
#include "NRealKelvane.h"
#include "PJobInTransit.h"
#include "PStatusCache.h"
#include "PVersionInfo.h"
#include "PWindowPlacement.h"
#include "PanelDeckDocManager.h"
#include "RawPortLender.h"
#include "Registry.h"

#include <fmt/core.h>

#include <csignal>

#include <wx/evtloop.h>
#include <wx/wx.h>

wxIMPLEMENT_APP_NO_MAIN(ZEL::CPanelDeckApp);

namespace ZEL {

CPanelDeckApp::CPanelDeckApp() : m_showCommand(SW_SHOWNORMAL)
{
    SetAppName(kAppName);
    SetVendorName("Zellmark Applications");
    Bind(wxEVT_MENU, &CPanelDeckApp::OnAppAbout, this, wxID_ABOUT);
    Bind(wxEVT_QUERY_END_SESSION, &CPanelDeckApp::OnQueryEndSession, this);
    m_propertySheets.SetFileChooser([](wxWindow* parent, const FileDialogRequest& request) {
        return request.panelFile ? ChoosePanelFile(parent, request)
                                 : WxPropertySheetRunner::ShowOpenDialog(parent, request);
    });
    m_closeRetry.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { CloseOnRequest(); });
    m_pollTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { PollControllers(0); });
}

CPanelDeckApp::~CPanelDeckApp()
{
    // A start that ended in InitInstance never ran ExitInstance: the handler must not outlive the application.
    platform::RegSetStoreFailureHandler({});
}

bool CPanelDeckApp::InitInstance()
{
    if (!m_docManager)
        m_docManager = std::make_unique<PanelDeckDocManager>();
    if (ConsoleInstance::TransferToRunningInstance(Arguments(), m_showCommand, m_prompt, m_instanceLock))
        return false;
    CloseOnStopSignals();
    WatchStoreFailures();
    m_docManager->LoadRecentFiles();
    m_profileLoaded = true;
    CreateJobTemplates();
    CreateDirectory();
    m_directory->Startup();
    if (!CreateMainFrame())
        return false;
    StartPolling();
    StartInstance();

    PPanelDeckCommandLine commandLine;
    commandLine.Parse(Arguments());
    m_silent = commandLine.IsSilent();
    if (commandLine.ShouldConnect())
        m_directory->ConnectAll(true);
    // The console never opens an empty document at start-up.
    if (commandLine.IsSilent() || commandLine.GetShellCommand() == PPanelDeckCommandLine::FileNew)
        commandLine.SetShellCommand(PPanelDeckCommandLine::FileNothing);
    if (!ProcessShellCommand(commandLine))
        return false;
    if (commandLine.IsSilent())
        m_showCommand = SW_HIDE;
    IPlacedWindow& placed = m_mainFrame->GetPlacedWindow();
    if (const auto refused = PWindowPlacement::Restore(CMainFrame::kSection, placed, m_showCommand))
        Report(PWindowPlacement::DamageText(*refused, placed.WorkArea()), commandLine.IsSilent());
    ReportUnreadableStores();
    return true;
}

void CPanelDeckApp::ReportUnreadableStores()
{
    for (platform::HKEY hive : {platform::HKEY_CURRENT_USER, platform::HKEY_LOCAL_MACHINE}) {
        platform::RegStoreProblem problem = platform::RegStoreProblem::None;
        const std::string failure = platform::RegStoreFailure(hive, &problem);
        if (failure.empty() || !m_storeFailures.MarkShown(failure))
            continue;
        Report(StoreFailureReports::BoxText({failure, problem}, true), m_silent);
    }
}

void CPanelDeckApp::WatchStoreFailures()
{
    platform::RegSetStoreFailureHandler([this](const std::string& sentence, platform::RegStoreProblem problem) {
        // Any thread, inside whatever read or wrote the setting: the box waits for the event loop.
        if (m_storeFailures.Keep(sentence, problem))
            CallAfter([this] { ShowWaitingStoreFailures(); });
    });
}

void CPanelDeckApp::ShowWaitingStoreFailures()
{
    for (const StoreFailureReports::Failure& failure : m_storeFailures.TakeWaiting())
        Report(StoreFailureReports::BoxText(failure, false), m_silent);
}

void CPanelDeckApp::Report(const std::string& text, bool silent)
{
    if (silent)
        fmt::print(stderr, "PanelDeck: {}\n", text);
    else
        m_prompt.MessageBox(text, "PanelDeck", platform::MB_OK | platform::MB_ICONSTOP);
}

int CPanelDeckApp::ExitInstance()
{
    // A start that handed its command line over never read the profile, so it writes nothing back.
    m_closeAfterDialogs.reset();
    if (m_docManager && m_profileLoaded)
        m_docManager->SaveRecentFiles();
    StopPolling();
    m_instance.reset();
    m_lending.reset();
    m_rawPort.reset();
    // Stops the comms threads while everything they post to still exists.
    m_controllerFinder.reset();
    m_directory.reset();
    // What failed on the way out (the recent files, the user's panel set) is still named.
    platform::RegSetStoreFailureHandler({});
    ShowWaitingStoreFailures();
    return 0;
}

// Ctrl+C in the terminal and a plain kill close the console as its Exit command does (placement saved,
// socket removed, the same questions asked), on this thread: wx runs the handler from its event loop.
void CPanelDeckApp::CloseOnStopSignals()
{
    for (const int signal : {SIGINT, SIGTERM})
        SetSignalHandler(signal, [](int) { wxGetApp().OnStopSignal(); });
}

void CPanelDeckApp::OnStopSignal()
{
    // Posted, as a close message is: the handler runs inside wx's own wake-up, which does not go on
    // to the idle time that destroys the closed window.
    CallAfter([this] { CloseOnRequest(); });
}

// A dialog that runs modally (a message box too) is cancelled first, and the close waits until its loop has
// returned: the main window must not go while a dialog over it still runs.
void CPanelDeckApp::CloseOnRequest()
{
    const bool cancelled = m_modalDialogs.CancelAll();
    // Inside another loop than the main one (a drag, a blocking call's wait), the close waits for it too; a
    // console run without a main loop of wx's (in a test's loop) closes from the loop that runs.
    const bool nested = GetMainLoop() && wxEventLoopBase::GetActive() != GetMainLoop();
    if (cancelled || nested) {
        m_closeRetry.StartOnce(kCloseRetryMs);  // not posted: the dialog's loop must get to its end
        return;
    }
    if (m_mainFrame)
        m_mainFrame->Close();
    else
        ExitMainLoop();
}

void CPanelDeckApp::StartInstance()
{
    m_rawPort = std::make_unique<RawPortLender>();
    m_lending = std::make_unique<LendingInterface>(*m_directory, m_passthrough, *m_rawPort);
    // Requests from other programs run on this thread, between the other events.
    auto dispatch = [this](std::function<void()> call) { CallAfter(std::move(call)); };
    m_instance = std::make_unique<ConsoleInstance>(*this, dispatch, m_lending.get());
    if (!m_instance->Start())
        fmt::print(stderr, "PanelDeck: other programs cannot reach this console: {}\n", m_instance->LastError());
}

void CPanelDeckApp::CreateJobTemplates()
{
    if (!m_jobTemplates.empty())
        return;
    m_jobTemplates = {new NHpglDocTemplate(m_docManager.get(), &m_prompt),
                      new NGMCodeDocTemplate(m_docManager.get(), &m_prompt),
                      new NEssiDocTemplate(m_docManager.get(), &m_prompt)};
    m_docManager->SetJobOpener([this](const std::string& path, bool withFrame) {
        return OpenJobDocument(path, withFrame);
    });
}

void CPanelDeckApp::CreateDirectory()
{
    m_directory = std::make_unique<NControllerDirectory>([this](const std::string& name) {
        NControllerServices services{m_poster, platform::SteadyClock::Instance(), *m_directory, m_panelEvents,
                                     m_passthrough, &m_prompt};
        auto controller = std::make_unique<NRealKelvane>(name, services);
        controller->SetJob(std::make_shared<PJobInTransit>(*controller, m_poster, platform::SteadyClock::Instance(),
                                                           &m_prompt, &m_transferNotes));
        if (m_mainFrame)
            controller->SetMainWindow(m_mainFrame->GetPostTarget());
        return controller;
    });
    m_directory->SetPanelEvents(&m_panelEvents);
    m_controllerFinder = std::make_unique<DirectoryControllerFinder>(*m_directory);
}

NPanelDocTemplate::ViewFactory CPanelDeckApp::GetPanelViewFactory()
{
    return [this](NPanelFrame& frame, NPanelDoc& document) -> IPanelView* {
        return new NPanelView(&frame, document,
                              NPanelViewServices{m_poster, *m_controllerFinder, *m_mainFrame, m_propertySheets});
    };
}

bool CPanelDeckApp::CreateMainFrame()
{
    CMainFrameServices services{*m_directory, m_poster, m_prompt, m_panelEvents, *m_docManager,
                                [this](const std::string& path) { return OpenDocumentFile(path); },
                                GetPanelViewFactory()};
    m_mainFrame = new CMainFrame(services);
    SetTopWindow(m_mainFrame);
    m_closeAfterDialogs = std::make_unique<platform::WxCloseAfterDialogs>(*m_mainFrame);
    m_propertySheets.SetParent(m_mainFrame);
    // The controllers were made before their main window existed.
    for (NController* controller : m_directory->Controllers()) {
        if (auto* real = dynamic_cast<NRealKelvane*>(controller))
            real->SetMainWindow(m_mainFrame->GetPostTarget());
    }
    m_mainFrame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == m_mainFrame) {
            m_mainFrame = nullptr;
            m_propertySheets.SetParent(nullptr);
        }
        event.Skip();
    });
    return true;
}

std::vector<std::string> CPanelDeckApp::Arguments() const
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i].utf8_str());
    return args;
}

bool CPanelDeckApp::ProcessShellCommand(const PPanelDeckCommandLine& commandLine)
{
    switch (commandLine.GetShellCommand()) {
    case PPanelDeckCommandLine::FileOpen:
        return OpenDocumentFile(commandLine.GetFileName());
    case PPanelDeckCommandLine::FilePrint:
    case PPanelDeckCommandLine::FilePrintTo:
        // The program ends after printing; printing itself comes with the job views.
        OpenDocumentFile(commandLine.GetFileName());
        return false;
    case PPanelDeckCommandLine::AppUnregister:
        // Nothing is registered with the system; the program ends as after unregistering.
        return false;
    default:
        return true;
    }
}

bool CPanelDeckApp::OpenDocumentFile(const std::string& path)
{
    const bool opened = OpenJobDocument(path, true) != nullptr;
    if (m_mainFrame)
        m_mainFrame->RefreshRecentFiles();
    return opened;
}

NJobTextDoc* CPanelDeckApp::OpenJobDocument(const std::string& path, bool withFrame)
{
    wxDocument* match = nullptr;
    NJobDocTemplate* jobTemplate = ChooseJobTemplate(path, match);
    return jobTemplate ? jobTemplate->OpenJobDocument(path, withFrame) : nullptr;
}

NJobDocTemplate* CPanelDeckApp::ChooseJobTemplate(const std::string& path, wxDocument*& match)
{
    match = nullptr;
    // A file already open in a template is not opened there by itself: the user is asked instead.
    const JobKind kind = ChooseJobKind(path, [&](JobKind candidate) {
        NJobDocTemplate* jobTemplate = TemplateOf(candidate);
        return jobTemplate && jobTemplate->MatchDocType(path, match) == NJobDocTemplate::kYesAlreadyOpen;
    });
    if (NJobDocTemplate* jobTemplate = TemplateOf(kind))
        return jobTemplate;
    return RunOpenFileAsDialog(m_jobTemplates);
}

NJobDocTemplate* CPanelDeckApp::TemplateOf(JobKind kind) const
{
    for (NJobDocTemplate* jobTemplate : m_jobTemplates) {
        if (jobTemplate->GetJobKind() == kind)
            return jobTemplate;
    }
    return nullptr;
}

NJobDocTemplate* CPanelDeckApp::RunOpenFileAsDialog(const std::vector<NJobDocTemplate*>& templates)
{
    NOpenFileAsTypeDlg dialog(m_mainFrame);
    for (NJobDocTemplate* jobTemplate : templates)
        dialog.AddTemplate(jobTemplate);
    return dialog.ShowModal() == wxID_OK ? dialog.GetChosenTemplate() : nullptr;
}

// A hand-over arrives between events, also while a dialog runs modally over the console (a question, a
// property sheet): it waits for that dialog, so that no file opens and no window comes forward behind it.
void CPanelDeckApp::OnCommandLineFromInstance(const std::vector<std::string>& args, int showCommand)
{
    m_modalDialogs.WhenNoneRun([this, args, showCommand] { CarryOutHandOver(args, showCommand); });
}

void CPanelDeckApp::CarryOutHandOver(const std::vector<std::string>& args, int showCommand)
{
    if (!m_mainFrame)
        return;
    const bool wasVisible = m_mainFrame->IsShown();
    if (!wasVisible)
        m_showCommand = showCommand;
    PPanelDeckCommandLine commandLine;
    commandLine.Parse(args);
    if (commandLine.ShouldConnect())
        m_directory->ConnectAll(true);
    if (commandLine.GetShellCommand() == PPanelDeckCommandLine::FileNew)
        commandLine.SetShellCommand(PPanelDeckCommandLine::FileNothing);
    if (!ProcessShellCommand(commandLine) || !m_mainFrame)
        return;
    if (!wasVisible)
        m_mainFrame->GetPlacedWindow().ShowWindow(m_showCommand);
    if (ShowCommandActivates(showCommand))
        m_mainFrame->Raise();
}

void CPanelDeckApp::OnCloseRequest()
{
    if (!m_mainFrame || m_mainFrame->IsShown())
        return;
    // Posted, as the close message was: the request is answered first.
    CallAfter([this] {
        if (m_mainFrame)
            m_mainFrame->Close();
    });
}

bool CPanelDeckApp::GetVersionInfo(ConsoleVersionInfo& info)
{
    return GetVersionInfo(info.name, info.version, info.fileTime, info.path);
}

// Live values must not wait for a dialog: meters move whatever runs. The subscriptions' periods and the
// one status request in flight per controller keep the line free for everything else.
void CPanelDeckApp::StartPolling()
{
    NIdleDialog::SetPollHook([this](int idleCount) { PollControllers(idleCount); });
    m_pollTimer.Start(kPollIntervalMs);
}

void CPanelDeckApp::StopPolling()
{
    m_pollTimer.Stop();
    NIdleDialog::SetPollHook({});
}

bool CPanelDeckApp::PollControllers(int idleCount)
{
    if (!m_directory)
        return false;
    // Called from timer and idle handlers: nothing thrown may reach the event loop.
    try {
        for (NController* controller : m_directory->Controllers())
            controller->GetStatusCache().Poll();
    } catch (const std::exception& e) {
        fmt::print(stderr, "PanelDeck: polling the controllers failed: {}\n", e.what());
    }
    return true;
}

bool CPanelDeckApp::GetVersionInfo(std::string& name, std::string& version, std::string& fileTime,
                                   std::string& path) const
{
    PVersionInfo info;
    if (!PVersionInfo::Read(std::string(GetAppName().utf8_str()), PVersionInfo::ProgramPath(), info))
        return false;
    name = info.name;
    version = info.version;
    fileTime = info.fileTime;
    path = info.path;
    return true;
}

void CPanelDeckApp::OnAppAbout(wxCommandEvent&)
{
    PVersionInfo info;
    GetVersionInfo(info.name, info.version, info.fileTime, info.path);
    CAboutDlg(m_mainFrame, wxString::FromUTF8(info.AboutText())).ShowModal();
}

void CPanelDeckApp::OnQueryEndSession(wxCloseEvent& event)
{
    if (event.CanVeto() && m_mainFrame && !m_mainFrame->CanEndSession())
        event.Veto();
    else
        event.Skip();
}

}  // namespace ZEL
