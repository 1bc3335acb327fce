#pragma once
// WorkHost's main window without its widgets: connects to the machine, handles the control's events, keeps
// the machine online or asleep, starts and restarts RunWatch, owns the JobHistory database, and carries
// out the commands of the icon's menu. The GUI forwards events, commands and timer ticks here on its one
// thread; tests drive it with fakes.

#include "CAppProfile.h"
#include "CComtrell.h"
#include "CJobFileTypes.h"
#include "CJobHistoryBacklog.h"
#include "CJobHistoryDatabase.h"
#include "CJobPreparer.h"
#include "CSessionLog.h"
#include "CTrayIcon.h"
#include "IHostTimer.h"
#include "IHostWindowServices.h"
#include "IMachineTimeSink.h"
#include "IPrompt.h"
#include "WorkHostState.h"

#include <sys/types.h>

#include <memory>

#include <chrono>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class SingleInstanceLock;
}

class CWorkHostDlg : public IMachineTimeSink {
public:
    static constexpr unsigned kTimerId = 0x694;
    static constexpr unsigned kTimerPeriodMs = 5000;
    static constexpr unsigned kTrayId = 145;
    static constexpr unsigned kTrayMessage = 0x464;
    static constexpr unsigned kOnlineIcon = 128;
    static constexpr unsigned kOfflineIcon = 129;

    enum Command : unsigned {
        kCmdDnc = 1066,
        kCmdFolderloop = 1068,
        kCmdJobQueue = 1070,
        kCmdDigitize = 1072,
        kCmdJobHistory = 1079,
        kCmdRunWatch = 1080,
        kCmdAbout = 1076,
        kCmdShowSessionLog = 1087,
        kCmdProgramSettings = 1074,
        kCmdCreateShortcut = 1077,
        kCmdGoOnline = 1086,
        kCmdExit = 1073,
    };

    static constexpr const char* kExitQuestion =
        "WARNING: If you continue you will shutdown WorkHost.  Doing so will disable all WorkHost functions to "
        "machine tools connected to this computer.  \n\nAre you sure you wish to shutdown?";

    struct Services {
        CComtrell& control;
        CAppProfile& profile;
        CJobFileTypes& fileTypes;
        CSessionLog& log;
        CTrayIcon& tray;
        const ITrayResources& resources;
        WorkHostState& state;
        CJobPreparer& preparer;
        IHostWindowServices& services;
        IHostTimer& timer;
        platform::IPrompt& prompt;
        std::function<void(std::chrono::milliseconds)> pause;
        std::function<void()> quit;
        // Where RunWatch lies (WorkHost's own folder).
        std::string programFolder;
        std::function<std::time_t()> now;
        // How long a JobHistory write waits for another program's lock.
        std::chrono::milliseconds jobHistoryBusyWait = CJobHistoryDatabase::kBusyWait;
    };

    explicit CWorkHostDlg(Services services);
    ~CWorkHostDlg() override;
    CWorkHostDlg(const CWorkHostDlg&) = delete;
    CWorkHostDlg& operator=(const CWorkHostDlg&) = delete;

    void OnInitDialog(ITrayNotificationWindow* trayWindow);

    bool Connect(std::string name);
    void SetSleepMode(bool sleep);
    bool StartRunWatch(bool minimized);
    bool RestartRunWatch(int mode);
    void StopRunWatch();
    void SendStartRequest(const std::string& file);

    // The control's events.
    void OnHostResult(short result, const std::string& reason);
    void OnMachineReset();
    // The control lost the link: the session log says so (and names the job it cut off), the tray shows
    // offline until the control is back (MachineReset).
    void OnLinkLost(const std::string& reason, bool transferCutOff);
    void OnSleepRequest();
    void OnWakeupRequest();
    // The two broadcasts: act only when SleepConn / WakeupConn names this connection.
    void OnSleepBroadcast();
    void OnWakeupBroadcast();

    void OnTimer(unsigned id);
    long OnTrayNotification(unsigned id, TrayMouse mouse);
    void OnCommand(unsigned id);
    bool IsCommandEnabled(unsigned id) const;
    std::string GoOnlineText();

