#include "NJogButton.h"

#include "NDynamicControl.h"
#include "ThreeDPens.h"
#include "WxColours.h"
#include "WxPoints.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include <algorithm>
#include <array>

namespace ZEL {

namespace {

NPoint PointOf(const wxMouseEvent& event)
{
    return {event.GetX(), event.GetY()};
}

}  // namespace

NJogButton::NJogButton(PanelWindowHost& host, NDynamicControl& control, const NRect& deviceRect)
    : NControlWindowBase(host, control, BaseKind::kButton, kWindowId, deviceRect, wxBORDER_NONE),
      m_clicks(wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC))
{
    const wxSize client = GetClientSize();
    m_model.Resize(client.x, client.y);
    EnableCommandUI();
    Bind(wxEVT_MOTION, &NJogButton::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &NJogButton::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &NJogButton::OnCaptureLost, this);
    Bind(wxEVT_SIZE, &NJogButton::OnSize, this);
}

NJogButton::~NJogButton()
{
    ReleasePress();
}

void NJogButton::SetDirection(int direction)
{
    m_model.SetDirection(direction);
    Refresh();
}

void NJogButton::SetPositive(bool positive)
{
    m_model.SetPositive(positive);
    Refresh();
}

// Speed 0 before the control hears of it, pressed cleared first so that a release which opens a dialog (and
// so takes the capture) does not release twice.
void NJogButton::ReleasePress()
{
    if (!m_pressed)
        return;
    m_pressed = false;
    m_speed = 0;
    if (HasCapture())
        ReleaseMouse();
    Refresh();
    GetControl().OnRelease();
}

bool NJogButton::Enable(bool enable)
{
    if (!enable)
        ReleasePress();
    return NControlWindowBase::Enable(enable);
}

void NJogButton::OnTestModeOff()
{
    // Leaving test mode only re-reads what enables the arrow; it shows no value.
    ClearTestMode();
    GetControl().OnSecondaryUpdate();
}

void NJogButton::OnRunLeftDown(wxMouseEvent& event)
{
    const bool secondClick = m_clicks.IsSecondClick(event.GetTimestamp());
    if (!secondClick)
        Press(PointOf(event));
}

// The second click of a double click does not jog (a button's double click only pushes it).
void NJogButton::OnRunLeftDClick(wxMouseEvent&)
{
    m_clicks.TakeDoubleClick();
}

void NJogButton::Press(NPoint point)
{
    if (m_pressed || !m_model.Contains(point))
        return;
    const int speed = m_model.SpeedAt(point);
    if (speed == 0)
        return;  // an arrow too short to jog over
    m_speed = speed;
    m_pressed = true;
    if (!HasCapture())
        CaptureMouse();
    Refresh();
    GetControl().OnPress();
}

void NJogButton::OnMotion(wxMouseEvent& event)
{
    event.Skip();
    if (!m_pressed || IsDesignMode())
        return;
    const NPoint point = PointOf(event);
    if (!m_model.Contains(point)) {
        ReleasePress();  // dragged off the arrow
        return;
    }
    const int speed = m_model.SpeedAt(point);
    if (speed != m_speed && speed != 0) {
        m_speed = speed;
        GetControl().OnDrag();
    }
}

void NJogButton::OnLeftUp(wxMouseEvent& event)
{
    event.Skip();
    m_clicks.OnButtonUp(event.GetTimestamp());
    ReleasePress();
}

void NJogButton::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    ReleasePress();
}

void NJogButton::OnSize(wxSizeEvent& event)
{
    const wxSize client = GetClientSize();
    m_model.Resize(client.x, client.y);
    Refresh();
    event.Skip();
}

