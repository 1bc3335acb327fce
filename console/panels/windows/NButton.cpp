#include "NButton.h"

#include "ButtonFaceModel.h"
#include "EnteredFramePainter.h"
#include "NDibPainter.h"
#include "NDynamicControl.h"
#include "PanelText.h"
#include "TextWrap.h"
#include "ThreeDPens.h"
#include "WxColours.h"
#include "WxFont.h"

#include <wx/dc.h>
#include <wx/settings.h>

namespace ZEL {

NButton::NButton(PanelWindowHost& host, NDynamicControl& control, const NRect& deviceRect, unsigned commandId,
                 const FontSettings& font)
    : NControlWindowBase(host, control, BaseKind::kButton, commandId, deviceRect, wxBORDER_NONE),
      m_settings(font),
      m_font(WxFont::Create(font)),
      m_clicks(wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC))
{
    EnableCommandUI();
    Bind(wxEVT_MOTION, &NButton::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &NButton::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &NButton::OnCaptureLost, this);
}

NButton::~NButton()
{
    ReleasePress();
}

void NButton::SetPictures(const std::string& onPath, const std::string& offPath)
{
    for (auto [path, picture] : {std::pair{&onPath, &m_onPicture}, std::pair{&offPath, &m_offPicture}}) {
        if (path->empty())
            picture->Free();
        else
            LoadPanelPicture(*picture, *path);
    }
    Refresh();
}

void NButton::SetCaptions(const std::string& on, const std::string& off)
{
    m_onCaption = on;
    m_offCaption = off;
    Refresh();
}

void NButton::SetFontSettings(const FontSettings& font)
{
    m_settings = font;
    m_font = WxFont::Create(font);
    Refresh();
}

// The controller's state comes at every update period, changed or not: only a change of look is repainted.
void NButton::SetState(bool on)
{
    const bool changed = m_enteredLook || on != m_state;
    m_enteredLook = false;
    m_state = on;
    if (!IsThisEnabled())
        Enable(true);
    if (changed)
        Refresh();
}

void NButton::Toggle()
{
    m_state = !m_state;
    Enable(true);
    Refresh();
}

void NButton::SetEnteredLook(bool on)
{
    m_enteredLook = on;
    Refresh();
}

// Asked at every idle time by the command update: a button that stays as it was is not repainted, or the
// console would repaint its buttons without end.
bool NButton::Enable(bool enable)
{
    bool lookChanged = false;
    if (!enable) {
        ReleasePress();
        lookChanged = m_enteredLook;
        m_enteredLook = false;
    }
    const bool changed = NControlWindowBase::Enable(enable);
    if (changed || lookChanged)
        Refresh();
    return changed;
}

void NButton::OnRunLeftDown(wxMouseEvent& event)
{
    if (m_clicks.IsSecondClick(event.GetTimestamp()))
        BeginPress(m_doubleClickPresses);
    else
        BeginPress(true);
}

// A double click pushes the button; it presses the control only when double clicks press.
void NButton::OnRunLeftDClick(wxMouseEvent&)
{
    if (m_clicks.TakeDoubleClick())
        BeginPress(m_doubleClickPresses);
}

void NButton::BeginPress(bool pressControl)
{
    if (m_pressed)
        return;
    m_pressed = true;
    m_pushed = true;
    m_pressSent = pressControl;
    if (!HasCapture())
        CaptureMouse();
    Refresh();
    if (pressControl)
        GetControl().OnPress();
}

// The flags are cleared before the control hears of it, so that a release which opens a dialog (and so takes
// the capture) does not release twice.
void NButton::ReleasePress()
{
    if (!m_pressed)
        return;
    m_pressed = false;
    m_pushed = false;
    const bool release = m_pressSent;
    m_pressSent = false;
    if (HasCapture())
        ReleaseMouse();
    Refresh();
    if (release)
        GetControl().OnRelease();
}

void NButton::OnMotion(wxMouseEvent& event)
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

void NButton::OnLeftUp(wxMouseEvent& event)
{
    event.Skip();
    m_clicks.OnButtonUp(event.GetTimestamp());
    ReleasePress();
}

void NButton::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    ReleasePress();
}

void NButton::Draw(wxDC& dc)
{
    const wxSize client = GetClientSize();
    const NRect item{0, 0, client.x, client.y};
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(SystemColour(wxSYS_COLOUR_BTNFACE)));
    dc.DrawRectangle(0, 0, client.x, client.y);

    const ThreeDPens::Set& pens = ThreeDPens::ForButtons();
    for (const ButtonFaceModel::BevelLine& line : ButtonFaceModel::Bevel(item, m_pushed)) {
        dc.SetPen(pens.For(line.pen));
        for (std::size_t i = 1; i < line.points.size(); ++i)
            dc.DrawLine(line.points[i - 1].x, line.points[i - 1].y, line.points[i].x, line.points[i].y);
    }
    const ButtonFaceModel::Layout layout = ButtonFaceModel::Arrange(item, m_pushed, m_enteredLook);
    if (layout.entered)
        EnteredFramePainter::Draw(*layout.entered, dc);
    if (IsThisEnabled())
        NDibPainter::Draw(m_state || m_offPicture.IsEmpty() ? m_onPicture : m_offPicture, dc, layout.content);
    DrawCaption(dc, layout.content, layout.push);
}

// Wrapped to the content less 3 pixels a side, centred on the content and clipped to that narrower
// rectangle; a disabled caption is embossed: the highlight one pixel down and right, the grey text on it.
void NButton::DrawCaption(wxDC& dc, const NRect& content, int push)
{
    const std::string& caption = m_state ? m_onCaption : m_offCaption;
    if (caption.empty())
        return;
    dc.SetFont(m_font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const std::vector<wxString> lines =
        TextWrap::Lines(dc, PanelTextToWx(caption), ButtonFaceModel::CaptionWrapWidth(content));
    const wxSize measured = TextWrap::Measure(dc, lines);
    const NRect rect = ButtonFaceModel::CaptionRect(content, {measured.x, measured.y}, push);
    const NRect clip = ButtonFaceModel::CaptionClip(content);
    if (clip.IsEmpty())
        return;
    wxDCClipper clipper(dc, clip.left, clip.top, clip.Width(), clip.Height());
    auto drawAt = [&](int dx, int dy, const wxColour& colour) {
        dc.SetTextForeground(colour);
        int y = rect.top + dy;
        for (const wxString& line : lines) {
            const int width = dc.GetTextExtent(line).x;
            dc.DrawText(line, rect.left + (rect.Width() - width) / 2 + dx, y);
            y += dc.GetCharHeight();
        }
    };
    if (IsThisEnabled()) {
        drawAt(0, 0, SystemColour(wxSYS_COLOUR_BTNTEXT));
    } else {
        drawAt(1, 1, SystemColour(wxSYS_COLOUR_BTNHIGHLIGHT));
        drawAt(0, 0, SystemColour(wxSYS_COLOUR_GRAYTEXT));
    }
}

}  // namespace ZEL
