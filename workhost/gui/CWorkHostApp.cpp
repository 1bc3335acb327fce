/*
 * Application object of the host. OnInit builds the profile, the command-line workspace, file
 * types, logs, the machine link, the tray shell and the job preparer. It then creates the main
 * CWorkHostDlg, followed by the services and hidden windows that depend on it, the host-stream
 * parser, the broadcast listeners and the stop-signal handlers, and finally connects. Link events,
 * timers, tray clicks and broadcasts all reach the main dialog or a service through
 * m_dlg->Guarded. OnExit removes callbacks before destroying the windows they point at. A stop
 * signal ends the run only once no modal dialog is open and the main loop is the active one.
 */
#include "CWorkHostApp.h"

#include "CAboutDlg.h"
#include "CAboutModel.h"
#include "CCreateShortcutDlg.h"
#include "CDncDlg.h"
#include "CDigitizeDlg.h"
#include "CFolderloopDlg.h"
#include "CJobHistoryDlg.h"
#include "CJobQueueDlg.h"
#include "CSessionLogDlg.h"
#include "ProjectFileAccess.h"
#include "CWorkHostCommandLineInfo.h"
#include "CVersionInfo.h"
#include "CWorkspaceTree.h"
#include "DncHostBinding.h"
#include "FolderloopHostBinding.h"
#include "JobTranslator.h"
#include "ModulePaths.h"
#include "SetupDesk.h"
#include "WxProgramSettingsDialog.h"
#include "Revdraw.h"

#include <wx/menu.h>
#include <wx/taskbar.h>

#include <csignal>

#include <wx/evtloop.h>
#include <filesystem>
#include <thread>

// Defines wxGetApp and the application factory without a main, so the program's own entry point
// must start wx.
wxIMPLEMENT_APP_NO_MAIN(CWorkHostApp);

namespace {

// How soon a stop signal's end looks again whether the modal dialog it cancelled has returned.
constexpr int kEndRetryMs = 50;

struct MenuItem {
    unsigned id;
    const char* text;
};

// The icon's menu; id 0 is a separator.
constexpr MenuItem kMenu[] = {
    {CWorkHostDlg::kCmdDnc, "&DNC..."},
    {CWorkHostDlg::kCmdFolderloop, "Folder&loop..."},
    {CWorkHostDlg::kCmdJobQueue, "Job&Queue..."},
    {CWorkHostDlg::kCmdDigitize, "Digiti&ze..."},
    {CWorkHostDlg::kCmdJobHistory, "Job&History..."},
    {CWorkHostDlg::kCmdRunWatch, "Run&Watch..."},
    {0, nullptr},
    {CWorkHostDlg::kCmdAbout, "&About WorkHost..."},
    {CWorkHostDlg::kCmdShowSessionLog, "&Show Session Log..."},
    {wxID_HELP, "&Help...\tF1"},
    {0, nullptr},
    {CWorkHostDlg::kCmdProgramSettings, "Program Se&ttings..."},
    {CWorkHostDlg::kCmdCreateShortcut, "&Create Shortcut..."},
    {0, nullptr},
    {CWorkHostDlg::kCmdGoOnline, "Go &Online"},
    {0, nullptr},
    {CWorkHostDlg::kCmdExit, "E&xit"},
};

}  // namespace

CWorkHostApp::CWorkHostApp()
{
    SetAppName("WorkHost");
    // One timer serves the main dialog and always reports kTimerId, whatever id Start was called
    // with; ticks that arrive before m_dlg exists or after OnExit resets it are dropped.
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (m_dlg)
            m_dlg->Guarded([this] { m_dlg->OnTimer(CWorkHostDlg::kTimerId); });
    });
}

CWorkHostApp::~CWorkHostApp() = default;

