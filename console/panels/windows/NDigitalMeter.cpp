/*
 * Shows a controller's text in a static-kind control window. SetText takes the controller's value
 * only outside test mode. SetTestText always stores the test text and shows it at once in test
 * mode. OnTestModeOn swaps the stored test text in. Each size change makes the font again for the
 * new client height, and Draw fills the face and puts the text at the right top.
 */
#include "NDigitalMeter.h"

#include "NDynamicControl.h"
#include "NumberFontRule.h"
#include "PanelText.h"
#include "WxColours.h"
#include "WxFont.h"

#include <wx/dcclient.h>

namespace ZEL {

NDigitalMeter::NDigitalMeter(PanelWindowHost& host, NDynamicControl& control, const NRect& deviceRect,
                             const FontSettings& font)
    : NControlWindowBase(host, control, BaseKind::kStatic, kNoCommandId, deviceRect, wxBORDER_SUNKEN),
      m_settings(font),
      m_font(WxFont::Create(font))
{
    Bind(wxEVT_SIZE, &NDigitalMeter::OnSize, this);
    Bind(wxEVT_LEFT_UP, &NDigitalMeter::OnLeftUp, this);
}

// The controller's value comes at every update period, changed or not: only a change is repainted.
void NDigitalMeter::SetText(const std::string& text)
{
    // In test mode the controller's values are dropped so that the test text stays on screen.
    if (IsTestMode() || text == m_text)
        return;
    m_text = text;
    Refresh();
}

void NDigitalMeter::SetTestText(const std::string& text)
{
    // The test text is kept even outside test mode, because OnTestModeOn shows this stored copy
    // later.
    m_testText = text;
    if (IsTestMode())
        m_text = text;
    Refresh();
}

void NDigitalMeter::SetHighlight(bool on)
{
    if (on == m_highlight)
        return;
    m_highlight = on;
    Refresh();
}

void NDigitalMeter::ResetBackground()
{
    // SetHighlight returns early when the highlight is already off, so a reset of an unhighlighted
    // meter costs no repaint.
    SetHighlight(false);
}

void NDigitalMeter::OnTestModeOn()
{
    // After the swap the test text stays shown until a SetText that arrives after test mode has
    // ended brings a different value.
    NControlWindowBase::OnTestModeOn();
    m_text = m_testText;
    Refresh();
}

void NDigitalMeter::OnSize(wxSizeEvent& event)
{
    FitFontToClient();
    // Skipping lets the size event go on to the other handlers after the font is refitted.
    event.Skip();
}

// The font is made again for the new height: by cell height as it is, by character height less the internal
// leading of the font in use.
void NDigitalMeter::FitFontToClient()
{
    const int clientHeight = GetClientSize().y;
    // A client with no height gives nothing to fit a font to, so the current font is kept.
    if (clientHeight <= 0)
        return;
    wxClientDC dc(this);
    // The leading is measured with the font in use before it is replaced, as the rule needs the
    // leading of that font.
    dc.SetFont(m_font);
    const int leading = WxFont::Metrics(dc).internalLeading;
    // The fitted height is stored in the settings, so GetFontSettings reports the size-derived
    // height and the next fit starts from it.
    m_settings.height = NumberFontRule::HeightForClient(m_settings.height, leading, clientHeight);
    m_font = WxFont::Create(m_settings);
    Refresh();
}

void NDigitalMeter::OnLeftUp(wxMouseEvent& event)
{
    event.Skip();
    if (!IsDesignMode())
        GetControl().OnPress();
}

void NDigitalMeter::Draw(wxDC& dc)
{
    const wxSize client = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    // A highlighted meter is filled with the window colour; otherwise it is filled with the button
    // face.
    dc.SetBrush(wxBrush(SystemColour(m_highlight ? wxSYS_COLOUR_WINDOW : wxSYS_COLOUR_BTNFACE)));
    dc.DrawRectangle(0, 0, client.x, client.y);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    m_textLine.DrawRightTop(dc, PanelTextToWx(m_text), m_font, SystemColour(wxSYS_COLOUR_WINDOWTEXT),
                            wxRect(0, 0, client.x, client.y));
}

}  // namespace ZEL
