/*
 * Passes the meter's settings and values to the needle model and paints from it. Each setting that
 * changes the face calls ForgetScale, which drops the kept face drawing, so the next paint draws
 * the background, arc and ticks once and reuses them. The needle colour and the values only
 * repaint, because the needle is drawn fresh over the kept face on each paint.
 */
#include "NAnalogMeter.h"

#include "WxColours.h"
#include "WxPoints.h"

#include <wx/dc.h>

namespace ZEL {

NAnalogMeter::NAnalogMeter(PanelWindowHost& host, NDynamicControl& control, const NRect& deviceRect)
    : NControlWindowBase(host, control, BaseKind::kStatic, kNoCommandId, deviceRect, wxBORDER_SUNKEN)
{
    // The model is sized to the client area inside the sunken border, as OnSize does later.
    const wxSize client = GetClientSize();
    m_model.Resize(client.x, client.y);
    Bind(wxEVT_SIZE, &NAnalogMeter::OnSize, this);
}

void NAnalogMeter::SetRange(double a, double b)
{
    m_model.SetRange(a, b);
    ForgetScale();
}

void NAnalogMeter::SetStartAngle(double degrees)
{
    m_model.SetStartAngle(degrees);
    ForgetScale();
}

void NAnalogMeter::SetStopAngle(double degrees)
{
    m_model.SetStopAngle(degrees);
    ForgetScale();
}

void NAnalogMeter::SetTicks(int ticks)
{
    m_model.SetTicks(ticks);
    ForgetScale();
}

void NAnalogMeter::SetBackColour(ColourRef colour)
{
    m_background = colour;
    ForgetScale();
}

void NAnalogMeter::SetScaleColour(ColourRef colour)
{
    m_scale = colour;
    ForgetScale();
}

void NAnalogMeter::SetNeedleColour(ColourRef colour)
{
    m_needle = colour;
    Refresh();
}

// The controller's value comes at every update period, changed or not: only a change is repainted.
void NAnalogMeter::SetValue(double value)
{
    // In test mode the controller's values are dropped, so they cannot replace the test value the
    // meter shows.
    if (IsTestMode())
        return;
    const double shown = m_model.GetValue();
    m_model.SetValue(value);
    if (m_model.GetValue() != shown)
        Refresh();
}

void NAnalogMeter::SetTestValue(double value)
{
    m_model.SetTestValue(value);
    Refresh();
}

void NAnalogMeter::OnTestModeOn()
{
    // The model enters test mode after the base has enabled the window and set its flag. Turning
    // test mode off reverses the order, so the model has left test mode before the base asks the
    // control for fresh updates.
    NControlWindowBase::OnTestModeOn();
    m_model.SetTestMode(true);
    Refresh();
}

void NAnalogMeter::OnTestModeOff()
{
    m_model.SetTestMode(false);
    NControlWindowBase::OnTestModeOff();
}

void NAnalogMeter::OnSize(wxSizeEvent& event)
{
    const wxSize client = GetClientSize();
    m_model.Resize(client.x, client.y);
    ForgetScale();
    // Skip lets the base class also handle the size event.
    event.Skip();
}

void NAnalogMeter::ForgetScale()
{
    m_face.Forget();
    Refresh();
}

void NAnalogMeter::Draw(wxDC& dc)
{
    const wxSize client = GetClientSize();
    // The background, the arc and the ticks change only with the meter's settings and size: drawn once, they
    // are put down again on each paint before the needle.
    m_face.Put(dc, client, [&](wxDC& faceDc) { DrawScale(faceDc, client); });
    dc.SetPen(wxPen(ToWxColour(m_needle), 1));
    const auto needle = m_model.Needle();
    dc.DrawLine(ToWx(needle.from), ToWx(needle.to));
}

void NAnalogMeter::DrawScale(wxDC& dc, const wxSize& client) const
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ToWxColour(m_background)));
    dc.DrawRectangle(0, 0, client.x, client.y);

    const int r = m_model.GetRadius();
    const NPoint centre = m_model.GetCentre();
    dc.SetPen(wxPen(ToWxColour(m_scale), 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // DrawArc runs counter-clockwise from its first point to its second, so the arc goes from the
    // stop angle round to the start angle.
    dc.DrawArc(ToWx(m_model.PointAt(m_model.GetStopAngle(), r)), ToWx(m_model.PointAt(m_model.GetStartAngle(), r)),
               ToWx(centre));
    for (const auto& tick : m_model.TickSegments())
        dc.DrawLine(ToWx(tick.from), ToWx(tick.to));
}

}  // namespace ZEL