bool CWorkHostApp::OnInit()
{
    m_converters = LinkedConverterFunctions();
    // Paired with the uninitRaster call at the end of OnExit.
    m_converters.initRaster();

    m_profile = std::make_unique<CAppProfile>(CWorkspaceTree::kDefaultRegistryKey, "WorkHost");
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(argv[i].utf8_string());
    bool workspaceSet = false;
    // Sets the workspace only when the command line names one; otherwise the empty workspace is
    // set after parsing, so SetWorkspace runs at least once.
    CWorkHostCommandLineInfo commandLine([this, &workspaceSet](const std::string& workspace) {
        CWorkspaceTree::SetWorkspace(*m_profile, workspace);
        m_state.workspaceName = workspace;
        workspaceSet = true;
    });
    commandLine.Parse(arguments);
    if (!workspaceSet)
        CWorkspaceTree::SetWorkspace(*m_profile, "");

    m_fileTypes = std::make_unique<CJobFileTypes>();
    // The project file path is read only after SetWorkspace has been given the profile.
    m_fileTypes->Load(ProjectFilePath(m_profile->GetProfileString("", "ProjectFile")));

    m_errorLog = std::make_unique<CErrorLog>(CErrorLog::DefaultBeside::HostProgram);
    m_errorLog->SetVersion(CVersionInfo(CVersionInfo::ThisModule()).fileVersion);
    m_sessionLog = std::make_unique<CSessionLog>(*m_errorLog, SuiteDataFolder());
    // These listeners tell each converter the log's path.
    m_sessionLog->AddLogPathListener(m_converters.setRastrelLog);
    m_sessionLog->AddLogPathListener(m_converters.setHpglLog);
    m_sessionLog->AddLogPathListener(m_converters.setDxfLog);
    // A wx window held by a raw pointer: OnExit detaches it from the log and then destroys it.
    m_sessionLogDlg = new CSessionLogDlg(*m_sessionLog);
    m_sessionLog->SetView(m_sessionLogDlg);

    m_hidden = new wxFrame(nullptr, wxID_ANY, "CWorkHostDlg");
    // The control posts its events to this target and OnPostedMessage delivers them; OnExit
    // unregisters the target before it releases the control.
    m_target = m_poster.Register(*this);
    m_control = std::make_unique<ComtrellControl>();
    m_control->SetPoster(&m_poster, m_target);
    m_control->SetMessagePump(&m_pump);
    m_control->SetEventSink(this);
    m_control->SetTranslator(JobTranslator::ForControl(
        *m_control, [this](const std::string& text) { m_sessionLog->LogEntry(text, false, true); }));
    m_comtrell = std::make_unique<CComtrell>(m_control.get());

    m_shell = std::make_unique<WxTrayShell>(
        [this](unsigned id, TrayMouse mouse) {
            if (m_dlg)
                m_dlg->Guarded([&] { m_dlg->OnTrayNotification(id, mouse); });
        },
        wxTaskBarIcon::IsAvailable());
    // The close-after-dialogs helper is created only when the shell has a status window.
    if (wxFrame* window = m_shell->StatusWindow())
        m_closeAfterDialogs = std::make_unique<platform::WxCloseAfterDialogs>(*window);
    m_tray = std::make_unique<CTrayIcon>(CWorkHostDlg::kTrayId, *m_shell, m_icons);

    // Blocks the calling thread, including the UI thread.
    auto pause = [](std::chrono::milliseconds time) { std::this_thread::sleep_for(time); };
    m_preparer = std::make_unique<CJobPreparer>(CJobPreparer::Services{
        *m_profile, *m_fileTypes, *m_sessionLog, m_state, m_converters, pause});
    // A large plot or drawing converts for seconds: the windows and the link's events go on meanwhile.
    m_preparer->SetPump(&m_pump);
    const std::string programFolder = std::filesystem::path(HostProgramFilePath()).parent_path().string();
    m_dlg = std::make_unique<CWorkHostDlg>(CWorkHostDlg::Services{
        *m_comtrell, *m_profile, *m_fileTypes, *m_sessionLog, *m_tray, m_icons, m_state, *m_preparer, m_services,
        *this, m_promptOverride ? *m_promptOverride : static_cast<platform::IPrompt&>(m_prompt), pause,
        [this] {
            // Sets m_quitRequested at once, which also stops the Folderloop auto-start below, and
            // defers ExitMainLoop so the command that asked to quit returns first.
            m_quitRequested = true;
            CallAfter([this] { ExitMainLoop(); });
        },
        programFolder,
        [] { return std::time(nullptr); }});
    m_dlg->showAbout = [this] { ShowAbout(); };
    // Order matters here: each of these takes *m_dlg, so the dialog must already exist, and the
    // JobQueue and Job History windows must exist before the stream services below point at them.
    CreateDncService(pause);
    SetUpSettingsDialogs();
    CreateFolderloopAndDigitize(pause);
    CreateJobQueueWindows(pause);

    HostStreamServices streamServices;
    streamServices.machineTime = m_dlg.get();
    streamServices.dnc = m_dnc.get();
    streamServices.digitize = m_digitize.get();
    streamServices.folderloop = m_folderloop.get();
    streamServices.jobQueue = &m_jobQueueDlg->Service();
    streamServices.jobHistory = &m_jobHistoryDlg->View();
    // Read from the profile on every call, so a changed DNC path applies to the next message.
    streamServices.dncFolder = [this] { return m_profile->GetProfileString("DNC", "Path"); };
    streamServices.log = [this](const std::string& text) { m_sessionLog->LogEntry(text, true, true); };
    m_parser = std::make_unique<CHostStreamParser>(*m_comtrell, streamServices);

    // Sleep and wake-up broadcasts of this user's programs, handled between the other events.
    m_broadcasts = std::make_unique<CWorkHostBroadcasts>(
        [this](std::function<void()> call) { CallAfter(std::move(call)); },
        [this] { m_dlg->Guarded([this] { m_dlg->OnSleepBroadcast(); }); },
        [this] { m_dlg->Guarded([this] { m_dlg->OnWakeupBroadcast(); }); });
    std::string broadcastError;
    // A failed start is only reported in the session log; the program runs on without those
    // broadcasts.
    if (!m_broadcasts->Start(broadcastError))
        m_sessionLog->ShowMessage("Sleep and wake-up broadcasts are not received: " + broadcastError, false);

    m_endRetry.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { EndAfterSignal(); });
    // The handler only calls EndOnSignal; the real work waits for the event loop.
    for (const int signal : {SIGTERM, SIGHUP})
        SetSignalHandler(signal, [](int) { wxGetApp().EndOnSignal(); });

    // Initialises the dialog and then connects with the command line's connection, both inside one
    // guarded call.
    m_dlg->Guarded([&] {
        m_dlg->OnInitDialog(this);
        m_dlg->Connect(commandLine.Connection());
    });
    // Skipped if initialisation has already asked to quit.
    if (!m_quitRequested && m_profile->GetProfileInt("Folderloop", "AutoStart", 0) != 0)
        m_dlg->Guarded([this] { m_folderloop->Start(CFolderloopService::Origin::Operator); });
    return true;
}

