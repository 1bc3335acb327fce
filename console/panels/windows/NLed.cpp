/*
 * Shows a lamp picture in a static-kind control window. SetState takes the controller's state and
 * repaints only when the look changes. It also enables a lamp that was disabled. Enable clears the
 * entered look when disabling. Draw fills the face, optionally frames it, and stretches the on or
 * off picture into what remains.
 */
#include "NLed.h"

#include "EnteredFrame.h"
#include "EnteredFramePainter.h"
#include "NDibPainter.h"
#include "NDynamicControl.h"
#include "PanelText.h"
#include "WxColours.h"

#include <wx/dc.h>

namespace ZEL {

NLed::NLed(PanelWindowHost& host, NDynamicControl& control, const NRect& deviceRect)
    : NControlWindowBase(host, control, BaseKind::kStatic, kNoCommandId, deviceRect, wxBORDER_SUNKEN)
{
}

void NLed::SetPictures(const std::string& onPath, const std::string& offPath)
{
    // Only a non-empty path reaches the loader, so an empty one keeps the picture already held.
    if (!onPath.empty())
        LoadPanelPicture(m_onPicture, onPath);
    if (!offPath.empty())
        LoadPanelPicture(m_offPicture, offPath);
    Refresh();
}

// The controller's state comes at every update period, changed or not: only a change of look is repainted.
void NLed::SetState(bool on)
{
    // A set entered look counts as a change even when the state is the same, because the state
    // clears it.
    const bool changed = m_enteredLook || on != m_state;
    m_enteredLook = false;
    m_state = on;
    // A lamp with only its own flag disabled is enabled by any state; Enable repaints by itself
    // when this changes anything.
    if (!IsThisEnabled())
        Enable(true);
    if (changed)
        Refresh();
}

void NLed::Toggle()
{
    m_state = !m_state;
    // Toggle always enables the lamp and repaints it, whatever its state was.
    Enable(true);
    Refresh();
}

void NLed::SetEnteredLook(bool on)
{
    m_enteredLook = on;
    Refresh();
}

// Asked at every idle time by the command update: repainted only when its look changes.
bool NLed::Enable(bool enable)
{
    // Disabling a lamp that shows the entered look changes its look even when the window was
    // already disabled; the base Enable returns whether the enabled state itself changed.
    const bool lookChanged = !enable && m_enteredLook;
    if (!enable)
        m_enteredLook = false;
    const bool changed = NControlWindowBase::Enable(enable);
    if (changed || lookChanged)
        Refresh();
    return changed;
}

void NLed::OnRunLeftDown(wxMouseEvent&)
{
    // Any left-down in the window presses the control, not only one on the picture.
    GetControl().OnPress();
}

void NLed::Draw(wxDC& dc)
{
    const wxSize client = GetClientSize();
    NRect area{0, 0, client.x, client.y};
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(SystemColour(wxSYS_COLOUR_BTNFACE)));
    dc.DrawRectangle(0, 0, client.x, client.y);
    if (m_enteredLook) {
        const EnteredFrame frame = EnteredFrame::Within(area);
        EnteredFramePainter::Draw(frame, dc);
        // The picture is stretched into the frame's inside rather than the whole client area.
        area = frame.inside;
    }
    if (IsThisEnabled())
        NDibPainter::Draw(m_state ? m_onPicture : m_offPicture, dc, area);
}

}  // namespace ZEL
