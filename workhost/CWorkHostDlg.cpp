/*
 * Runs the main window of a host that links one connection of a machine control to its services.
 * Connect claims a per-connection lock before it writes to the session log, then connects. It also
 * runs the RunWatch child process, the tray icon, sleep and wakeup, the menu commands and
 * shutdown. Each finished job gets a JobHistory row: a row the database cannot take waits in
 * m_jobBacklog and is written at the next open, the next row or the stop. A profile note of the
 * job under way lets the next start record as given up a job that was cut off when WorkHost ended.
 * m_lastJobRow and m_lastRowKept send the machine time reported after a job to that job's row.
 */
#include "CWorkHostDlg.h"
#include "CJobFileSender.h"

#include "ComtrellWire.h"
#include "CVarTable.h"
#include "ChildProcess.h"
#include "ComtrellError.h"
#include "FindMachineKey.h"
#include "HostNames.h"
#include "HostText.h"
#include "ModulePaths.h"
#include "ProjectFileAccess.h"
#include "ReadMachineValue.h"
#include "SingleInstanceLock.h"
#include "SqliteError.h"
#include "StoredFields.h"

#include <Registry.h>
#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

// The host data's acknowledge as text, around the pendant messages the window sends.
const std::string kAck(1, comtrell::kHostAck);

using hosttext::EqualsNoCase;

// The suffix compares without case, so "Jobs.DB" counts as ending in ".db".
bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && EqualsNoCase(text.substr(text.size() - end.size()), end);
}

}  // namespace

CWorkHostDlg::CWorkHostDlg(Services services) : m_services(std::move(services))
{
}

CWorkHostDlg::~CWorkHostDlg()
{
    // Stops a started RunWatch child, waiting up to 500 ms for it.
    StopRunWatch();
}


void CWorkHostDlg::SetTray(unsigned icon, const std::string& tip)
{
    // Converts the resource id to an icon handle through the resources service before it reaches
    // the tray.
    m_services.tray.SetIcon(m_services.resources.Icon(icon), tip);
}

void CWorkHostDlg::Send(const std::string& text)
{
    m_services.control.SendText(text);
}

std::string CWorkHostDlg::ConnectionTip() const
{
    return "WorkHost - " + m_services.state.connectionName;
}

void CWorkHostDlg::OnInitDialog(ITrayNotificationWindow* trayWindow)
{
    // The tray window is set before the first icon is shown, so clicks on that icon already reach
    // it.
    m_services.tray.SetNotificationWnd(trayWindow, kTrayMessage);
    const std::string& workspace = m_services.state.workspaceName;
    SetTray(kOnlineIcon, workspace.empty() ? std::string("WorkHost") : "WorkHost-" + workspace);
    // The database opens before Connect, so the row for a job lost at the last end can be written
    // when Connect reports it.
    OpenJobHistory();
}

