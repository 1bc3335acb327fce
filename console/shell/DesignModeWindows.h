#pragma once
// The main window while panels are designed: the design menu stands in place of the main window's menu, and
// the job windows are out of sight, so that only the panels and the design commands are in front of the user.

class wxAuiMDIParentFrame;
class wxMenuBar;
class wxWindow;

namespace ZEL {

class DesignModeWindows {
public:
    // mainWindow: the console's MDI main window; any other window is left as it is.
    explicit DesignModeWindows(wxWindow& mainWindow);
    ~DesignModeWindows();

    DesignModeWindows(const DesignModeWindows&) = delete;
    DesignModeWindows& operator=(const DesignModeWindows&) = delete;

    // The design menu in place of the current one; the job windows hidden.
    void Enter();
    // The menu that was there before; the job windows shown again.
    void Leave();
    bool IsEntered() const { return m_designMenu != nullptr; }

    // File, Edit, Panel, Controls, Align, View, Users and Help, with the design commands.
    static wxMenuBar* CreateDesignMenuBar();

private:
    void ShowJobWindows(bool show);

    wxAuiMDIParentFrame* m_frame;
    wxMenuBar* m_designMenu = nullptr;    // attached to the frame while entered
    wxMenuBar* m_previousMenu = nullptr;  // detached while entered
};

}  // namespace ZEL
