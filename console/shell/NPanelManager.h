#pragma once
// The panel manager: the command target beside the main window that owns the panel template and handles
// what concerns the open panels as a set: opening, creating, selecting, showing, hiding and closing panels,
// design mode (with its menu and the save questions on leaving it) and test mode, the current design tool,
// the logged-on user with the user's panel set, and the controllers' refresh of every panel. Commands the
// main window leaves unhandled come here; what the manager does not handle goes on to the current panel
// frame (File Close, Save and Save As of the job documents never do).
//
// Designing and opening panels need a user logged on: a user's panels, folders and path stores live in the
// user's key of the profile. A controller's dialog command opens the panel the logged-on user assigned to
// it, modal, or shows the controller's text and answers it; a panel button opens its panel.

#include "DesignModeWindows.h"
#include "IPanelFileChooser.h"
#include "IPanelManager.h"
#include "IPanelSetHost.h"
#include "IUserPanelManager.h"
#include "NPanelDocTemplate.h"
#include "PDialogCommands.h"
#include "PUserPanelSet.h"
#include "PUserSession.h"
#include "WxDialogPanelHost.h"

#include <wx/event.h>

#include <memory>
#include <string>
#include <vector>

namespace ZEL {

class ControlNotifyEvent;
class ControlUpdateUIEvent;
class IUserDialogs;
class NPanelFrame;

class NPanelManager final : public wxEvtHandler,
                            public IPanelManager,
                            public IPanelFileChooser,
                            public IUserPanelManager,
                            public IPanelSetHost {
public:
    struct Services {
        wxWindow& mainWindow;
        platform::IPrompt& prompt;
        NPanelDocTemplate::ViewFactory createView;
        IUserDialogs& userDialogs;
    };

    static constexpr const char* kNoUserText = "No User Logged On";
    static constexpr const char* kPanelPattern = "*.pdk";
    static constexpr const char* kPanelFilter = "Control Panels (*.pdk)|*.pdk||";
    static constexpr const char* kPanelExtension = "pdk";

    explicit NPanelManager(Services services);
    // Every panel closes, without questions; then a user still logged on is logged off.
    ~NPanelManager() override;

    NPanelDocTemplate& GetTemplate() { return m_template; }
    // A panel of the file (none: a new one) opened, fitted, counted and made current, following the modes.
    NPanelDoc* OpenPanel(const std::string* path);
    NPanelFrame* GetCurrentFrame() const { return m_currentFrame; }
    int GetOpenPanelCount() const { return m_openPanelCount; }
    bool IsTestMode() const { return m_testMode; }
    int GetCurrentTool() const { return m_currentTool; }
    bool GetLockTool() const override { return m_lockTool; }
    // The open panel views follow at once.
    void SetLockTool(bool on) override;
    void SetDesignMode(bool on);
    void OnPanelFrameActivated(NPanelFrame& frame, bool active);

    // IPanelManager
    bool RouteEvent(wxEvent& event) override;
    bool IsDesignMode() const override { return m_designMode; }
    void LogOnLastUser() override { m_session.LogOnLastUser(); }
    bool CanLogOffUser(bool closing) override { return m_session.CanLogOffUser(closing); }
    void LogOffUser() override { m_session.LogOffUser(); }
    std::string GetUserName() const override { return m_session.GetUserName(); }
    bool OnDialogCommand(NController& controller, NCCPMessage& message) override;
    void RefreshAllPanels() override;

    // IPanelFileChooser: the panel file dialog, remembering its folder.
    bool PromptPanelFile(std::string& path, const std::string& title, unsigned flags, bool open) override;
    // The name as the prompt proposes it: in the user's panel folder when it names no folder of its own.
    std::string InPanelFolder(const std::string& path) const;

    // Users: another user's log-on logs the current one off first, and fails when that one cannot go.
    bool LogOnUser(const std::string& name) { return m_session.LogOnUser(name); }
    bool IsUserLoggedOn() const { return m_session.IsLoggedOn(); }

    // IUserPanelManager
    // Each panel's save question; "No" restores the panel from its file. Cancel keeps design mode on (false).
    // When not closing, the dialog panels close.
    bool LeaveDesignMode(bool closing) override;
    void LoadUserSet(const std::string& user) override;
    void SaveUserSet(const std::string& user) override;
    void CloseAllPanels() override { m_template.CloseAllDocuments(); }
    void TellAboutStoredSet(const std::string& text) override;

    // IPanelSetHost: the open panels, not those already closing.
    std::size_t CountPanels() const override { return OpenFrames().size(); }
    std::string GetPanelFile(std::size_t index) const override;
    void WritePanelPlacement(std::size_t index, NRegistryKey& key) const override;
    Opening OpenStoredPanel(const std::string& path, const NRegistryKey& key, bool lockTool) override;

private:
    std::vector<NPanelFrame*> OpenFrames() const;
    void EnterDesignMode();
    // The design bars, the menu and the job windows follow the mode.
    void ShowDesignMode(bool on);
    // Every modified panel's save question; false when one was cancelled.
    bool AskToSaveAll();

    void PostToAllViews(int commandId);
    void PostToMainWindow(int commandId);
    static int ToolNumberOf(int commandId);
    static int ToolCommandOf(int toolNumber);

    void OnOpen(wxCommandEvent& event);
    void OnNew(wxCommandEvent& event);
    void OnUpdateNew(wxUpdateUIEvent& event);
    void OnDesignMode(wxCommandEvent& event);
    void OnUpdateDesignMode(wxUpdateUIEvent& event);
    void OnTestPanels(wxCommandEvent& event);
    void OnUpdateTestPanels(wxUpdateUIEvent& event);
    void OnTool(wxCommandEvent& event);
    void OnUpdateTool(wxUpdateUIEvent& event);
    void OnKeepSelection(wxCommandEvent& event);
    void OnUpdateEnabled(wxUpdateUIEvent& event);
    void OnOpenPanelControl(ControlNotifyEvent& event);
    void OnUpdateOpenPanelControl(ControlUpdateUIEvent& event);
    void OnUpdateWithUser(wxUpdateUIEvent& event);
    void OnUpdateWithPanels(wxUpdateUIEvent& event);
    void OnHidePanels(wxCommandEvent& event);
    void OnShowPanels(wxCommandEvent& event);
    void OnSelect(wxCommandEvent& event);
    void OnCloseAll(wxCommandEvent& event);
    void OnLogOn(wxCommandEvent& event);
    void OnLogOff(wxCommandEvent& event);
    void OnEditUsers(wxCommandEvent& event);
    void OnUpdateUserPane(wxUpdateUIEvent& event);
    void OnJobModeSelect(ControlNotifyEvent& event);
    void OnUpdateJobModeSelect(ControlUpdateUIEvent& event);

    Services m_services;
    bool m_designMode = false;
    int m_openPanelCount = 0;
    NPanelFrame* m_currentFrame = nullptr;
    bool m_lockTool = false;
    bool m_testMode = false;
    int m_currentTool = 1;
    // The user's "Directory", kept from log-on to log-off.
    std::string m_directory;
    // What the log-on found of the stored set, so that a set whose panels were not all found is kept.
    PUserPanelSet::Loaded::Stored m_storedSet;
    DesignModeWindows m_designWindows;
    PUserSession m_session{*this};
    WxDialogPanelHost m_dialogHost;
    PDialogCommands m_dialogCommands;
    // Last: it closes the panels first when the manager goes.
    NPanelDocTemplate m_template;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace ZEL