bool CWorkHostDlg::Connect(std::string name)
{
    CSessionLog& log = m_services.log;
    CComtrell& control = m_services.control;
    WorkHostState& state = m_services.state;
    // With no name given, the control's default connection is used; if that is empty too, WorkHost
    // quits.
    if (name.empty())
        name = control.GetDefaultConnection();
    if (name.empty()) {
        log.ShowMessage("Connection name is empty.", true);
        m_services.quit();
        return false;
    }
    if (!ClaimConnection(name)) {
        // The running WorkHost owns the session log of this connection: not a line goes into it from here.
        m_services.prompt.MessageBox(
            fmt::format("WorkHost is already running on the connection {}.\n\nThis WorkHost ends.", name), "WorkHost",
            platform::MB_OK);
        m_services.quit();
        return false;
    }
    // What a WorkHost killed under its job was sending from; a live WorkHost's copy stays.
    CJobFileSender::RemoveLeftCopies();
    log.SetSessionLogFile(name);
    log.Refresh();
    // Each job change the control reports rewrites the profile note, which ReportJobLostAtLastEnd
    // reads at the next start.
    control.SetJobObserver([this](bool handed) { NoteJobUnderWay(handed); });
    control.SetLogFile(log.Path());
    state.connectionName = name;
    control.SetAutoDBIPath(m_services.profile.GetProfileString("", "AutoDBIPath"));
    control.SetProjectFile(m_services.profile.GetProfileString("", "ProjectFile"));
    control.SetTimeout(20000);

    const std::string project = control.GetProjectFile();
    const std::string projectLine = "Project file: " + (project.empty() ? std::string("Default") : project);
    const std::string workspaceLine =
        "WorkSpace: " + (state.workspaceName.empty() ? std::string("Default") : state.workspaceName);
    log.ShowMessage(fmt::format("Attempting to connect to {}...", name), true);
    log.ShowMessage(projectLine, true);
    log.ShowMessage(workspaceLine, true);

    bool failed = false;
    const bool showRunWatch = m_services.profile.GetProfileInt("", "ShowRunWatch", 0) != 0;
    // RunWatch starts before the connect attempt. If it fails to launch, the log is not cleared
    // and the timer does not start, but the connection still goes ahead.
    if (showRunWatch)
        failed = !StartRunWatch(true);

    bool connected = false;
    try {
        connected = control.Connect(name);
    } catch (const ComtrellError& failure) {
        control.ReportException(failure);
    }
    // Offline is no reason to quit: the lock stays held, and a job lost at the last end still gets
    // its row.
    if (!connected) {
        Stamped("...WorkHost is currently OffLine", true);
        SetTray(kOfflineIcon, fmt::format("WorkHost - Offline (Listening to {})", name));
        ReportJobLostAtLastEnd();
        return false;
    }

    log.ShowMessage(fmt::format("Connection established: {}", name), true, true);
    SetTray(kOnlineIcon, state.workspaceName.empty() ? "WorkHost-" + name : "WorkHost-" + name + "-" + state.workspaceName);
    // OnExit uses the mode later: it sends "CNC" for 2 and "HPGL" for 3 before disconnecting.
    m_controllerMode = control.GetControllerMode();

    try {
        if (m_services.profile.GetProfileInt("Settings", "CaptureInput", 0) != 0)
            control.SetInputCapture(m_services.profile.GetProfileString("Settings", "CaptureInputFile"));
        if (m_services.profile.GetProfileInt("Settings", "CaptureOutput", 0) != 0)
            control.SetOutputCapture(m_services.profile.GetProfileString("Settings", "CaptureOutputFile"));
    } catch (const ComtrellError& failure) {
        log.ShowMessage(failure.Description(), true);
        failed = true;
    }

    if (!failed) {
        // The log is cleared only after a clean start, and the entries just shown are written into
        // it again.
        log.ClearLogFile();
        Stamped(fmt::format("Connection established: {}", name), false);
        log.LogEntry(projectLine, false, false);
        log.LogEntry(workspaceLine, false, false);
        if (showRunWatch)
            log.LogEntry("RunWatch launched.", false, false);
        // This timer fires once: OnTimer hides the log if AutoHide is set, then stops the timer.
        m_services.timer.Start(kTimerId, kTimerPeriodMs);
    }
    // The log was emptied for this session: rows still waiting are named again, so that their only trace
    // is not gone with it.
    LogJobHistoryBacklog("JobHistory: rows of earlier jobs are not in the database yet");
    ReportJobLostAtLastEnd();
    return true;
}

// One WorkHost per connection: the lock is named after the session log the connection's WorkHost writes
// (connection names compare without regard to case), so that two hosts never share one log. It lies beside that
// log, where every WorkHost on this store looks whatever its runtime folder; the runtime folder serves only when
// the log's folder cannot hold it.
bool CWorkHostDlg::ClaimConnection(const std::string& name)
{
    // Lowercasing the name makes "Mill1" and "MILL1" claim the same lock.
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string logPath = m_services.log.PathFor(lower);
    // The lock name is a hash of the log path, written as 16 hexadecimal digits.
    const std::string lockName = fmt::format("WorkHost-{:016x}", std::hash<std::string>{}(logPath));
    // A lock this window already holds for the same name is kept. A lock for another name is
    // replaced only after the new lock is acquired.
    if (m_connectionLock && lockName == m_connectionLockName)
        return true;
    std::error_code error;
    const std::filesystem::path logFolder = std::filesystem::path(logPath).parent_path();
    // A failure to create the folder is not acted on here. If the lock there reports Unavailable,
    // the lock in the runtime folder is tried instead.
    std::filesystem::create_directories(logFolder, error);
    auto lock = std::make_unique<platform::SingleInstanceLock>(lockName, logFolder.string());
    platform::SingleInstanceLock::State state = lock->Acquire();
    if (state == platform::SingleInstanceLock::State::Unavailable) {
        lock = std::make_unique<platform::SingleInstanceLock>(lockName);
        state = lock->Acquire();
    }
    // A lock that cannot be had anywhere cannot tell: WorkHost starts as it did without one.
    if (state == platform::SingleInstanceLock::State::Busy)
        return false;
    // Being Unavailable in both places still reaches this line, so that lock is kept and the claim
    // succeeds.
    m_connectionLock = std::move(lock);
    m_connectionLockName = lockName;
    return true;
}

std::vector<std::string> CWorkHostDlg::RunWatchArguments(bool minimized) const
{
    std::vector<std::string> argv{m_services.programFolder + "/RunWatch", "/C=" + m_services.state.connectionName};
    if (!m_services.state.workspaceName.empty())
        argv.push_back("/W=" + m_services.state.workspaceName);
    if (minimized)
        argv.push_back("/Minimize");
    return argv;
}

bool CWorkHostDlg::StartRunWatch(bool minimized)
{
    if (m_services.programFolder.empty()) {
        m_services.log.ShowMessage("ERROR: Could not GetModuleFileName() for starting RunWatch", true);
        return false;
    }
    const std::vector<std::string> argv = RunWatchArguments(minimized);
    m_services.log.ShowMessage(platform::ChildProcess::CommandLine(argv), true);
    const platform::ChildProcess::StartResult started = platform::ChildProcess::Start(argv);
    if (!started.Started()) {
        m_services.log.ShowMessage("ERROR: Failed to launch RunWatch", true);
        return false;
    }
    // The child's id is kept; StopRunWatch and RestartRunWatch act only when it is positive.
    m_runWatch = started.id;
    return true;
}

