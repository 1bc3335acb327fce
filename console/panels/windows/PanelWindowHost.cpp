#include "PanelWindowHost.h"

#include "NBoxCtrlImp.h"

#include <wx/dc.h>
#include <wx/window.h>

#include <algorithm>

namespace ZEL {

PanelWindowHost::PanelWindowHost(wxWindow& view, platform::IPostTargetRegistry& registry)
    : m_view(view), m_registry(registry)
{
}

void PanelWindowHost::PaintDesignMarks(wxWindow& item, wxDC& dc) const
{
    if (m_designMarks)
        m_designMarks(item, dc);
}

void PanelWindowHost::SendToParentView(wxWindow& item, const wxMouseEvent& event) const
{
    auto* forwarded = static_cast<wxMouseEvent*>(event.Clone());
    const wxPoint onView = m_view.ScreenToClient(item.ClientToScreen(event.GetPosition()));
    forwarded->SetPosition(onView);
    forwarded->SetEventObject(&m_view);
    forwarded->SetId(m_view.GetId());
    wxQueueEvent(m_view.GetEventHandler(), forwarded);
}

void PanelWindowHost::AddBox(NBoxCtrlImp& box)
{
    m_boxes.push_back(&box);
}

void PanelWindowHost::RemoveBox(NBoxCtrlImp& box)
{
    m_boxes.erase(std::remove(m_boxes.begin(), m_boxes.end(), &box), m_boxes.end());
}

void PanelWindowHost::ScrollBoxes(int dx, int dy)
{
    for (NBoxCtrlImp* box : m_boxes)
        box->Move(box->GetRect().Offset(dx, dy));
}

void PanelWindowHost::PaintBoxes(wxDC& dc) const
{
    for (const NBoxCtrlImp* box : m_boxes)
        box->Paint(dc);
}

}  // namespace ZEL