    // Exit: asks first; true when WorkHost is ending.
    bool OnExit();
    // End of the desktop session (or a stop signal): the exit steps without the question.
    void OnEndSession();
    void ProgramSettings(IProgramSettingsDialog& dialog);
    // Set by the GUI once they exist: the About box, Create Shortcut, the Program Settings dialog. Until then
    // their menu items stay disabled.
    std::function<void()> showAbout;
    std::function<void()> createShortcut;
    IProgramSettingsDialog* programSettingsDialog = nullptr;

    // JobHistory.
    void OpenJobHistory();
    void CloseJobHistory();
    // The row of the job `jobName` (as the service that sent it chose it) that ended with `code`. A row the
    // database refuses is kept and written later (CJobHistoryBacklog); it never holds up the job's end.
    void AddJobHistory(char code, const std::string& jobName);
    const CJobHistoryBacklog& JobHistoryBacklog() const { return m_jobBacklog; }
    // The "Given Up" row of the job `jobName` sent at `start` now says what became of it (`code`: run again, or
    // finished); a row of its own says so when that row is not in the database.
    void SettleGivenUpJob(char code, const std::string& jobName, std::time_t start);
    // A job handed to the machine is noted in the store until its row is written, so that a WorkHost that was
    // killed meanwhile says at its next start which job's end went unrecorded.
    void NoteJobUnderWay(bool handed);
    void ReportJobLostAtLastEnd();
    // The longest machine time a row takes: 999:59:59. A time beyond it, or none the table can give, is
    // refused in the session log and leaves the row as it is.
    static constexpr double kMaxMachineTimeSeconds = 999 * 3600.0 + 3599.0;
    void UpdateMachineTime(const std::string& tableText) override;
    std::optional<CJobHistoryDatabase::LastRun> LookupLastRun(const std::string& jobName);
    CJobHistoryDatabase& JobHistory() { return m_jobHistory; }
    // The database file of a setting: ".db" appended unless it ends ".db" or ".mdb".
    static std::string JobHistoryPath(const std::string& setting);

    // Runs a handler; a control or database failure nobody caught is logged at this edge.
    void Guarded(const std::function<void()>& handler);

    short ControllerMode() const { return m_controllerMode; }
    pid_t RunWatchId() const { return m_runWatch; }
    // The RunWatch command as its arguments (program first).
    std::vector<std::string> RunWatchArguments(bool minimized) const;

private:
    void SetTray(unsigned icon, const std::string& tip);
    void Send(const std::string& text);
    void Stamped(const std::string& text, bool refresh) { m_services.log.LogEntry(text, refresh, true); }
    std::string ConnectionTip() const;
    bool BroadcastNamesUs(const char* valueName) const;
    // Takes the connection for this WorkHost; false when another WorkHost runs on it (same session log).
    bool ClaimConnection(const std::string& name);
    // Keeps the rows still waiting in their file at a stop, or names them as lost when no file takes them.
    void KeepRowsAtStop(const std::string& failure);
    // Opens the database again when it was locked at its opening; true when it is open.
    bool RetryJobHistory(std::string& failure);
    // Writes the rows kept earlier; false with the database's reason when it still refuses them.
    bool WriteJobHistoryBacklog(std::string& failure);
    // The job that ended lost part of itself in its conversion: the session log names it and what was lost.
    void ReportConversionLoss(char code, const std::string& jobName);
    // The row of a job that ended now; `start` when it was sent.
    void AddRow(char code, const std::string& jobName, std::optional<std::time_t> start);
    // A stamped error entry, `what` followed by every row still waiting (one a line) and where it is kept;
    // nothing when none waits.
    void LogJobHistoryBacklog(const std::string& what);

    Services m_services;
    CJobHistoryDatabase m_jobHistory;
    CJobHistoryBacklog m_jobBacklog;
    // The database was locked by another program when it was to be opened: rows wait in the backlog for it.
    bool m_jobHistoryWaits = false;
    std::optional<std::int64_t> m_lastJobRow;
    // The last job's row waits in the backlog: its machine time goes there.
    bool m_lastRowKept = false;
    short m_controllerMode = -1;
    pid_t m_runWatch = 0;
    std::unique_ptr<platform::SingleInstanceLock> m_connectionLock;
    std::string m_connectionLockName;
};