// Takes effect only before OnInit, which hands *m_files, *m_folders and m_editProjectFile to the
// dialogs.
void CWorkHostApp::SetChoicesForTests(IFileChooser* files, IFolderDialog* folders,
                                      std::function<void(const std::string&)> editProjectFile)
{
    m_files = files;
    m_folders = folders;
    m_editProjectFile = std::move(editProjectFile);
}

void CWorkHostApp::SetUpSettingsDialogs()
{
    // The default editor is installed only when no test has set one.
    if (!m_editProjectFile)
        m_editProjectFile = [](const std::string& projectFile) { EditProjectFile(projectFile.c_str()); };
    platform::IPrompt& prompt = m_promptOverride ? *m_promptOverride : static_cast<platform::IPrompt&>(m_prompt);
    CWorkHostSettingsDlg::Services services{
        prompt, *m_profile, *m_fileTypes, *m_sessionLog, *m_files, *m_folders,
        std::filesystem::path(HostProgramFilePath()).parent_path().string(),
        [this] { m_dlg->CloseJobHistory(); },
        [this] { m_dlg->OpenJobHistory(); },
        [this] { m_preparer->DeleteConvertedFiles(); },
        m_editProjectFile};
    m_settingsDialog = std::make_unique<WxProgramSettingsDialog>([this] { return StatusWindow(); }, services);
    m_dlg->programSettingsDialog = m_settingsDialog.get();
    m_dlg->createShortcut = [this] { CreateShortcut(); };
}

