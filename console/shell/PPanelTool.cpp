/*
 * Drives the rubber band of a design tool from the mouse messages the view hands it. A button-down
 * starts the band at the point and takes the capture, moves redraw it while tracking, and a
 * button-up or a cancel hides it and stops tracking. m_tracking is the state every handler, and
 * the destructor, looks at.
 */
#include "PPanelTool.h"

#include "NPanelView.h"

namespace ZEL {

PPanelTool::~PPanelTool()
{
    // A tool destroyed mid-drag still removes the band it drew.
    if (m_tracking)
        m_view.HideRubberBand();
}

void PPanelTool::OnLButtonDown(int, NPoint point)
{
    // Start and current points are equal, so the first band drawn is empty.
    m_start = m_current = point;
    m_view.ShowRubberBand(GetBand());
    m_view.StartCapture();
    m_tracking = true;
}

void PPanelTool::OnMouseMove(int, NPoint point)
{
    if (!m_tracking)
        return;
    m_current = point;
    m_view.ShowRubberBand(GetBand());
}

void PPanelTool::OnLButtonUp(int, NPoint point)
{
    m_current = point;
    // The band is hidden and the capture released only while the view holds the capture; tracking
    // ends either way.
    if (m_view.HoldsCapture()) {
        m_view.HideRubberBand();
        m_view.EndCapture();
    }
    m_tracking = false;
}

bool PPanelTool::OnSetCursor(NPoint)
{
    return false;
}

void PPanelTool::CancelRubberBand()
{
    if (!m_tracking)
        return;
    // The capture is already lost here, so only the band is taken away.
    m_view.HideRubberBand();
    m_tracking = false;
}

NRect PPanelTool::GetLogicalBand() const
{
    const NRect band = GetBand();
    // Each corner is converted on its own from device to logical units.
    const NPoint topLeft = m_view.DeviceToLogical({band.left, band.top});
    const NPoint bottomRight = m_view.DeviceToLogical({band.right, band.bottom});
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

}  // namespace ZEL
