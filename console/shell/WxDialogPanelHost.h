#pragma once
// The panel manager's side of a controller's dialog commands: the dialog panel opened in a frame of its own
// and held modal until the controller closes it, and the execution command that answers a dialog no panel
// stands for.

#include "IDialogPanelHost.h"

#include <functional>

namespace ZEL {

class NPanelDocTemplate;
class NPanelFrame;

class WxDialogPanelHost final : public IDialogPanelHost {
public:
    struct Services {
        NPanelDocTemplate& panels;
        // The panel frame last activated; null while there is none.
        std::function<NPanelFrame*()> currentFrame;
        std::function<bool()> lockTool;
        // The new panel is counted among the open ones and becomes the current one.
        std::function<void(NPanelFrame&)> adoptFrame;
    };

    explicit WxDialogPanelHost(Services services) : m_services(std::move(services)) {}

    bool CloseModalPanel() override;
    bool OpenModalPanel(const std::string& path) override;
    void PostExecution(NController& controller, int command) override;

private:
    Services m_services;
};

}  // namespace ZEL