int CWorkHostApp::OnExit()
{
    // The log is detached before its view is destroyed, so later entries do not reach a destroyed
    // window.
    if (m_sessionLogDlg) {
        m_sessionLog->SetView(nullptr);
        m_sessionLogDlg->Destroy();
        m_sessionLogDlg = nullptr;
    }
    // Stopped before m_dlg is reset, so no tick reaches it; the callbacks given to m_services are
    // cleared before the windows they show are destroyed.
    m_timer.Stop();
    DestroyFolderloopAndDigitize();
    DestroyJobQueueWindows();
    m_broadcasts.reset();
    if (m_control)
        m_control->Disconnect();
    m_services.SetDnc(nullptr);
    m_services.SetServiceWindow(CWorkHostDlg::kCmdDnc, {});
    if (m_dncDlg) {
        // The observer is cleared first, so a page change during teardown cannot call the
        // destroyed window.
        m_dnc->SetPageObserver({});
        m_dncDlg->Destroy();
        m_dncDlg = nullptr;
    }
    m_dlg.reset();
    m_settingsDialog.reset();
    m_parser.reset();
    m_dnc.reset();
    m_folderloop.reset();
    m_digitize.reset();
    m_serviceTimer.reset();
    m_tray.reset();
    m_closeAfterDialogs.reset();
    m_shell.reset();
    // Unregistered only when Register returned a real target.
    if (m_target != platform::kNoPostTarget)
        m_poster.Unregister(m_target);
    m_control.reset();
    if (m_converters.uninitRaster)
        m_converters.uninitRaster();
    return 0;
}

// The pendant's service, reached by the host stream (the machine's messages) and the host window (its own).
void CWorkHostApp::CreateDncService(const std::function<void(std::chrono::milliseconds)>& pause)
{
    m_previewLauncher = std::make_unique<CPreviewLauncher>(
        std::filesystem::path(HostProgramFilePath()).parent_path().string(),
        [this](const std::string& entry) { m_sessionLog->LogEntry(entry, true, true); });
    // The status and elapsed-time callbacks check m_dncDlg, which is created after the service and
    // cleared in OnExit.
    m_dnc = std::make_unique<CDncService>(BindDncService(DncHost{
        *m_comtrell, *m_profile, m_state, *m_fileTypes, *m_preparer, *m_sessionLog, *m_dlg, *m_previewLauncher,
        pause,
        [this](const std::string& text) {
            if (m_dncDlg)
                m_dncDlg->SetStatus(text);
        },
        [this](bool shown) {
            if (m_dncDlg)
                m_dncDlg->ShowElapsed(shown);
        }}));
    m_dnc->SetDncFolder(m_profile->GetProfileString("DNC", "Path"));
    m_services.SetDnc(m_dnc.get());
    m_dncDlg = new CDncDlg(nullptr, *m_dnc, *m_profile, *m_folders);
    m_dncDlg->OnInitDialog();
    m_dnc->SetPageObserver([this] {
        if (m_dncDlg)
            m_dncDlg->PageChanged();
    });
    // Opening the window from the menu also restores it from minimised and raises it.
    m_services.SetServiceWindow(CWorkHostDlg::kCmdDnc, [this] {
        m_dncDlg->Show();
        m_dncDlg->Iconize(false);
        m_dncDlg->Raise();
    });
}

