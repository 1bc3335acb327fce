/*
 * Runs Job Mode Select for a user's panels, with this host as the bridge to the panel manager: the
 * mode dialog shown over the main window, and panels looked up by path in the manager's panel
 * template to be closed or opened.
 */
#include "PanelJobModeHost.h"

#include "KelvaneJobController.h"
#include "NPanelManager.h"
#include "NRealKelvane.h"
#include "NSelectJobModeDlg.h"

#include <optional>

namespace ZEL {

void PanelJobModeHost::Run(NPanelManager& manager, wxWindow& mainWindow, const std::string& user,
                           NController* controller)
{
    // The job controller exists only for a Kelvane controller and lives until SelectJobMode
    // returns; otherwise null is passed.
    std::optional<KelvaneJobController> jobs;
    if (auto* kelvane = dynamic_cast<NRealKelvane*>(controller))
        jobs.emplace(*kelvane, KelvaneJobController::JobSources{});
    PanelJobModeHost host(manager, mainWindow);
    SelectJobMode(user, jobs ? &*jobs : nullptr, host);
}

bool PanelJobModeHost::ChooseJobMode(bool& preloaded)
{
    NSelectJobModeDlg dialog(&m_mainWindow, preloaded);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // preloaded enters as the dialog's starting choice and changes only on OK.
    preloaded = dialog.IsPreloaded();
    return true;
}

bool PanelJobModeHost::IsPanelOpen(const std::string& path)
{
    NPanelDoc* document = nullptr;
    return m_manager.GetTemplate().FindPanelByPath(path, document);
}

void PanelJobModeHost::ClosePanel(const std::string& path)
{
    NPanelDoc* document = nullptr;
    if (!m_manager.GetTemplate().FindPanelByPath(path, document))
        return;
    if (NPanelFrame* frame = m_manager.GetTemplate().FrameOf(*document))
        frame->Close();
}

void PanelJobModeHost::OpenPanel(const std::string& path)
{
    m_manager.OpenPanel(&path);
}

}  // namespace ZEL
