#include "NBoxCtrlImp.h"

#include "PanelText.h"
#include "PanelWindowHost.h"
#include "WxColours.h"

#include <wx/dc.h>
#include <wx/window.h>

namespace ZEL {

namespace {

constexpr int kTitleIndent = 8;

}  // namespace

NBoxCtrlImp::NBoxCtrlImp(PanelWindowHost& host, const NRect& deviceRect, const std::string& text)
    : m_host(host), m_rect(deviceRect), m_text(text)
{
    m_host.AddBox(*this);
    Invalidate();
}

NBoxCtrlImp::~NBoxCtrlImp()
{
    m_host.RemoveBox(*this);
    Invalidate();
}

void NBoxCtrlImp::SetText(const std::string& text)
{
    m_text = text;
    Invalidate();
}

void NBoxCtrlImp::Move(const NRect& deviceRect)
{
    Invalidate();
    m_rect = deviceRect;
    Invalidate();
}

// Asked at every idle time by the command update: the view is repainted only when the state changes.
void NBoxCtrlImp::Enable(bool enable)
{
    if (m_enabled == enable)
        return;
    m_enabled = enable;
    Invalidate();
}

void NBoxCtrlImp::Invalidate() const
{
    m_host.Repaint(m_rect);
}

// An etched frame whose top runs through the middle of the title, with the title on a gap in it.
void NBoxCtrlImp::Paint(wxDC& dc) const
{
    if (m_rect.IsEmpty())
        return;
    dc.SetFont(m_host.GetView().GetFont());
    const wxString title = PanelTextToWx(m_text);
    const wxSize extent = title.empty() ? wxSize(0, dc.GetCharHeight()) : dc.GetTextExtent(title);
    const int top = m_rect.top + extent.y / 2;
    const int width = m_rect.Width();
    const int height = m_rect.bottom - top;
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(SystemColour(wxSYS_COLOUR_BTNHIGHLIGHT)));
    dc.DrawRectangle(m_rect.left + 1, top + 1, width - 1, height - 1);
    dc.SetPen(wxPen(SystemColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.DrawRectangle(m_rect.left, top, width - 1, height - 1);
    if (title.empty())
        return;
    const wxRect titleRect(m_rect.left + kTitleIndent, m_rect.top, extent.x + 4, extent.y);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(m_host.GetView().GetBackgroundColour()));
    dc.DrawRectangle(titleRect);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(SystemColour(m_enabled ? wxSYS_COLOUR_WINDOWTEXT : wxSYS_COLOUR_GRAYTEXT));
    dc.DrawText(title, titleRect.x + 2, titleRect.y);
}

}  // namespace ZEL
