/*
 * Draws a native push button with its caption and turns a completed press into the item's Press.
 * m_pressed says a press began here and holds the capture. m_pushed is only the look, and follows
 * whether the pointer is over the button while pressed. EndPress clears both, releases the capture
 * and repaints, on a release or a lost capture.
 */
#include "NSimpleButton.h"

#include "NMDIMediator.h"
#include "PanelText.h"
#include "WxColours.h"

#include <wx/dc.h>
#include <wx/renderer.h>

namespace ZEL {

NSimpleButton::NSimpleButton(PanelWindowHost& host, NMDIMediator& item, const NRect& deviceRect,
                             const std::string& caption)
    : NItemWindowBase(host, deviceRect, wxBORDER_NONE), m_item(item), m_caption(caption)
{
    Bind(wxEVT_MOTION, &NSimpleButton::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &NSimpleButton::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &NSimpleButton::OnCaptureLost, this);
}

void NSimpleButton::SetCaption(const std::string& caption)
{
    m_caption = caption;
    Refresh();
}

bool NSimpleButton::IsDesignMode() const
{
    return m_item.IsDesignMode();
}

void NSimpleButton::OnRunLeftDown(wxMouseEvent&)
{
    m_pressed = true;
    m_pushed = true;
    if (!HasCapture())
        CaptureMouse();
    Refresh();
}

void NSimpleButton::OnRunLeftDClick(wxMouseEvent& event)
{
    // A double-click's second press arrives as its own event; it starts a press only if none is
    // running.
    if (!m_pressed)
        OnRunLeftDown(event);
}

void NSimpleButton::OnMotion(wxMouseEvent& event)
{
    event.Skip();
    if (!m_pressed)
        return;
    const bool over = GetClientRect().Contains(event.GetPosition());
    if (over != m_pushed) {
        m_pushed = over;
        Refresh();
    }
}

// The item acts only for a release over the button; one dragged off first is a change of mind.
void NSimpleButton::OnLeftUp(wxMouseEvent& event)
{
    event.Skip();
    if (!m_pressed)
        return;
    const bool over = GetClientRect().Contains(event.GetPosition());
    // The press ends and the capture is released before the item acts.
    EndPress();
    if (over && !IsDesignMode())
        m_item.Press();
}

void NSimpleButton::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // A lost capture ends the press without pressing the item.
    EndPress();
}

void NSimpleButton::EndPress()
{
    m_pressed = false;
    m_pushed = false;
    if (HasCapture())
        ReleaseMouse();
    Refresh();
}

void NSimpleButton::Draw(wxDC& dc)
{
    const wxSize client = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    // The parent's background is filled under the native button, so anything the renderer leaves
    // unpainted matches the view.
    dc.SetBrush(wxBrush(GetParent()->GetBackgroundColour()));
    dc.DrawRectangle(0, 0, client.x, client.y);
    int flags = 0;
    if (m_pushed)
        flags |= wxCONTROL_PRESSED;
    if (!IsThisEnabled())
        flags |= wxCONTROL_DISABLED;
    const wxRect rect(0, 0, client.x, client.y);
    wxRendererNative::Get().DrawPushButton(this, dc, rect, flags);
    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(SystemColour(IsThisEnabled() ? wxSYS_COLOUR_BTNTEXT : wxSYS_COLOUR_GRAYTEXT));
    // The caption, converted from Windows-1252, is centred 2 pixels inside each edge.
    dc.DrawLabel(PanelTextToWx(m_caption), wxRect(rect).Deflate(2), wxALIGN_CENTRE);
}

}  // namespace ZEL
