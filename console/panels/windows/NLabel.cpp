/*
 * Draws a label that has no window of its own. It registers with the host on construction and
 * unregisters on destruction. Every change asks the host to repaint the label's rectangle, and the
 * view later calls Paint. Text is measured and fitted using the view's device context, since the
 * label has none of its own.
 */
#include "NLabel.h"

#include "LabelFitRule.h"
#include "NFont.h"
#include "PanelText.h"
#include "WxFont.h"

#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/window.h>

namespace ZEL {

NLabel::NLabel(PanelWindowHost& host, const NRect& deviceRect) : m_host(host), m_rect(deviceRect)
{
    // A default font exists from the start, so MeasureText and Paint work before any SetFont.
    NFont::InitSettings(m_settings);
    m_font = WxFont::Create(m_settings);
    // The entry the host returns is kept only to take the label off the host again in the
    // destructor.
    m_entry = m_host.AddLabel(*this);
    Invalidate();
}

NLabel::~NLabel()
{
    m_host.RemoveLabel(m_entry);
    // The repaint after removal lets the view erase where the text was.
    Invalidate();
}

// Placing the items again hands every label its text and font: only a change is repainted.
void NLabel::SetText(const std::string& text)
{
    if (text == m_text)
        return;
    m_text = text;
    Invalidate();
}

void NLabel::SetFont(const FontSettings& font)
{
    // An equal setting is still applied when the current font is not valid, so a font that failed
    // to create is tried again.
    if (font == m_settings && m_font.IsOk())
        return;
    m_settings = font;
    m_font = WxFont::Create(font);
    Invalidate();
}

wxString NLabel::ShownText() const
{
    wxString text = PanelTextToWx(m_text);
    // Windows line ends go first, so "a\r\nb" becomes one break ("a\nb") and not two; lone
    // carriage returns follow.
    text.Replace("\r\n", "\n");
    text.Replace("\r", "\n");
    return text;
}

NSize NLabel::MeasureText() const
{
    wxClientDC dc(&m_host.GetView());
    dc.SetFont(m_font);
    const wxSize extent = dc.GetMultiLineTextExtent(ShownText());
    return {extent.x, extent.y};
}

void NLabel::FitFontToHeight(int height)
{
    // When the rule gives no height, the font and the display stay as they are.
    const std::optional<int> fitted = LabelFitRule::FittedFontHeight(m_text, height, MeasureText().height);
    if (!fitted)
        return;
    m_settings.height = *fitted;
    m_font = WxFont::Create(m_settings);
    Invalidate();
}

void NLabel::Move(const NRect& deviceRect)
{
    if (deviceRect == m_rect)
        return;
    // The old rectangle is repainted before the move and the new one after it, so the text is
    // erased from its old place and drawn in the new one.
    Invalidate();
    m_rect = deviceRect;
    Invalidate();
}

void NLabel::Invalidate() const
{
    m_host.Repaint(m_rect);
}

void NLabel::Paint(wxDC& dc) const
{
    if (m_rect.IsEmpty())
        return;
    const wxRect area(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height());
    dc.SetPen(*wxTRANSPARENT_PEN);
    // The fill with the view's colour covers whatever was under the rectangle before the text is
    // drawn.
    dc.SetBrush(wxBrush(m_host.GetView().GetBackgroundColour()));
    dc.DrawRectangle(area);
    dc.SetFont(m_font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxBLACK);
    wxGraphicsContext* context = dc.GetGraphicsContext();
    if (!context) {
        // Without a graphics context the clipper limits the text to the rectangle and restores the
        // clipping when it goes out of scope.
        wxDCClipper clip(dc, area);
        dc.DrawText(ShownText(), area.x, area.y);
        return;
    }
    // The text is cut at the rectangle as a window of that size cut it; the context's own state keeps the
    // clipping of the paint it is part of.
    context->PushState();
    context->Clip(area.x, area.y, area.width, area.height);
    dc.DrawText(ShownText(), area.x, area.y);
    context->PopState();
}

}  // namespace ZEL