void CWorkHostDlg::StopRunWatch()
{
    if (m_runWatch > 0)
        platform::ChildProcess::Stop(m_runWatch, std::chrono::milliseconds(500));
}

bool CWorkHostDlg::RestartRunWatch(int mode)
{
    // RestartRunWatch only restarts a RunWatch that was started here; otherwise it does nothing
    // and still returns true.
    if (m_runWatch <= 0)
        return true;
    Stamped("Restarting RunWatch", true);
    StopRunWatch();
    bool minimized = mode != 0;
    // Mode -1 takes RW_Minimized from the machine's key. A missing key or value leaves RunWatch
    // shown; 0 shows it and any other mode minimizes it.
    if (mode == -1) {
        minimized = false;
        if (platform::HKEY machine = FindMachineKey(m_services.state.connectionName)) {
            if (const auto value = platform::RegGetDword(machine, "", "RW_Minimized"))
                minimized = *value != 0;
            platform::RegCloseKey(machine);
        }
    }
    StartRunWatch(minimized);
    return true;
}

void CWorkHostDlg::SendStartRequest(const std::string& file)
{
    // The file name goes between two acknowledge bytes, after the request letters.
    m_services.services.PendantMessage(kAck + "SY" + file + kAck);
}

void CWorkHostDlg::OnHostResult(short result, const std::string& reason)
{
    // A result after the session ended, or after another service took the machine, must not start a job.
    if (!m_services.services.TakeDncValidation()) {
        Stamped(fmt::format("Validation result {} with no job waiting for it: dropped", result), false);
        return;
    }
    // A result of 0 accepts the job: the pendant is told and nothing is logged.
    if (result == 0) {
        m_services.services.PendantMessage(kAck + "SX" + kAck);
        return;
    }
    // The pendant shows the machine's reason only until a key is pressed: the log keeps it with the job.
    Stamped(fmt::format("The machine refused the job {} at its validation (result {}): {}",
                        m_services.profile.GetProfileString("", "LastFileSent"), result, hosttext::Printable(reason)),
            false);
    Send(fmt::format("\ncls\n msg {}\n", reason));
    Send("0 1 POS\n msg Press Any Key...\n");
    Send("99 99 getkey\n");
    m_services.control.WaitForKey(35, 0x7FFFFFFF);
    Send("\ncls\n");
    Send("msg Please Stand By...\n");
    // The pendant's final message is sent only after WaitForKey returns.
    m_services.services.PendantMessage(kAck + "E1" + kAck);
}

void CWorkHostDlg::OnMachineReset()
{
    // The control raises this when a lost link is back: whether the machine was reset meanwhile, only the host
    // stream tells (its reset bytes), and the stream parser says so when it sees them.
    Stamped(fmt::format("Connection established: {}", m_services.state.connectionName), true);
    SetTray(kOnlineIcon, ConnectionTip());
    // With -1, RunWatch restarts with its minimized state read from the machine's key.
    RestartRunWatch(-1);
    m_services.timer.Start(kTimerId, kTimerPeriodMs);
}

void CWorkHostDlg::OnLinkLost(const std::string& reason, bool transferCutOff)
{
    WorkHostState& state = m_services.state;
    ++state.linksLost;
    std::string entry = fmt::format("Connection to {} lost: {}", state.connectionName, reason);
    const std::string job = m_services.profile.GetProfileString("", "OrgLastFileSent");
    // A job under way makes the entry longer: one cut off mid-transfer is named as lost, and one
    // already on the machine is awaited. Without a job, the entry holds only the reason.
    if (!state.activeService.empty() && state.jobStartTime && transferCutOff)
        entry += fmt::format("\nJob {} of {} was cut off by the lost link", job, state.activeService);
    else if (!state.activeService.empty() && state.jobStartTime)
        entry += fmt::format("\nJob {} of {} had reached the machine: its end is awaited once the link is back",
                             job, state.activeService);
    Stamped(entry, true);
    SetTray(kOfflineIcon, fmt::format("WorkHost - Offline (Listening to {})", state.connectionName));
}

void CWorkHostDlg::OnSleepRequest()
{
    // Sleep is refused while a service is active, and a second request while asleep is ignored.
    if (m_services.state.activeService.empty() && !m_services.state.sleepModeActive)
        SetSleepMode(true);
}

void CWorkHostDlg::OnWakeupRequest()
{
    if (m_services.state.sleepModeActive)
        SetSleepMode(false);
}

bool CWorkHostDlg::BroadcastNamesUs(const char* valueName) const
{
    // A broadcast carries no connection name; the name is read from the user's settings and
    // compared without case, so only the named WorkHost reacts.
    const auto named = platform::RegGetString(platform::HKEY_CURRENT_USER, kSuiteSettingsKey, valueName);
    return named && EqualsNoCase(*named, m_services.state.connectionName);
}

