/*
 * Shows a message as wrapped text in a static-kind control window. The text is held either in the
 * controller's encoding (SetText, or SetTestText and OnTestModeOn) or as UTF-8 (SetShownText), and
 * m_shownText records which. Draw decodes it accordingly: UTF-8, code page 437 or the panel's own
 * conversion. It then fills the face and draws wrapped lines from the top until the client height
 * is used up.
 */
#include "NMessageDisplay.h"

#include "Cp437Text.h"
#include "PanelText.h"
#include "TextWrap.h"
#include "WxColours.h"
#include "WxFont.h"

#include <wx/dc.h>

namespace ZEL {

NMessageDisplay::NMessageDisplay(PanelWindowHost& host, NDynamicControl& control, const NRect& deviceRect,
                                 const FontSettings& font)
    : NControlWindowBase(host, control, BaseKind::kStatic, kNoCommandId, deviceRect, wxBORDER_SUNKEN),
      m_settings(font),
      m_font(WxFont::Create(font))
{
}

// The controller's text comes at every update period, changed or not: only a change is repainted.
void NMessageDisplay::SetText(const std::string& text)
{
    // Equal bytes are redrawn when they were last set as shown text, because the same string reads
    // differently in the controller's encoding. For example, "abc" set by SetShownText and then by
    // SetText repaints.
    if (IsTestMode() || (text == m_text && !m_shownText))
        return;
    m_text = text;
    m_shownText = false;
    Refresh();
}

void NMessageDisplay::SetShownText(const std::string& utf8)
{
    // The same check from the other side: equal bytes set as controller text are taken again as
    // UTF-8 and repainted.
    if (IsTestMode() || (utf8 == m_text && m_shownText))
        return;
    m_text = utf8;
    m_shownText = true;
    Refresh();
}

void NMessageDisplay::SetTestText(const std::string& text)
{
    m_testText = text;
    // The test text is in the controller's encoding, so showing it clears the shown-text flag.
    if (IsTestMode()) {
        m_text = text;
        m_shownText = false;
    }
    Refresh();
}

void NMessageDisplay::SetFontSettings(const FontSettings& font)
{
    m_settings = font;
    m_font = WxFont::Create(font);
    Refresh();
}

void NMessageDisplay::SetCodePage437(bool on)
{
    m_codePage437 = on;
    Refresh();
}

void NMessageDisplay::OnTestModeOn()
{
    NControlWindowBase::OnTestModeOn();
    m_text = m_testText;
    m_shownText = false;
    Refresh();
}

void NMessageDisplay::Draw(wxDC& dc)
{
    const wxSize client = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(SystemColour(wxSYS_COLOUR_BTNFACE)));
    dc.DrawRectangle(0, 0, client.x, client.y);
    dc.SetFont(m_font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(SystemColour(wxSYS_COLOUR_WINDOWTEXT));
    // The clipper keeps a partly visible last line inside the client area.
    wxDCClipper clip(dc, 0, 0, client.x, client.y);
    int y = 0;
    const int lineHeight = dc.GetCharHeight();
    // Shown text is always read as UTF-8, whatever the code-page setting; only controller text is
    // read as code page 437 when that is on.
    const wxString text = m_shownText     ? wxString::FromUTF8(m_text)
                          : m_codePage437 ? wxString::FromUTF8(Cp437ToUtf8(m_text))
                                          : PanelTextToWx(m_text);
    for (const wxString& line : TextWrap::Lines(dc, text, client.x)) {
        dc.DrawText(line, 0, y);
        y += lineHeight;
        // The loop stops once the next line would start at or below the bottom. With a 40-pixel
        // client and 15-pixel lines, lines start at 0, 15 and 30, and the third is cut by the
        // clip.
        if (y >= client.y)
            break;
    }
}

}  // namespace ZEL
