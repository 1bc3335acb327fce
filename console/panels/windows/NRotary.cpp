/*
 * Shows the rotary knob and turns it with the mouse. RotaryModel holds the angle and all the
 * geometry. The constructor and OnSize size the model to the client area, and TurnTo asks it for
 * the angle under the pointer. Draw reads the scale marks, knob rectangle, radius and indicator
 * from the model. A press turns the knob and captures the mouse, motion keeps turning it while
 * m_dragging is set, and the release turns it a last time and ends the drag.
 */
#include "NRotary.h"

#include "ThreeDPens.h"
#include "WxColours.h"
#include "WxPoints.h"

#include <wx/dc.h>

#include <cmath>

namespace ZEL {

namespace {

// The knob's angles (0° down, clockwise on the screen) as wx's arc angles (0° right, counter-clockwise).
double ArcAngle(double knobAngle)
{
    // Example: knob 45° gives 720 − 135 = 585, and mod 360 that is 225; knob 0° (down) gives 270,
    // wx's bottom. Starting from 720 keeps the dividend positive for knob angles up to 630°, since
    // fmod keeps the dividend's sign.
    return std::fmod(720.0 - (knobAngle + 90.0), 360.0);
}

}  // namespace

NRotary::NRotary(PanelWindowHost& host, NDynamicControl& control, const NRect& deviceRect)
    : NControlWindowBase(host, control, BaseKind::kControl, kNoCommandId, deviceRect, wxBORDER_NONE)
{
    // The model is sized here so that the first paint already has the knob's geometry.
    const wxSize client = GetClientSize();
    m_model.Resize(client.x, client.y);
    Bind(wxEVT_MOTION, &NRotary::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &NRotary::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &NRotary::OnCaptureLost, this);
    Bind(wxEVT_SIZE, &NRotary::OnSize, this);
}

// The knob is repainted rather than drawn over outside a paint.
void NRotary::SetAngle(double degrees)
{
    if (m_model.SetAngle(degrees))
        Refresh();
}

void NRotary::TurnTo(const wxMouseEvent& event)
{
    SetAngle(m_model.AngleOf({event.GetX(), event.GetY()}));
}

void NRotary::OnRunLeftDown(wxMouseEvent& event)
{
    TurnTo(event);
    m_dragging = true;
    // Capture keeps motion and the release coming here when the pointer leaves the window during
    // the drag.
    if (!HasCapture())
        CaptureMouse();
}

void NRotary::OnMotion(wxMouseEvent& event)
{
    event.Skip();
    if (m_dragging && !IsDesignMode())
        TurnTo(event);
}

void NRotary::OnLeftUp(wxMouseEvent& event)
{
    event.Skip();
    if (IsDesignMode() || !m_dragging)
        return;
    TurnTo(event);
    m_dragging = false;
    if (HasCapture())
        ReleaseMouse();
}

void NRotary::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // A lost capture ends the drag with the knob where it stands, without a final turn.
    m_dragging = false;
}

void NRotary::OnSize(wxSizeEvent& event)
{
    const wxSize client = GetClientSize();
    m_model.Resize(client.x, client.y);
    Refresh();
    event.Skip();
}

void NRotary::Draw(wxDC& dc)
{
    const wxSize client = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(SystemColour(wxSYS_COLOUR_BTNFACE)));
    dc.DrawRectangle(0, 0, client.x, client.y);

    dc.SetPen(*wxBLACK_PEN);
    for (const auto& mark : m_model.ScaleMarks())
        dc.DrawLine(ToWx(mark.from), ToWx(mark.to));

    const ThreeDPens::Set& pens = ThreeDPens::ForButtons();
    const NRect knob = m_model.GetKnob();
    const int r = m_model.GetRadius();
    dc.SetPen(pens.darkShadow);
    dc.SetBrush(wxBrush(SystemColour(wxSYS_COLOUR_BTNFACE)));
    dc.DrawEllipse(knob.left, knob.top, knob.Width(), knob.Height());
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(pens.highlight);
    const NRect inner = knob.Inflated(-1, -1);
    dc.DrawEllipse(inner.left, inner.top, inner.Width(), inner.Height());
    if (r > 3) {
        dc.SetPen(pens.shadow);
        // ArcAngle(45) to ArcAngle(225) is wx 225° to 45°, counter-clockwise: the lower right half
        // of the ring, drawn in the shadow pen. The innermost arc runs on to 10°.
        dc.DrawEllipticArc(inner.left, inner.top, inner.Width(), inner.Height(), ArcAngle(45), ArcAngle(225));
        const NRect innermost = inner.Inflated(-1, -1);
        dc.DrawEllipticArc(innermost.left, innermost.top, innermost.Width(), innermost.Height(), ArcAngle(45),
                           ArcAngle(260));
    }

    const wxColour indicator = IsThisEnabled() ? *wxRED : SystemColour(wxSYS_COLOUR_BTNSHADOW);
    dc.SetPen(wxPen(indicator));
    dc.SetBrush(wxBrush(indicator));
    dc.DrawCircle(ToWx(m_model.IndicatorCentre()), m_model.IndicatorRadius());
}

}  // namespace ZEL
