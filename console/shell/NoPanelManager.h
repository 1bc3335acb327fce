#pragma once
// The stand-in panel manager: no panels, no users, never in design mode; it handles no command,
// refuses the controllers' dialog commands and lets the program close.

#include "IPanelManager.h"

namespace ZEL {

class NoPanelManager final : public IPanelManager {
public:
    bool RouteEvent(wxEvent&) override { return false; }
    bool IsDesignMode() const override { return false; }
    void LogOnLastUser() override {}
    bool CanLogOffUser(bool) override { return true; }
    void LogOffUser() override {}
    bool OnDialogCommand(NController&, NCCPMessage&) override { return false; }
    void RefreshAllPanels() override {}
};

}  // namespace ZEL
