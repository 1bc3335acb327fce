/*
 * A press closes the frame of the panel the button stands on, when there is a panel, and returns
 * false.
 */
#include "NPanelCloseControl.h"

#include "IPanelHost.h"

namespace ZEL {

std::unique_ptr<NDynamicControl> NPanelCloseControl::Clone() const
{
    return std::make_unique<NPanelCloseControl>(*this);
}

bool NPanelCloseControl::OnPress()
{
    if (IPanelHost* panel = GetPanel())
        panel->ClosePanelFrame();
    return false;
}

}  // namespace ZEL
