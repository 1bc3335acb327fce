#pragma once
// What the controller layer tells the panels: a dialog command from a controller, and a changed
// controller configuration that every panel must show anew. The panel manager answers; until it
// exists, NoPanelEvents refuses the commands and refreshes nothing.

namespace ZEL {

class NCCPMessage;
class NController;

class IPanelEvents {
public:
    virtual ~IPanelEvents() = default;
    // A dialog command (0x26); true when handled. User-interface thread.
    virtual bool OnDialogCommand(NController& controller, NCCPMessage& message) = 0;
    virtual void RefreshAllPanels() = 0;
};

}  // namespace ZEL