void CWorkHostDlg::OnSleepBroadcast()
{
    if (BroadcastNamesUs("SleepConn"))
        OnSleepRequest();
}

void CWorkHostDlg::OnWakeupBroadcast()
{
    if (BroadcastNamesUs("WakeupConn"))
        OnWakeupRequest();
}

void CWorkHostDlg::SetSleepMode(bool sleep)
{
    CComtrell& control = m_services.control;
    const std::string& name = m_services.state.connectionName;
    if (sleep) {
        // Going to sleep runs in order: offline first, then the flag is set, the DNC session and
        // digitizing end, and the link is closed last.
        control.SetOnline(0);
        m_services.state.sleepModeActive = true;
        m_services.services.EndDncSession();
        m_services.services.FinishDigitize();
        if (control.IsConnected())
            control.Disconnect();
        SetTray(kOfflineIcon, "WorkHost - Sleep Mode Active");
        Stamped("WorkHost - Sleep Mode Active...", false);
        return;
    }
    Stamped("Attempting to go Online...", true);
    bool connected = false;
    try {
        connected = control.Connect(name);
    } catch (const ComtrellError& failure) {
        m_services.log.LogDispatchError(failure);
    }
    // A failed wakeup leaves sleepModeActive set, so a later wakeup request or menu command tries
    // again.
    if (!connected) {
        Stamped("WorkHost could not go Online", true);
        SetTray(kOfflineIcon, fmt::format("WorkHost - Offline (Listening to {})", name));
        return;
    }
    control.SetOnline(1);
    SetTray(kOnlineIcon, ConnectionTip());
    m_services.state.sleepModeActive = false;
    m_services.log.ShowMessage("Connection established", true, true);
    RestartRunWatch(-1);
    m_services.timer.Start(kTimerId, kTimerPeriodMs);
}

void CWorkHostDlg::OnTimer(unsigned id)
{
    if (id != kTimerId)
        return;
    if (m_services.log.AutoHide())
        m_services.log.Hide();
    m_services.timer.Stop(kTimerId);
}

long CWorkHostDlg::OnTrayNotification(unsigned id, TrayMouse mouse)
{
    // A double click opens the service window last chosen from the menu and returns 1; other
    // clicks go to the tray icon.
    if (mouse == TrayMouse::LeftDoubleClick) {
        OnCommand(m_services.profile.GetProfileInt("", "LastComponent", 0));
        return 1;
    }
    return m_services.tray.OnTrayNotification(id, mouse);
}

bool CWorkHostDlg::IsCommandEnabled(unsigned id) const
{
    switch (id) {
    case kCmdDnc:
    case kCmdFolderloop:
    case kCmdJobQueue:
    case kCmdDigitize:
    case kCmdJobHistory:
        // A service's command is enabled only while that service offers a window.
        return m_services.services.HasServiceWindow(id);
    case kCmdCreateShortcut:
        return createShortcut && !m_services.state.connectionName.empty();
    case kCmdProgramSettings:
        return programSettingsDialog != nullptr;
    default:
        return true;
    }
}

std::string CWorkHostDlg::GoOnlineText()
{
    // The "&" marks the menu's access key; the text shows the opposite of the current link state.
    return m_services.control.IsConnected() ? "Go &Offline" : "Go &Online";
}

void CWorkHostDlg::OnCommand(unsigned id)
{
    switch (id) {
    case kCmdDnc:
    case kCmdFolderloop:
    case kCmdJobQueue:
    case kCmdDigitize:
    case kCmdJobHistory:
        // Stored so that a double click on the icon reopens this window.
        m_services.profile.WriteProfileInt("", "LastComponent", id);
        m_services.services.ShowServiceWindow(id);
        break;
    case kCmdRunWatch:
        RestartRunWatch(0);
        break;
    case kCmdAbout:
        if (showAbout)
            showAbout();
        break;
    case kCmdShowSessionLog:
        m_services.log.SetAutoHide(false);
        m_services.log.Refresh();
        break;
    case kCmdCreateShortcut:
        if (createShortcut && !m_services.state.connectionName.empty())
            createShortcut();
        break;
    case kCmdGoOnline:
        if (m_services.pause)
            m_services.pause(std::chrono::milliseconds(100));
        // Connected means going to sleep, disconnected means waking up, so the one command toggles
        // the state.
        SetSleepMode(m_services.control.IsConnected());
        break;
    case kCmdProgramSettings:
        if (programSettingsDialog)
            ProgramSettings(*programSettingsDialog);
        break;
    case kCmdExit:
        OnExit();
        break;
    default:
        break;
    }
}

