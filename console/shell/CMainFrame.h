#pragma once
// PanelDeck's main window: the menus, the "Standard", "Controls" and "Alignment" bars (wxAUI panes,
// their layout kept in the profile as the bar state), the status bar, the notices the comms threads
// and the job side post (WM_CCP_TRANSACTION, WM_CCP_CONNECTION, WM_JOB_ABORTED, WM_JOB_FINISHED), Load
// Configuration, and closing with its checks.
//
// Commands go the frame's standard way first (active child, frame, application); what nothing
// handled goes on to the panel manager. Panel controls' presses and command-UI questions take the same
// road as events of their own (ControlNotifyEvent, ControlUpdateUIEvent).

#include "IControlCommandRouter.h"
#include "IPanelManager.h"
#include "NPanelDocTemplate.h"
#include "PStatusLine.h"
#include "IPostedMessageHandler.h"
#include "WxMessagePoster.h"
#include "WxLostControllerBoxes.h"
#include "WxPlacedWindow.h"
#include "WxUserDialogs.h"

#include <wx/aui/aui.h>
#include <wx/aui/tabmdi.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class WxPrompt;
}

namespace ZEL {

class ControlNotifyEvent;
class ControlUpdateUIEvent;
class MainFrameJobActions;
class NJobTextDoc;
class NControllerDirectory;
class PanelDeckDocManager;
class PanelEventsRelay;

struct CMainFrameServices {
    NControllerDirectory& directory;
    platform::WxMessagePoster& poster;
    platform::WxPrompt& prompt;
    PanelEventsRelay& panelEvents;
    PanelDeckDocManager& docManager;
    // Opens a job file in a window; false when it could not be opened.
    std::function<bool(const std::string& path)> openDocument;
    // Makes the view of a new panel frame.
    NPanelDocTemplate::ViewFactory createPanelView;
};

class CMainFrame final : public wxAuiMDIParentFrame,
                         public platform::IPostedMessageHandler,
                         public IControlCommandRouter {
public:
    static constexpr const char* kSection = "General";
    static constexpr const char* kBarStateValue = "BarState";
    static constexpr const char* kStatusBarValue = "StatusBar";

    // Created hidden; PWindowPlacement::Restore shows it.
    explicit CMainFrame(const CMainFrameServices& services);
    ~CMainFrame() override;

    // The target id the controllers post their notices to.
    platform::PostTargetId GetPostTarget() const { return m_postTarget; }
    IPlacedWindow& GetPlacedWindow() { return m_placement; }
    IPanelManager& GetPanelManager() { return *m_panelManager; }
    // Tests put a panel manager of their own here.
    void SetPanelManager(std::unique_ptr<IPanelManager> manager);
    wxAuiManager& GetBarManager() { return m_bars; }
    WxLostControllerBoxes& GetLostBoxes() { return m_lostBoxes; }

    // Shows the recent-file list in the File menu, above "E&xit".
    void RefreshRecentFiles();

    void OnPostedMessage(const platform::PostedMessage& message) override;
    // A handler that throws is logged; its notification counts as taken, so that nothing is sent.
    bool RouteNotify(const NControlNotify& notify) override;
    std::optional<bool> RouteUpdateUI(const NControlCmdUI& update) override;
    // Whether the session may end: the panel manager and the controllers agree.
    bool CanEndSession();

    // The job document of the job window in front; none when no job window is.
    NJobTextDoc* GetActiveJobDocument() const;
    // The panel controls' job actions.
    MainFrameJobActions& GetJobActions() { return *m_jobActions; }

protected:
    bool TryAfter(wxEvent& event) override;

private:
    void CreateMenus();
    void CreateBars();
    void CreateStatusPanes();
    void LoadBarState();
    // The first start's place: centred in the work area, wide enough for every row of bars.
    void PlaceForFirstStart();
    void SaveBarState();
    void ShowBar(const char* name, bool show);
    bool IsBarShown(const char* name);

    void OnClose(wxCloseEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnShow(wxShowEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnFileOpen(wxCommandEvent& event);
    void OnRecentFile(wxCommandEvent& event);
    void OnLoadConfiguration(wxCommandEvent& event);
    void OnOptions(wxCommandEvent& event);
    void OnUpdateLoadConfiguration(wxUpdateUIEvent& event);
    void OnUpdateFileOpen(wxUpdateUIEvent& event);
    void OnUpdateDisabled(wxUpdateUIEvent& event);
    void OnViewStandardBar(wxCommandEvent& event);
    void OnUpdateViewStandardBar(wxUpdateUIEvent& event);
    void OnViewStatusBar(wxCommandEvent& event);
    void OnUpdateViewStatusBar(wxUpdateUIEvent& event);
    void OnDesignBar(wxCommandEvent& event);
    void OnUpdateDesignBar(wxUpdateUIEvent& event);
    void OnJobActionNotify(ControlNotifyEvent& event);
    void OnUpdateJobAction(ControlUpdateUIEvent& event);

    bool RouteControlEvent(wxCommandEvent& event);
    void OnTransactionNotice(std::uintptr_t transaction, std::intptr_t controllerId);
    void OnJobAbortedNotice(std::uintptr_t jobNumber, std::intptr_t controllerId);
    void OnJobFinishedNotice(std::uintptr_t jobNumber, std::intptr_t controllerId);
    void UpdateStatusPanes();
    // A job's news ("Job NAME finished", "Job NAME cut off: ...") goes once the next job starts on that
    // controller or a job of it is aborted.
    void ClearJobNews(std::intptr_t controllerId);
    void ShowStatusLine();
    void UpdateTitle();
    void SetPaneText(int pane, const wxString& text);

    CMainFrameServices m_services;
    wxAuiManager m_bars;
    // Before the panel manager, which runs them.
    WxUserDialogs m_userDialogs;
    std::unique_ptr<IPanelManager> m_panelManager;
    std::unique_ptr<MainFrameJobActions> m_jobActions;
    bool m_activated = false;
    // What the message pane says of the controllers' jobs and links.
    PStatusLine m_statusLine;
    WxLostControllerBoxes m_lostBoxes{*this};
    std::string m_configurationFolder;
    WxPlacedWindow m_placement;
    platform::PostTargetId m_postTarget = platform::kNoPostTarget;
    wxMenu* m_fileMenu = nullptr;
    wxMenuItem* m_recentSeparator = nullptr;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace ZEL
