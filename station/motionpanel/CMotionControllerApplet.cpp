/*
 * Fills the listing with the applet's icon and texts, and on double click runs the sheet for the
 * store's selected workspace. An unset callback makes OnInit or OnDblClk answer 0.
 */
#include "CMotionControllerApplet.h"

#include "CConfigRegistry.h"

namespace motionpanel {

int CMotionControllerApplet::OnInit() { return m_ui.canShowWindows && m_ui.canShowWindows() ? 1 : 0; }

int CMotionControllerApplet::OnNewInquire(std::intptr_t, NEWCPLINFO* info)
{
    if (info == nullptr)
        return 0;
    FillInfo(*info, kIcon, kName, kInfo);
    return 1;
}

int CMotionControllerApplet::OnDblClk(void* window, std::intptr_t, std::intptr_t)
{
    std::string workspace;
    CConfigRegistry().GetSelectedWorkspace(workspace);
    return m_ui.runSheet ? m_ui.runSheet(window, workspace) : 0;
}

}  // namespace motionpanel