bool CWorkHostDlg::OnExit()
{
    // Any answer but Yes leaves everything running and returns false.
    if (m_services.prompt.MessageBox(kExitQuestion, "WorkHost", platform::MB_YESNO) != platform::IDYES)
        return false;
    m_services.services.EndDncSession();
    m_services.services.ShutdownFolderloop();
    m_services.services.ShutdownJobQueue();
    // The icon goes first; the job history then closes, writing or keeping its waiting rows,
    // before the link is closed.
    m_services.tray.SetIcon(TrayIconHandle{0}, std::nullopt);
    CloseJobHistory();
    CComtrell& control = m_services.control;
    try {
        if (control.IsConnected()) {
            if (m_controllerMode == 2)
                Send("\nCNC\n");
            else if (m_controllerMode == 3)
                Send("\nHPGL\n");
            control.Disconnect();
        }
    } catch (const ComtrellError& failure) {
        m_services.log.LogDispatchError(failure);
    }
    m_services.preparer.DeleteConvertedFiles();
    m_services.timer.Stop(kTimerId);
    // The closing entry is followed by a line of 116 dashes.
    Stamped("Shut down complete.\n" + std::string(116, '-'), false);
    m_services.quit();
    return true;
}

void CWorkHostDlg::OnEndSession()
{
    // Shuts down without asking, and unlike OnExit it sends no controller-mode command, deletes no
    // converted files and does not quit.
    m_services.services.EndDncSession();
    m_services.services.ShutdownFolderloop();
    m_services.services.ShutdownJobQueue();
    m_services.tray.SetIcon(TrayIconHandle{0}, std::nullopt);
    CloseJobHistory();
    try {
        if (m_services.control.IsConnected())
            m_services.control.Disconnect();
    } catch (const ComtrellError& failure) {
        m_services.log.LogDispatchError(failure);
    }
}

void CWorkHostDlg::ProgramSettings(IProgramSettingsDialog& dialog)
{
    platform::HKEY key = nullptr;
    // Opens the key or creates it; the key is closed at the end whatever the dialog's outcome.
    if (platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, kSuiteSettingsKey, &key) != platform::ERROR_SUCCESS) {
        m_services.prompt.MessageBox("ERROR: Could not access registry", "WorkHost", platform::MB_OK);
        return;
    }
    auto readString = [&](const char* name) {
        return platform::RegGetString(key, "", name).value_or(std::string());
    };
    CAppProfile& profile = m_services.profile;
    ProgramSettingsValues values;
    values.hpglExtension = readString("HPGLExtension");
    values.cncExtension = readString("CNCExtension");
    values.tarvoExtension = readString("TarvoExtension");
    values.binaryExtension = readString("BinaryExtension");
    values.database = profile.GetProfileString("", "Database");
    values.projectFile = profile.GetProfileString("", "ProjectFile");
    values.autoDbiPath = profile.GetProfileString("", "AutoDBIPath");
    values.showRunWatch = profile.GetProfileInt("", "ShowRunWatch", 0);
    values.showVqWithFileInfo = profile.GetProfileInt("", "ShowVQWithFileInfo", 0);
    // Capture files are shown only for captures that are on: bit 1 for input, bit 2 for output.
    const short captureState = m_services.control.GetCaptureState();
    if (captureState & 1)
        values.captureInputFile = profile.GetProfileString("Settings", "CaptureInputFile");
    if (captureState & 2)
        values.captureOutputFile = profile.GetProfileString("Settings", "CaptureOutputFile");

    if (dialog.Run(values)) {
        platform::RegSetString(key, "", "HPGLExtension", values.hpglExtension);
        platform::RegSetString(key, "", "CNCExtension", values.cncExtension);
        platform::RegSetString(key, "", "TarvoExtension", values.tarvoExtension);
        platform::RegSetString(key, "", "BinaryExtension", values.binaryExtension);
        m_services.fileTypes.Load(ProjectFilePath(values.projectFile));
        profile.WriteProfileString("", "Database", values.database);
        profile.WriteProfileString("", "ProjectFile", values.projectFile);
        profile.WriteProfileString("", "AutoDBIPath", values.autoDbiPath);
        profile.WriteProfileInt("", "ShowRunWatch", values.showRunWatch);
        profile.WriteProfileInt("", "ShowVQWithFileInfo", values.showVqWithFileInfo);
        // Closing first is needed because OpenJobHistory does nothing while a database is open;
        // this way a changed Database setting takes effect.
        CloseJobHistory();
        OpenJobHistory();
        CComtrell& control = m_services.control;
        control.SetProjectFile(values.projectFile);
        // Each capture is switched off first and then set only when a file is named, so an empty
        // field leaves that capture off.
        control.SetInputCapture("");
        if (!values.captureInputFile.empty())
            control.SetInputCapture(values.captureInputFile);
        control.SetOutputCapture("");
        if (!values.captureOutputFile.empty())
            control.SetOutputCapture(values.captureOutputFile);
    }
    platform::RegCloseKey(key);
}

std::string CWorkHostDlg::JobHistoryPath(const std::string& setting)
{
    // "jobs" becomes "jobs.db", while "Jobs.MDB" is kept as it is.
    if (EndsWith(setting, ".db") || EndsWith(setting, ".mdb"))
        return setting;
    return setting + ".db";
}

