/*
 * Makes the item under the release point the primary item once the base has ended the drag.
 */
#include "PSetObjectTool.h"

#include "NPanelView.h"

namespace ZEL {

void PSetObjectTool::OnLButtonUp(int flags, NPoint point)
{
    PPanelTool::OnLButtonUp(flags, point);
    m_view.MakePrimaryAt(m_view.DeviceToLogical(point));
}

}  // namespace ZEL
