#include "NLabel.h"

#include "LabelFitRule.h"
#include "NFont.h"
#include "NStaticText.h"
#include "PanelText.h"
#include "WxFont.h"

#include <wx/dcclient.h>

namespace ZEL {

NLabel::NLabel(PanelWindowHost& host, NStaticText& item, const NRect& deviceRect)
    : NItemWindowBase(host, deviceRect, wxBORDER_NONE), m_item(item)
{
    NFont::InitSettings(m_settings);
    m_font = WxFont::Create(m_settings);
}

void NLabel::SetText(const std::string& text)
{
    m_text = text;
    Refresh();
}

void NLabel::SetFontSettings(const FontSettings& font)
{
    m_settings = font;
    m_font = WxFont::Create(font);
    Refresh();
}

int NLabel::CountLines() const
{
    return LabelFitRule::CountLines(m_text);
}

wxString NLabel::ShownText() const
{
    wxString text = PanelTextToWx(m_text);
    text.Replace("\r\n", "\n");
    text.Replace("\r", "\n");
    return text;
}

NSize NLabel::MeasureText()
{
    wxClientDC dc(this);
    dc.SetFont(m_font);
    const wxSize extent = dc.GetMultiLineTextExtent(ShownText());
    return {extent.x, extent.y};
}

void NLabel::FitFontToHeight(int height)
{
    const std::optional<int> fitted = LabelFitRule::FittedFontHeight(m_text, height, MeasureText().height);
    if (!fitted)
        return;
    m_settings.height = *fitted;
    m_font = WxFont::Create(m_settings);
    MeasureText();
    Refresh();
}

bool NLabel::IsDesignMode() const
{
    return m_item.IsDesignMode();
}

void NLabel::Draw(wxDC& dc)
{
    const wxSize client = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetParent()->GetBackgroundColour()));
    dc.DrawRectangle(0, 0, client.x, client.y);
    dc.SetFont(m_font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(ShownText(), 0, 0);
}

}  // namespace ZEL
