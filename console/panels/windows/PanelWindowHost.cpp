/*
 * Keeps the view's side for its item windows: it forwards their mouse events, runs the
 * design-marks hook and holds the boxes and labels that the view draws itself. Boxes sit in a
 * vector. Labels sit in a list whose iterators AddLabel hands out. Repaint merges areas into
 * m_toRepaint until PaintStarts clears it.
 */
#include "PanelWindowHost.h"

#include "NBoxCtrlImp.h"
#include "NLabel.h"

#include <wx/dc.h>
#include <wx/graphics.h>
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
    // The clone goes to wxQueueEvent, which takes it over; it is handled after the current event,
    // not inside it.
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
    // Removes every entry for the box; a box that is not in the list leaves it unchanged.
    m_boxes.erase(std::remove(m_boxes.begin(), m_boxes.end(), &box), m_boxes.end());
}

PanelWindowHost::LabelEntry PanelWindowHost::AddLabel(NLabel& label)
{
    return m_labels.insert(m_labels.end(), &label);
}

void PanelWindowHost::RemoveLabel(LabelEntry entry)
{
    // The entry must come from AddLabel and must not have been removed already.
    m_labels.erase(entry);
}

// The scroll moved the pixels already: the labels only take their new places, without a repaint each.
void PanelWindowHost::ScrollDrawnItems(int dx, int dy)
{
    for (NBoxCtrlImp* box : m_boxes)
        box->Move(box->GetRect().Offset(dx, dy));
    for (NLabel* label : m_labels)
        label->Shift(dx, dy);
    if (!m_toRepaint.IsEmpty())
        m_toRepaint = m_toRepaint.Offset(dx, dy);
}

void PanelWindowHost::Repaint(const NRect& area)
{
    if (area.IsEmpty())
        return;
    m_toRepaint = m_toRepaint.United(area);
    // Each call refreshes the whole union so far: areas from 0,0 to 10,10 and from 20,20 to 30,30
    // ask for 0,0 to 30,30.
    m_view.RefreshRect(wxRect(m_toRepaint.left, m_toRepaint.top, m_toRepaint.Width(), m_toRepaint.Height()));
}

void PanelWindowHost::PaintBoxes(wxDC& dc) const
{
    for (const NBoxCtrlImp* box : m_boxes)
        box->Paint(dc);
}

std::vector<NRect> PanelWindowHost::GetLabelRects() const
{
    std::vector<NRect> rects;
    rects.reserve(m_labels.size());
    for (const NLabel* label : m_labels)
        rects.push_back(label->GetRect());
    return rects;
}

// Drawn as each label's own window drew it: lines and text on whole pixels, the text not smoothed.
void PanelWindowHost::PaintLabels(wxDC& dc, const wxRect& area) const
{
    wxGraphicsContext* context = dc.GetGraphicsContext();
    const wxAntialiasMode smoothing = context ? context->GetAntialiasMode() : wxANTIALIAS_NONE;
    if (context)
        context->SetAntialiasMode(wxANTIALIAS_NONE);
    for (const NLabel* label : m_labels) {
        const NRect& r = label->GetRect();
        if (area.Intersects(wxRect(r.left, r.top, r.Width(), r.Height())))
            label->Paint(dc);
    }
    if (context)
        context->SetAntialiasMode(smoothing);
}

}  // namespace ZEL
