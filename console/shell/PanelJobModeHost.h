#pragma once
// Job Mode Select on the panel manager: the Select Job Mode dialog over the main window, and the user's
// job-mode panels found, closed and opened through the manager's panel template.

#include "PJobModeSelect.h"

#include <string>

class wxWindow;

namespace ZEL {

class NController;
class NPanelManager;

class PanelJobModeHost final : public IJobModeHost {
public:
    PanelJobModeHost(NPanelManager& manager, wxWindow& mainWindow) : m_manager(manager), m_mainWindow(mainWindow) {}

    // Job Mode Select of a control for the user's panels; controller: the notification's (one that is no
    // Kelvane counts as none).
    static void Run(NPanelManager& manager, wxWindow& mainWindow, const std::string& user, NController* controller);

    bool ChooseJobMode(bool& preloaded) override;
    bool IsPanelOpen(const std::string& path) override;
    void ClosePanel(const std::string& path) override;
    void OpenPanel(const std::string& path) override;

private:
    NPanelManager& m_manager;
    wxWindow& m_mainWindow;
};

}  // namespace ZEL