// Folderloop and Digitize: services reached by the host stream and the host window, each shown in its own
// window, created hidden.
void CWorkHostApp::CreateFolderloopAndDigitize(const std::function<void(std::chrono::milliseconds)>& pause)
{
    platform::IPrompt& prompt = m_promptOverride ? *m_promptOverride : static_cast<platform::IPrompt&>(m_prompt);
    // One host timer serves both services and dispatches by id; a tick whose id matches neither is
    // ignored, as is any tick after the services or m_dlg are gone.
    m_serviceTimer = std::make_unique<WxHostTimer>([this](unsigned id) {
        if (m_dlg && m_folderloop && id == CFolderloopService::kTimerId)
            m_dlg->Guarded([&] { m_folderloop->OnTimer(id); });
        if (m_dlg && m_digitize && id == CDigitizeService::kTimerId)
            m_dlg->Guarded([&] { m_digitize->OnTimer(id); });
    });
    m_folderloop = std::make_unique<CFolderloopService>(BindFolderloopService(FolderloopHost{
        *m_comtrell, *m_profile, m_state, *m_fileTypes, *m_preparer, *m_sessionLog, *m_dlg, *m_serviceTimer, prompt,
        pause,
        [this](const std::string& text) {
            // Each callback checks the dialog pointer, because the dialogs are created after the
            // services.
            if (m_folderloopDlg)
                m_folderloopDlg->SetStatus(text);
        },
        [this](const std::string& text) {
            if (m_folderloopDlg)
                m_folderloopDlg->SetButtonText(text);
        }}));
    m_folderloop->LoadSettings();
    m_digitize = std::make_unique<CDigitizeService>(BindDigitizeService(DigitizeHost{
        *m_comtrell, *m_profile, m_state, *m_sessionLog,
        [this](const std::string& text) {
            if (m_digitizeDlg)
                m_digitizeDlg->SetStatus(text);
        },
        ConvertRevdraw, *m_serviceTimer, pause}));
    m_digitize->LoadFolder();

    m_folderloopDlg = new CFolderloopDlg(nullptr, *m_folderloop, *m_folders);
    m_digitizeDlg = new CDigitizeDlg(nullptr, *m_digitize, *m_folders);
    auto show = [](wxDialog* window) {
        window->Show();
        window->Raise();
    };
    m_services.SetServiceWindow(CWorkHostDlg::kCmdFolderloop, [this, show] { show(m_folderloopDlg); });
    m_services.SetServiceWindow(CWorkHostDlg::kCmdDigitize, [this, show] { show(m_digitizeDlg); });
    // Digitize finish and Folderloop shutdown are reached through m_services;
    // DestroyFolderloopAndDigitize clears both again.
    m_services.SetFinishDigitize([this] { m_digitize->FinishDigitize(); });
    m_services.SetShutdownFolderloop([this] { m_folderloop->Shutdown(); });
}

void CWorkHostApp::DestroyFolderloopAndDigitize()
{
    // The menu and service hooks are removed first, so nothing can show or call a window that is
    // being destroyed; both service timers are stopped before the windows go.
    m_services.SetServiceWindow(CWorkHostDlg::kCmdFolderloop, {});
    m_services.SetServiceWindow(CWorkHostDlg::kCmdDigitize, {});
    m_services.SetFinishDigitize({});
    m_services.SetShutdownFolderloop({});
    if (m_serviceTimer) {
        m_serviceTimer->Stop(CFolderloopService::kTimerId);
        m_serviceTimer->Stop(CDigitizeService::kTimerId);
    }
    if (m_folderloopDlg)
        m_folderloopDlg->Destroy();
    if (m_digitizeDlg)
        m_digitizeDlg->Destroy();
    m_folderloopDlg = nullptr;
    m_digitizeDlg = nullptr;
}

