#pragma once
// WorkHost's application: start-up (raster library, command line, registry tree, file types, session log,
// the hidden main window with the control, connect), the icon's menu and the control's events on the wx
// loop, and the orderly exit. SIGTERM and SIGHUP end the session as the desktop's end of session does.

#include "CAppProfile.h"
#include "CComtrell.h"
#include "CDigitizeService.h"
#include "CDncService.h"
#include "CErrorLog.h"
#include "CFolderloopService.h"
#include "CHostStreamParser.h"
#include "CHostWindowServices.h"
#include "CJobFileTypes.h"
#include "CJobPreparer.h"
#include "CPreviewLauncher.h"
#include "CSessionLog.h"
#include "CTrayIcon.h"
#include "CWorkHostBroadcasts.h"
#include "CWorkHostDlg.h"
#include "ComtrellControl.h"
#include "ConverterFunctions.h"
#include "IComtrellEvents.h"
#include "WorkHostState.h"
#include "WxCloseAfterDialogs.h"
#include "WxFolderDialog.h"
#include "WxHostTimer.h"
#include "WxMessagePoster.h"
#include "WxMessagePump.h"
#include "WxModalDialogs.h"
#include "WxPrompt.h"
#include "WxTrayIcons.h"
#include "WxTrayShell.h"
#include "WxFileChooser.h"

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <string>

class CDncDlg;
class CDigitizeDlg;
class CFolderloopDlg;
class CJobHistoryDlg;
class CJobQueueDlg;
class CSessionLogDlg;
class WxProgramSettingsDialog;

