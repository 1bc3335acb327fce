/*
 * Draws the bar from the bar model. Each paint fills the client area with the button face, then
 * asks the model to lay out the bar and the zero line for the current client size. Setters repaint
 * at once, while the controller's values repaint only on a change and are dropped in test mode.
 */
#include "NBarMeter.h"

#include "WxColours.h"

#include <wx/dc.h>

namespace ZEL {

NBarMeter::NBarMeter(PanelWindowHost& host, NDynamicControl& control, const NRect& deviceRect)
    : NControlWindowBase(host, control, BaseKind::kControl, kWindowId, deviceRect, wxBORDER_SUNKEN)
{
}

void NBarMeter::SetRange(double a, double b)
{
    m_model.SetRange(a, b);
    Refresh();
}

// The controller's value comes at every update period, changed or not: only a change is repainted.
void NBarMeter::SetValue(double value)
{
    if (IsTestMode())
        return;
    const double shown = m_model.GetValue();
    m_model.SetValue(value);
    if (m_model.GetValue() != shown)
        Refresh();
}

void NBarMeter::SetTestValue(double value)
{
    m_model.SetTestValue(value);
    Refresh();
}

void NBarMeter::SetHorizontal(bool horizontal)
{
    m_model.SetHorizontal(horizontal);
    Refresh();
}

void NBarMeter::OnTestModeOn()
{
    // The model enters test mode after the base and leaves it before the base, whose OnTestModeOff
    // asks the control for fresh values.
    NControlWindowBase::OnTestModeOn();
    m_model.SetTestMode(true);
    Refresh();
}

void NBarMeter::OnTestModeOff()
{
    m_model.SetTestMode(false);
    NControlWindowBase::OnTestModeOff();
}

void NBarMeter::Draw(wxDC& dc)
{
    const wxSize client = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(SystemColour(wxSYS_COLOUR_BTNFACE)));
    dc.DrawRectangle(0, 0, client.x, client.y);

    const BarMeterModel::Geometry geometry = m_model.Layout(client.x, client.y);
    // An empty bar rectangle is not filled, but the zero line is still drawn.
    if (!geometry.bar.IsEmpty()) {
        dc.SetBrush(wxBrush(SystemColour(wxSYS_COLOUR_ACTIVECAPTION)));
        dc.DrawRectangle(geometry.bar.left, geometry.bar.top, geometry.bar.Width(), geometry.bar.Height());
    }
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawLine(geometry.zeroFrom.x, geometry.zeroFrom.y, geometry.zeroTo.x, geometry.zeroTo.y);
}

}  // namespace ZEL