// The JobQueue and Job History windows, hidden until their menu items show them.
void CWorkHostApp::CreateJobQueueWindows(const std::function<void(std::chrono::milliseconds)>& pause)
{
    platform::IPrompt& prompt = m_promptOverride ? *m_promptOverride : static_cast<platform::IPrompt&>(m_prompt);
    // The three empty callbacks are the dialog ones that CJobQueueDlg fills in itself; the last
    // callback passes a given-up job's code, name and start time to the main dialog.
    m_jobQueueDlg = new CJobQueueDlg(nullptr, CJobQueueService::Services{
        *m_comtrell, *m_profile, m_state, prompt,
        [this](const std::string& path) { return m_fileTypes->IsBinaryFile(path); },
        [this](char code, const std::string& jobName) { m_dlg->AddJobHistory(code, jobName); },
        [this](const std::string& file) { m_dlg->SendStartRequest(file); },
        [this](const std::string& text, bool error) { m_sessionLog->LogEntry(text, error, true); },
        [this](const ComtrellError& failure) { m_sessionLog->LogDispatchError(failure); },
        pause, [] { return std::time(nullptr); }, {}, {}, {},
        [this](char code, const std::string& jobName, std::time_t start) {
            m_dlg->SettleGivenUpJob(code, jobName, start);
        }});
    m_jobHistoryDlg = new CJobHistoryDlg(nullptr, *m_profile, prompt);
    m_services.SetServiceWindow(CWorkHostDlg::kCmdJobQueue, [this] { m_jobQueueDlg->ShowRestored(); });
    m_services.SetShutdownJobQueue([this] { m_jobQueueDlg->Service().Shutdown(); });
    m_services.SetServiceWindow(CWorkHostDlg::kCmdJobHistory, [this] { m_jobHistoryDlg->ShowFromMenu(); });
    // The Job History window receives whatever database m_services hands it.
    m_services.SetJobHistoryView([this](platform::SqliteConnection* database) {
        m_jobHistoryDlg->SetDatabase(database);
    });
}

void CWorkHostApp::DestroyJobQueueWindows()
{
    m_services.SetServiceWindow(CWorkHostDlg::kCmdJobQueue, {});
    m_services.SetServiceWindow(CWorkHostDlg::kCmdJobHistory, {});
    m_services.SetShutdownJobQueue({});
    m_services.SetJobHistoryView({});
    if (m_jobQueueDlg)
        m_jobQueueDlg->Destroy();
    if (m_jobHistoryDlg)
        m_jobHistoryDlg->Destroy();
    m_jobQueueDlg = nullptr;
    m_jobHistoryDlg = nullptr;
}

void CWorkHostApp::EndOnSignal()
{
    // Out of the signal's wake-up, as a posted message would be.
    CallAfter([this] { EndAfterSignal(); });
}

void CWorkHostApp::EndAfterSignal()
{
    // A signal that arrives after the end has begun, or before m_dlg exists, is ignored.
    if (m_ending || !m_dlg)
        return;
    // CancelAll reports whether it cancelled an open modal dialog, and if so the end waits for
    // that dialog to unwind. For example, a signal during a file dialog cancels it and retries
    // after 50 ms; the retry finds nothing open and the main loop active, and the run ends.
    const bool cancelled = m_modalDialogs.CancelAll();
    // Inside another loop than the main one (a blocking wait), the end waits for it too; a run without a main
    // loop of wx's (a test's loop) ends from the loop that runs.
    const bool nested = GetMainLoop() && wxEventLoopBase::GetActive() != GetMainLoop();
    if (cancelled || nested) {
        m_endRetry.StartOnce(kEndRetryMs);   // not posted: the dialog's loop must get to its end
        return;
    }
    // Set before OnEndSession, so any repeat call during it returns early.
    m_ending = true;
    m_dlg->Guarded([this] { m_dlg->OnEndSession(); });
    ExitMainLoop();
}

void CWorkHostApp::OnPostedMessage(const platform::PostedMessage& message)
{
    // Only the control's event message is handled, and it is ignored once the control is gone.
    if (message.message == ComtrellControl::kEventMessage && m_control)
        m_control->DeliverEvents();
}

void CWorkHostApp::DataReceived(short flags, long count)
{
    // Data from the link goes straight to the host-stream parser.
    m_dlg->Guarded([&] { m_parser->OnDataReceived(flags, count); });
}