// The arrow stands out from the face it stands on, darker while pushed, with the sign of its direction on its
// shaft. Raised, the edges from the tip along the side facing up or left are lit and the base and the other
// side shaded (dark shadow with the shadow one pixel inside); pushed, the lit and shaded edges change places.
void NJogButton::Draw(wxDC& dc)
{
    const wxSize client = GetClientSize();
    const wxColour face = SystemColour(wxSYS_COLOUR_BTNFACE);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(face));
    dc.DrawRectangle(0, 0, client.x, client.y);

    const auto& c = m_model.GetCorners();
    std::array<wxPoint, 5> outline{};
    for (std::size_t i = 0; i < outline.size(); ++i)
        outline[i] = ToWx(c[i]);
    dc.SetBrush(wxBrush(face.ChangeLightness(m_pressed ? 65 : 82)));
    dc.DrawPolygon(static_cast<int>(outline.size()), outline.data());
    DrawSign(dc);

    const ThreeDPens::Set& pens = ThreeDPens::ForJogButtons();
    const bool pushed = m_pressed;
    // Corners: tip, first shoulder, base, base, second shoulder. Which shoulder faces up or left depends on
    // the direction: up and right arrows have it second, down and left arrows first.
    const int direction = m_model.GetDirection();
    const bool litFirst = direction == JogArrowModel::kDown || direction == JogArrowModel::kLeft;
    const std::array<wxPoint, 3> litSide = litFirst ? std::array{ToWx(c[0]), ToWx(c[1]), ToWx(c[2])}
                                                    : std::array{ToWx(c[0]), ToWx(c[4]), ToWx(c[3])};
    const std::array<wxPoint, 4> shadedSide = litFirst
                                                  ? std::array{ToWx(c[2]), ToWx(c[3]), ToWx(c[4]), ToWx(c[0])}
                                                  : std::array{ToWx(c[3]), ToWx(c[2]), ToWx(c[1]), ToWx(c[0])};
    const wxPen& light = pushed ? pens.darkShadow : pens.highlight;
    const wxPen& dark = pushed ? pens.highlight : pens.darkShadow;
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(light);
    dc.DrawLines(static_cast<int>(litSide.size()), litSide.data());
    dc.SetPen(dark);
    dc.DrawLines(static_cast<int>(shadedSide.size()), shadedSide.data());
    // The shadow one pixel inside the dark edge.
    const wxPoint centre(client.x / 2, client.y / 2);
    auto inward = [&](wxPoint p) {
        return wxPoint(p.x + (p.x < centre.x) - (p.x > centre.x), p.y + (p.y < centre.y) - (p.y > centre.y));
    };
    std::array<wxPoint, 4> inner{};
    std::array<wxPoint, 3> innerLit{};
    for (std::size_t i = 0; i < inner.size(); ++i)
        inner[i] = inward(shadedSide[i]);
    for (std::size_t i = 0; i < innerLit.size(); ++i)
        innerLit[i] = inward(litSide[i]);
    dc.SetPen(pens.shadow);
    if (pushed)
        dc.DrawLines(static_cast<int>(innerLit.size()), innerLit.data());
    else
        dc.DrawLines(static_cast<int>(inner.size()), inner.data());
}

// "+" or "-" in the middle of the shaft, a third of its smaller side wide, moved with the push as a button's
// caption is.
void NJogButton::DrawSign(wxDC& dc)
{
    const NRect shaft = m_model.GetShaft();
    const int size = std::min(shaft.Width(), shaft.Height()) / 3;
    if (size < 3)
        return;
    const int push = m_pressed ? 1 : 0;
    const int half = size / 2;
    const int x = (shaft.left + shaft.right) / 2 + push;
    const int y = (shaft.top + shaft.bottom) / 2 + push;
    // Filled bars rather than pen strokes: whole pixels at any thickness.
    const int thickness = std::max(2, size / 5);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(SystemColour(IsEnabled() ? wxSYS_COLOUR_BTNTEXT : wxSYS_COLOUR_GRAYTEXT)));
    dc.DrawRectangle(x - half, y - thickness / 2, 2 * half + 1, thickness);
    if (m_model.IsPositive())
        dc.DrawRectangle(x - thickness / 2, y - half, thickness, 2 * half + 1);
}

}  // namespace ZEL