void CWorkHostDlg::OpenJobHistory()
{
    const std::string setting = m_services.profile.GetProfileString("", "Database");
    if (m_jobHistory.IsOpen() || setting.empty())
        return;
    const CJobHistoryDatabase::OpenResult result =
        m_jobHistory.Open(JobHistoryPath(setting), CJobHistoryDatabase::Creator::JobHost,
                          m_services.jobHistoryBusyWait);
    const std::string backlog = CJobHistoryBacklog::FileFor(JobHistoryPath(setting));
    std::string backlogError;
    // The backlog file waits longer than the database itself: with a 5-second busy wait it waits
    // 11 seconds.
    m_jobBacklog.SetLockPatience(2 * m_services.jobHistoryBusyWait + std::chrono::seconds(1));
    const bool backlogRead = m_jobBacklog.Attach(
        backlog, CJobHistoryBacklog::FallbackFileFor(JobHistoryPath(setting), SuiteDataFolder()), backlogError);
    // Only a busy database is waited for; any other failure switches off job rows until the next
    // open.
    m_jobHistoryWaits = !result.opened && result.busy;
    if (m_jobHistoryWaits) {
        // Another program (another WorkHost's repair, a report) holds it for now: the rows of this session wait for
        // it, and every row and the stop try it again.
        Stamped(fmt::format("Log File Open Error: \n{}\n\nThe rows of finished jobs are kept in {} and written once "
                            "the database can be opened.",
                            result.error, backlog),
                true);
        LogJobHistoryBacklog("JobHistory Error: rows kept earlier wait for the database");
        return;
    }
    if (!result.opened) {
        Stamped(fmt::format("Log File Open Error: \n{}\n\nLogging of job files will be disabled.", result.error), true);
        // Rows kept earlier wait for a database that opens: the log names them meanwhile.
        LogJobHistoryBacklog("JobHistory Error: rows kept earlier cannot be written while the database cannot be "
                             "opened");
        return;
    }
    // Services receive the connection only once the database is open.
    m_services.services.SetJobHistoryDatabase(m_jobHistory.Connection());
    if (!backlogRead)
        Stamped(fmt::format("JobHistory Error: the rows kept for {} could not be read ({}); the file is left as it "
                            "is",
                            JobHistoryPath(setting), backlogError),
                true);
    std::string failure;
    // Waiting rows are written right after opening, before any new row, so their order is kept.
    if (!WriteJobHistoryBacklog(failure))
        LogJobHistoryBacklog(fmt::format("JobHistory Error: rows kept earlier could not be written yet ({})", failure));
    if (result.machineTimeAdded)
        m_services.prompt.MessageBox(
            "Old format JobHistory Database has been modified to reflect new structure (MachineTime field added)",
            "WorkHost", platform::MB_OK);
}

bool CWorkHostDlg::RetryJobHistory(std::string& failure)
{
    if (m_jobHistory.IsOpen())
        return true;
    // Only a database that was busy is tried again; one that failed for another reason stays
    // closed.
    if (!m_jobHistoryWaits)
        return false;
    const std::string path = JobHistoryPath(m_services.profile.GetProfileString("", "Database"));
    const CJobHistoryDatabase::OpenResult result =
        m_jobHistory.Open(path, CJobHistoryDatabase::Creator::JobHost, m_services.jobHistoryBusyWait);
    if (!result.opened) {
        failure = result.error;
        return false;
    }
    m_jobHistoryWaits = false;
    m_services.services.SetJobHistoryDatabase(m_jobHistory.Connection());
    Stamped(fmt::format("JobHistory: the database {} can be opened now", path), false);
    return true;
}

void CWorkHostDlg::CloseJobHistory()
{
    // Every stop tries the rows still waiting once more (a database locked since the start among them), and keeps
    // those the database still refuses in a file for the next start.
    std::string failure;
    const bool open = RetryJobHistory(failure);
    // If the database did not open, the waiting flag is cleared. If it was not set, there are no
    // rows to keep and nothing to close.
    if (!open && !std::exchange(m_jobHistoryWaits, false))
        return;
    if (!open || !WriteJobHistoryBacklog(failure))
        KeepRowsAtStop(failure);
    if (open) {
        m_services.services.SetJobHistoryDatabase(nullptr);
        m_jobHistory.Close();
    }
    m_jobBacklog.Detach();
    // Dropping the row id means a machine time reported after a reopen cannot land on a row from
    // before it.
    m_lastJobRow.reset();
    m_lastRowKept = false;
}

void CWorkHostDlg::KeepRowsAtStop(const std::string& failure)
{
    std::string kept;
    // If even the file cannot be saved, the rows are listed in the log as lost.
    if (m_jobBacklog.Save(kept))
        LogJobHistoryBacklog(fmt::format("JobHistory Error: rows could not be written before this stop ({}); they "
                                         "are written at the next start",
                                         failure));
    else
        Stamped(fmt::format("JobHistory Error: {} row(s) could not be written before this stop ({}) nor kept in a "
                            "file ({}); they are lost:\n{}",
                            m_jobBacklog.Rows().size(), failure, kept, m_jobBacklog.Describe()),
                true);
}

