/*
 * Lets the operator pick pre-loaded or viewed jobs, swaps the user's panels for the two modes, and
 * then tells the controller, if there is one, the chosen mode.
 */
#include "PJobModeSelect.h"

#include "BuiltInPanelNames.h"
#include "IJobActionController.h"
#include "PPathStore.h"
#include "PreloadedJobCommands.h"

namespace ZEL {

void SelectJobMode(const std::string& user, IJobActionController* controller, IJobModeHost& host)
{
    // Without a controller, the dialog opens on pre-loaded.
    bool preloaded = controller ? controller->GetCachedFlag(37, 0, false) : true;
    if (!host.ChooseJobMode(preloaded))
        return;
    PPathStore store;
    store.Open(user, PPathStore::kPanelPaths);
    std::string hidePath;
    // The other mode's panel is closed before the chosen one is opened. A mode with no stored path
    // is skipped.
    if (store.GetPath(preloaded ? kViewedJobPanel : kPreloadedJobPanel, hidePath) && host.IsPanelOpen(hidePath))
        host.ClosePanel(hidePath);
    std::string showPath;
    if (store.GetPath(preloaded ? kPreloadedJobPanel : kViewedJobPanel, showPath) && !host.IsPanelOpen(showPath))
        host.OpenPanel(showPath);
    store.Close();
    if (controller) {
        NCCPMessage message(kMessagePreloadedJobs);
        message.PutInt(kSetJobMode);
        // Pre-loaded is sent as 1 and viewed as 0.
        message.PutInt(preloaded ? 1 : 0);
        controller->Post(message);
    }
}

}  // namespace ZEL
