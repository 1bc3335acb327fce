#pragma once
// The one applet of the library, "Motion Controller": its listing in the Control Panel and, when opened, the
// main property sheet for the workspace the configuration store names (the tree's root when it names none).
// The sheet and the check that windows can be shown come from the library's user interface, so that this
// class stays free of it.

#include "CControlPanelApplet.h"

#include <functional>
#include <string>

namespace motionpanel {

struct AppletUserInterface {
    // True when the process runs a user interface the sheet can show in.
    std::function<bool()> canShowWindows;
    // Runs the main sheet modally for the workspace (empty: the root); the button that closed it.
    std::function<int(void* parent, const std::string& workspace)> runSheet;
};

class CMotionControllerApplet final : public CControlPanelApplet {
public:
    static constexpr std::uint32_t kIcon = 129;
    static constexpr const char* kName = "Motion Controller";
    static constexpr const char* kInfo = "Motion Controller Configuration";

    explicit CMotionControllerApplet(AppletUserInterface ui) : m_ui(std::move(ui)) {}

    // 1 when the sheet can be shown, 0 (the Control Panel then unloads the library) when no user interface runs.
    int OnInit() override;
    int OnNewInquire(std::intptr_t index, NEWCPLINFO* info) override;
    int OnDblClk(void* window, std::intptr_t index, std::intptr_t data) override;

private:
    AppletUserInterface m_ui;
};

}  // namespace motionpanel
