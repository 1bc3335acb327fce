#include "PAddControlTool.h"

#include "NPanelView.h"

namespace ZEL {

void PAddControlTool::OnLButtonDown(int flags, NPoint point)
{
    m_view.ClearSelection(false);
    PPanelTool::OnLButtonDown(flags, point);
}

void PAddControlTool::OnLButtonUp(int flags, NPoint point)
{
    // A release without a press on the panel (the press went elsewhere) places nothing.
    const bool placing = m_tracking;
    PPanelTool::OnLButtonUp(flags, point);
    if (placing && !m_view.AddItem(GetItemType(), GetLogicalBand()))
        m_view.Invalidate(GetBand());
}

bool PAddControlTool::OnSetCursor(NPoint point)
{
    if (!m_view.IsInClientArea(point))
        return false;
    m_view.ShowCrossCursor();
    return true;
}

}  // namespace ZEL