class CWorkHostApp final : public wxApp,
                           public IComtrellEvents,
                           public ITrayNotificationWindow,
                           public IHostTimer,
                           public platform::IPostedMessageHandler {
public:
    CWorkHostApp();
    ~CWorkHostApp() override;

    bool OnInit() override;
    int OnExit() override;

    CWorkHostDlg* HostWindow() const { return m_dlg.get(); }
    CDncService* DncService() const { return m_dnc.get(); }
    CDncDlg* DncWindow() const { return m_dncDlg; }
    CFolderloopService* FolderloopService() const { return m_folderloop.get(); }
    CDigitizeService* DigitizeService() const { return m_digitize.get(); }
    CFolderloopDlg* FolderloopWindow() const { return m_folderloopDlg; }
    CDigitizeDlg* DigitizeWindow() const { return m_digitizeDlg; }
    CSessionLogDlg* SessionLogWindow() const { return m_sessionLogDlg; }
    const CJobFileTypes* FileTypes() const { return m_fileTypes.get(); }
    CJobQueueDlg* JobQueueWindow() const { return m_jobQueueDlg; }
    CJobHistoryDlg* JobHistoryWindow() const { return m_jobHistoryDlg; }
    wxFrame* StatusWindow() const { return m_shell ? m_shell->StatusWindow() : nullptr; }
    // The icon's menu as it opens now (texts and enabling brought up to date).
    std::unique_ptr<wxMenu> BuildMenu();
    // Runs a menu command as the menu would.
    void RunCommand(unsigned id);
    // Before OnInit, for tests: a shorter post-connect timer, and a prompt that answers from a script.
    void SetTimerPeriodForTests(unsigned ms) { m_timerPeriodOverride = ms; }
    void SetPromptForTests(platform::IPrompt* prompt) { m_promptOverride = prompt; }
    // Before OnInit, for tests: the file and folder choices of the settings dialogs, and the project editor.
    void SetChoicesForTests(IFileChooser* files, IFolderDialog* folders,
                            std::function<void(const std::string&)> editProjectFile);
    // The main window asked WorkHost to end.
    bool QuitRequested() const { return m_quitRequested; }
    void ShowAbout();
    void CreateShortcut();

    // IComtrellEvents: on the wx loop.
    void DataReceived(short flags, long count) override;
    void MachineReset() override;
    void LinkLost(const std::string& reason, bool transferCutOff) override;
    void HostResult(short result, const std::string& reason) override;
    void SleepRequest() override;
    void WakeupRequest() override;

    void BringToForeground() override;
    void TrackPopupMenu(unsigned menuId) override;

    void Start(unsigned id, unsigned periodMs) override;
    void Stop(unsigned id) override;

    void OnPostedMessage(const platform::PostedMessage& message) override;

private:
    void EndOnSignal();
    // The end a stop signal asks for: a modal dialog that runs is cancelled first, and the end waits until its
    // loop has returned, so that the session never ends under a dialog that still runs.
    void EndAfterSignal();
    void CreateDncService(const std::function<void(std::chrono::milliseconds)>& pause);
    void SetUpSettingsDialogs();
    void CreateFolderloopAndDigitize(const std::function<void(std::chrono::milliseconds)>& pause);
    void DestroyFolderloopAndDigitize();
    void CreateJobQueueWindows(const std::function<void(std::chrono::milliseconds)>& pause);
    void DestroyJobQueueWindows();

    WorkHostState m_state;
    ConverterFunctions m_converters;
    std::unique_ptr<CAppProfile> m_profile;
    std::unique_ptr<CJobFileTypes> m_fileTypes;
    std::unique_ptr<CErrorLog> m_errorLog;
    std::unique_ptr<CSessionLog> m_sessionLog;
    CSessionLogDlg* m_sessionLogDlg = nullptr;   // owned by wx
    CJobQueueDlg* m_jobQueueDlg = nullptr;       // owned by wx
    CJobHistoryDlg* m_jobHistoryDlg = nullptr;   // owned by wx
    platform::WxMessagePoster m_poster;
    platform::WxMessagePump m_pump;
    platform::WxPrompt m_prompt;
    platform::PostTargetId m_target = platform::kNoPostTarget;
    std::unique_ptr<ComtrellControl> m_control;
    std::unique_ptr<CComtrell> m_comtrell;
    std::unique_ptr<CHostStreamParser> m_parser;
    WxTrayIcons m_icons;
    std::unique_ptr<WxTrayShell> m_shell;
    // A close asked for on the status window while a box is up reaches it once the box is answered.
    std::unique_ptr<platform::WxCloseAfterDialogs> m_closeAfterDialogs;
    std::unique_ptr<CTrayIcon> m_tray;
    std::unique_ptr<CJobPreparer> m_preparer;
    CHostWindowServices m_services;
    std::unique_ptr<CWorkHostDlg> m_dlg;
    std::unique_ptr<CPreviewLauncher> m_previewLauncher;
    std::unique_ptr<CDncService> m_dnc;
    WxFolderDialog m_folderDialog;
    CDncDlg* m_dncDlg = nullptr;   // owned by wx
    std::unique_ptr<WxHostTimer> m_serviceTimer;   // Folderloop's polling timer
    std::unique_ptr<CFolderloopService> m_folderloop;
    std::unique_ptr<CDigitizeService> m_digitize;
    CFolderloopDlg* m_folderloopDlg = nullptr;   // owned by wx
    CDigitizeDlg* m_digitizeDlg = nullptr;       // owned by wx
    std::unique_ptr<CWorkHostBroadcasts> m_broadcasts;
    wxFrame* m_hidden = nullptr;   // the hidden main window, owned by wx
    wxTimer m_timer;
    unsigned m_timerPeriodOverride = 0;
    platform::IPrompt* m_promptOverride = nullptr;
    WxFileChooser m_fileChooser;
    IFileChooser* m_files = &m_fileChooser;
    IFolderDialog* m_folders = &m_folderDialog;
    std::function<void(const std::string&)> m_editProjectFile;
    std::unique_ptr<WxProgramSettingsDialog> m_settingsDialog;
    bool m_quitRequested = false;
    bool m_ending = false;
    platform::WxModalDialogs m_modalDialogs;
    wxTimer m_endRetry;   // a signal's end waiting for a modal dialog's loop to return
};

wxDECLARE_APP(CWorkHostApp);