namespace {

constexpr const char* kJobUnderWaySection = "JobUnderWay";

std::string LowerName(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

}  // namespace

// The note: "job", the service, when the job was sent (seconds since the epoch), the job's JobHistory name, as
// tab-separated fields.
void CWorkHostDlg::NoteJobUnderWay(bool handed)
{
    // The key uses the same lowercasing as ClaimConnection; with no connection name, nothing is
    // noted.
    const std::string key = LowerName(m_services.state.connectionName);
    if (key.empty())
        return;
    // When no job is handed, the note stays empty and writing it clears the note.
    std::string note;
    if (handed) {
        const WorkHostState& state = m_services.state;
        const std::string service = state.activeService.empty() ? "WorkHost" : state.activeService;
        // The name the service gave the job it took; a service that gave none sent the last file chosen.
        const std::string name =
            state.jobName.empty() ? m_services.profile.GetProfileString("", "OrgLastFileSent") : state.jobName;
        note = fmt::format("job\t{}\t{}\t{}", storedfields::Escape(service),
                           static_cast<long long>(state.jobStartTime.value_or(m_services.now())),
                           storedfields::Escape(name));
    }
    m_services.profile.WriteProfileString(kJobUnderWaySection, key, note);
}

void CWorkHostDlg::ReportJobLostAtLastEnd()
{
    const std::string key = LowerName(m_services.state.connectionName);
    if (key.empty())
        return;
    const std::string note = m_services.profile.GetProfileString(kJobUnderWaySection, key);
    if (note.empty())
        return;
    // The note is cleared before it is read, so a bad note is reported only once.
    m_services.profile.WriteProfileString(kJobUnderWaySection, key, "");
    std::vector<std::string_view> fields = storedfields::Split(note);
    const bool noted = fields.size() == 4 && fields[0] == "job";
    // Padding to four fields makes indexing safe on a short note; noted is already false for such
    // a note.
    fields.resize(4);
    const std::optional<std::string> service = storedfields::Unescape(fields[1]);
    const std::optional<long long> sent = storedfields::Integer(fields[2], 0, 253402300799);
    const std::optional<std::string> name = storedfields::Unescape(fields[3]);
    // A note that cannot be read is logged, but no row is added for it.
    if (!noted || !service || !sent || !name) {
        Stamped(fmt::format("WorkHost ended while job {} was under way: its end was not recorded in JobHistory",
                            hosttext::Printable(note)),
                true);
        return;
    }
    // The machine's end of it will never be heard: the job gets its row now, as one given up, so that a run of
    // it after this start is a row of its own.
    Stamped(fmt::format("WorkHost ended while job {} of {} was under way (sent {}): its end was not reported; its "
                        "JobHistory row records it as given up",
                        *name, *service, CJobHistoryDatabase::FormatLocalTime(static_cast<std::time_t>(*sent))),
            true);
    AddRow(CJobHistoryDatabase::kGivenUpCode, *name, static_cast<std::time_t>(*sent));
}

void CWorkHostDlg::ReportConversionLoss(char code, const std::string& jobName)
{
    const WorkHostState::ConversionLoss& loss = m_services.state.conversionLoss;
    // Only a loss recorded for this same job is reported.
    if (loss.lost.empty() || loss.job != jobName)
        return;
    Stamped(fmt::format("Job {} ended ({}); its conversion lost:\n{}", jobName, CJobHistoryDatabase::StatusText(code),
                        loss.lost),
            true);
}

void CWorkHostDlg::AddJobHistory(char code, const std::string& jobName)
{
    ReportConversionLoss(code, jobName);
    NoteJobUnderWay(false);
    m_services.state.jobName.clear();
    // The start time is taken and cleared in one step, so the next job does not inherit it.
    AddRow(code, jobName, std::exchange(m_services.state.jobStartTime, std::nullopt));
}

void CWorkHostDlg::SettleGivenUpJob(char code, const std::string& jobName, std::time_t start)
{
    std::string failure;
    if (RetryJobHistory(failure) && WriteJobHistoryBacklog(failure)) {
        try {
            if (m_jobHistory.Recode(jobName, start, CJobHistoryDatabase::kGivenUpCode, code))
                return;
        } catch (const platform::SqliteError& error) {
            failure = error.what();
        }
    }
    // The row may wait for the database itself.
    std::string kept;
    if (m_jobBacklog.Recode(jobName, start, CJobHistoryDatabase::kGivenUpCode, code, kept))
        return;
    AddRow(code, jobName, start);
}

void CWorkHostDlg::LogJobHistoryBacklog(const std::string& what)
{
    if (m_jobBacklog.Empty())
        return;
    Stamped(fmt::format("{}: {} row(s) wait in {}:\n{}", what, m_jobBacklog.Rows().size(), m_jobBacklog.File(),
                        m_jobBacklog.Describe()),
            true);
}

void CWorkHostDlg::AddRow(char code, const std::string& jobName, std::optional<std::time_t> start)
{
    std::string failure;
    const bool open = RetryJobHistory(failure);
    // A database that is neither open nor waiting takes no rows, and none are kept.
    if (!open && !m_jobHistoryWaits)
        return;
    // A skipped job never ran, and the word on a job given up is no run: the machine time that follows belongs to
    // the job before it.
    const bool takesMachineTime = code != CJobHistoryDatabase::kFileMissingCode &&
                                  code != CJobHistoryDatabase::kGivenUpRunAgainCode &&
                                  code != CJobHistoryDatabase::kGivenUpFinishedCode;
    // A row that takes machine time drops the previous row's id, so the time reported next goes to
    // this row.
    if (takesMachineTime) {
        m_lastJobRow.reset();
        m_lastRowKept = false;
    }
    // A step of the system's clock while the job ran (a time server's correction) moves neither its duration nor its
    // stop before its start.
    CJobHistoryBacklog::Row row{jobName, start, m_services.state.JobStopTime(start, m_services.now()), code,
                                std::nullopt};
    // Waiting rows go first, so that a new row never comes before older ones.
    if (open && WriteJobHistoryBacklog(failure)) {
        try {
            const std::int64_t id = m_jobHistory.AddJob(row.jobName, row.start, row.stop, row.code);
            if (takesMachineTime)
                m_lastJobRow = id;
            return;
        } catch (const platform::SqliteError& error) {
            failure = error.what();
        }
    }
    // The job's end goes on (its session ends, the pendant is released): the row waits for the database.
    std::string kept;
    const bool inFile = m_jobBacklog.Add(row, kept);
    // UpdateMachineTime then sets the time on the backlog's last row; rows that take no machine
    // time leave this flag false.
    m_lastRowKept = takesMachineTime;
    Stamped(fmt::format("JobHistory Error: the row of job {} ({}) could not be written: {}\n{}", jobName,
                        CJobHistoryDatabase::StatusText(code), failure,
                        inFile ? fmt::format("It is kept in {} and written once the database takes rows again.",
                                             m_jobBacklog.File())
                               : fmt::format("It could not be kept in a file ({}); it is held in memory, tried again "
                                             "with every row and at WorkHost's stop, and named in this log until "
                                             "it is written.",
                                             kept)),
            true);
}

bool CWorkHostDlg::WriteJobHistoryBacklog(std::string& failure)
{
    try {
        // Also the rows another WorkHost on this database kept: whoever can write them first does.
        const std::size_t written = m_jobBacklog.WriteInto(m_jobHistory);
        if (written != 0)
            Stamped(fmt::format("JobHistory: {} row(s) kept while the database could not take them are written now",
                                written),
                    false);
        return true;
    } catch (const platform::SqliteError& error) {
        failure = error.what();
        return false;
    }
}

void CWorkHostDlg::UpdateMachineTime(const std::string& tableText)
{
    const auto refused = [this](const std::string& text) { Stamped(text, true); };
    CVarTable table;
    // A table that cannot be parsed is logged with its result code.
    if (const int parsed = table.Parse(tableText.c_str()); parsed != CVarTable::kOk) {
        refused(fmt::format("The machine's job time table could not be read (code {}): no machine time was "
                            "recorded.", parsed));
        return;
    }
    // The job time must lie between 0 and kMaxMachineTimeSeconds; when no value comes back, no
    // time is recorded.
    const auto seconds = ReadMachineDouble(table, "JOB_TIME", 0.0, kMaxMachineTimeSeconds, refused);
    if (!seconds)
        return;
    if (m_lastRowKept) {
        // The row itself waits for the database: the time goes with it.
        std::string kept;
        if (!m_jobBacklog.SetLastMachineTime(*seconds, kept) && !kept.empty())
            Stamped(fmt::format("JobHistory Error: the machine time of {} could not be kept in {} ({})",
                                m_jobBacklog.Rows().back().jobName, m_jobBacklog.File(), kept),
                    true);
        return;
    }
    // Without a row id or an open database, the time is dropped without a log entry.
    if (!m_lastJobRow || !m_jobHistory.IsOpen())
        return;
    try {
        m_jobHistory.SetMachineTime(*m_lastJobRow, *seconds);
    } catch (const platform::SqliteError& error) {
        Stamped(fmt::format("JobHistory Error: the machine time {} of the last job could not be written: {}",
                            CJobHistoryDatabase::FormatDuration(static_cast<std::int64_t>(*seconds)), error.what()),
                true);
    }
}

std::optional<CJobHistoryDatabase::LastRun> CWorkHostDlg::LookupLastRun(const std::string& jobName)
{
    return m_jobHistory.LookupLastRun(jobName);
}

void CWorkHostDlg::Guarded(const std::function<void()>& handler)
{
    // Control and SQLite errors from the handler are logged and go no further; any other exception
    // passes through.
    try {
        handler();
    } catch (const ComtrellError& failure) {
        m_services.log.LogDispatchError(failure);
    } catch (const platform::SqliteError& failure) {
        Stamped(fmt::format("JobHistory Error: {}", failure.what()), true);
    }
}
