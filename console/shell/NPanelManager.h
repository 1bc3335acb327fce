#pragma once
// The panel manager: the command target beside the main window that owns the panel template and handles
// what concerns the open panels as a set: opening and creating panels, design mode and test mode, the current
// design tool, and the controllers' refresh of every panel. Commands the main window leaves unhandled come
// here; what the manager does not handle goes on to the current panel frame (File Close, Save and Save As of
// the job documents never do).
//
// A controller's dialog command opens the panel the logged-on user assigned to it, modal, or shows the
// controller's text and answers it; a panel button opens its panel.
//
// Users and their panel sets, Select, Show and Hide, Close All, the design-mode menu and the save questions
// on leaving design mode are still to come: the manager needs no user logged on.

#include "IPanelFileChooser.h"
#include "IPanelManager.h"
#include "NPanelDocTemplate.h"
#include "PDialogCommands.h"
#include "WxDialogPanelHost.h"

#include <wx/event.h>

#include <memory>
#include <string>

namespace ZEL {

class ControlNotifyEvent;
class ControlUpdateUIEvent;
class NPanelFrame;

class NPanelManager final : public wxEvtHandler, public IPanelManager, public IPanelFileChooser {
public:
    struct Services {
        wxWindow& mainWindow;
        platform::IPrompt& prompt;
        NPanelDocTemplate::ViewFactory createView;
    };

    static constexpr const char* kPanelFilter = "Control Panels (*.pdk)|*.pdk||";
    static constexpr const char* kPanelExtension = "pdk";

    explicit NPanelManager(Services services);
    // Every panel closes, without questions.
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
    void LogOnLastUser() override {}
    bool CanLogOffUser(bool) override { return true; }
    void LogOffUser() override {}
    bool OnDialogCommand(NController& controller, NCCPMessage& message) override;
    void RefreshAllPanels() override;

    // IPanelFileChooser: the panel file dialog, remembering its folder.
    bool PromptPanelFile(std::string& path, const std::string& title, unsigned flags, bool open) override;

private:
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

    Services m_services;
    bool m_designMode = false;
    int m_openPanelCount = 0;
    NPanelFrame* m_currentFrame = nullptr;
    bool m_lockTool = false;
    bool m_testMode = false;
    int m_currentTool = 1;
    WxDialogPanelHost m_dialogHost;
    PDialogCommands m_dialogCommands;
    // Last: it closes the panels first when the manager goes.
    NPanelDocTemplate m_template;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace ZEL
