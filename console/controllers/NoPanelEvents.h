#pragma once
// The interim panel side until the panel manager exists: dialog commands are refused (the controller
// hears a refusal when it wanted a reply) and there are no panels to refresh.

#include "IPanelEvents.h"

namespace ZEL {

class NoPanelEvents final : public IPanelEvents {
public:
    bool OnDialogCommand(NController&, NCCPMessage&) override { return false; }
    void RefreshAllPanels() override {}
};

}  // namespace ZEL