void CWorkHostApp::MachineReset()
{
    // Two separate guarded calls: the dialog handles the reset before the parser is told the link
    // is back.
    m_dlg->Guarded([&] { m_dlg->OnMachineReset(); });
    m_dlg->Guarded([&] { m_parser->OnLinkBack(); });
}

void CWorkHostApp::LinkLost(const std::string& reason, bool transferCutOff)
{
    // The dialog is told first and then the parser, both with the same cut-off flag.
    m_dlg->Guarded([&] {
        m_dlg->OnLinkLost(reason, transferCutOff);
        m_parser->OnLinkLost(transferCutOff);
    });
}

void CWorkHostApp::HostResult(short result, const std::string& reason)
{
    m_dlg->Guarded([&] { m_dlg->OnHostResult(result, reason); });
}

void CWorkHostApp::SleepRequest()
{
    m_dlg->Guarded([&] { m_dlg->OnSleepRequest(); });
}

void CWorkHostApp::WakeupRequest()
{
    m_dlg->Guarded([&] { m_dlg->OnWakeupRequest(); });
}

void CWorkHostApp::BringToForeground()
{
    if (wxFrame* window = StatusWindow()) {
        window->Iconize(false);
        window->Raise();
    }
}

std::unique_ptr<wxMenu> CWorkHostApp::BuildMenu()
{
    auto menu = std::make_unique<wxMenu>();
    for (const MenuItem& item : kMenu) {
        // Entries with id 0 become separators.
        if (item.id == 0) {
            menu->AppendSeparator();
            continue;
        }
        // The Go Online item's text is asked of the dialog each time the menu is built.
        const std::string text = item.id == CWorkHostDlg::kCmdGoOnline ? m_dlg->GoOnlineText() : item.text;
        menu->Append(static_cast<int>(item.id), wxString::FromUTF8(text));
        // Help is always disabled; every other item follows IsCommandEnabled.
        menu->Enable(static_cast<int>(item.id), item.id != wxID_HELP && m_dlg->IsCommandEnabled(item.id));
    }
    return menu;
}

void CWorkHostApp::RunCommand(unsigned id)
{
    m_dlg->Guarded([&] { m_dlg->OnCommand(id); });
}

void CWorkHostApp::TrackPopupMenu(unsigned)
{
    std::unique_ptr<wxMenu> menu = BuildMenu();
    menu->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        const unsigned id = static_cast<unsigned>(event.GetId());
        // Deferred with CallAfter, so the command runs after the popup has closed and the local
        // menu has been destroyed.
        CallAfter([this, id] { RunCommand(id); });
    });
    m_shell->PopupMenu(*menu);
}

void CWorkHostApp::Start(unsigned, unsigned periodMs)
{
    // A nonzero test override wins over the requested period; the id is ignored because one timer
    // serves every caller.
    m_timer.Start(static_cast<int>(m_timerPeriodOverride ? m_timerPeriodOverride : periodMs));
}

void CWorkHostApp::Stop(unsigned)
{
    m_timer.Stop();
}

void CWorkHostApp::ShowAbout()
{
    CAboutDlg dialog(StatusWindow(), CAboutModel::Build(*m_profile, reinterpret_cast<const void*>(&wxGetApp)));
    dialog.ShowModal();
}

void CWorkHostApp::CreateShortcut()
{
    platform::IPrompt& prompt = m_promptOverride ? *m_promptOverride : static_cast<platform::IPrompt&>(m_prompt);
    // The shortcut takes the current connection name and this program's path; choosing a workspace
    // sets it both in the profile and in m_state.
    CCreateShortcutDlg dialog(StatusWindow(), {prompt, m_state.connectionName, HostProgramFilePath(),
                                               [this](const std::string& workspace) {
                                                   CWorkspaceTree::SetWorkspace(*m_profile, workspace);
                                                   m_state.workspaceName = workspace;
                                               }});
    dialog.ShowModal();
}
