#pragma once
// The controllers are made before the main window and its panel manager exist, so they are handed
// this relay: it passes their events to the panel manager once there is one, and refuses them before.

#include "IPanelEvents.h"

namespace ZEL {

class PanelEventsRelay final : public IPanelEvents {
public:
    void SetTarget(IPanelEvents* target) { m_target = target; }

    bool OnDialogCommand(NController& controller, NCCPMessage& message) override
    {
        return m_target && m_target->OnDialogCommand(controller, message);
    }
    void RefreshAllPanels() override
    {
        if (m_target)
            m_target->RefreshAllPanels();
    }

private:
    IPanelEvents* m_target = nullptr;
};

}  // namespace ZEL
