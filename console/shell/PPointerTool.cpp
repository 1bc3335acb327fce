/*
 * Lets a button-down go first to the view's item handling and starts a band only when the view
 * does not take it. On release of a band, the items inside its logical rectangle are selected
 * before the base ends the drag.
 */
#include "PPointerTool.h"

#include "NPanelView.h"

namespace ZEL {

void PPointerTool::OnLButtonDown(int flags, NPoint point)
{
    // When the view handles the press at that point, it is redrawn at once and no band starts.
    if (m_view.PointerDown(flags, m_view.DeviceToLogical(point))) {
        m_view.UpdateNow();
        return;
    }
    PPanelTool::OnLButtonDown(flags, point);
}

void PPointerTool::OnLButtonUp(int flags, NPoint point)
{
    if (m_tracking) {
        // The release point completes the band before it is converted, while tracking is still
        // set.
        m_current = point;
        m_view.SelectItemsInside(GetLogicalBand());
    }
    PPanelTool::OnLButtonUp(flags, point);
}

}  // namespace ZEL
