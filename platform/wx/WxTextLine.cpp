#include "WxTextLine.h"

#include <wx/dc.h>
#include <wx/fontutil.h>
#include <wx/graphics.h>

#include <pango/pangocairo.h>

#include <string_view>

namespace platform {

WxTextLine::~WxTextLine()
{
    Forget();
}

void WxTextLine::Forget()
{
    if (m_layout)
        g_object_unref(static_cast<PangoLayout*>(m_layout));
    m_layout = nullptr;
    m_font = wxFont();
    m_text.clear();
}

void WxTextLine::DrawRightTop(wxDC& dc, const wxString& text, const wxFont& font, const wxColour& colour,
                              const wxRect& rect)
{
    if (text.empty())
        return;
    if (text.find('\n') == wxString::npos && DrawOnCairo(dc, text, font, colour, rect))
        return;
    dc.SetFont(font);
    dc.SetTextForeground(colour);
    dc.DrawLabel(text, rect, wxALIGN_RIGHT | wxALIGN_TOP);
}

bool WxTextLine::DrawOnCairo(wxDC& dc, const wxString& text, const wxFont& font, const wxColour& colour,
                             const wxRect& rect)
{
    wxGraphicsContext* context = dc.GetGraphicsContext();
    // Underline and strike-through are attributes wx adds to its layouts: such fonts go the plain way.
    const bool plainFont = font.IsOk() && !font.GetUnderlined() && !font.GetStrikethrough();
    const wxNativeFontInfo* fontInfo = plainFont ? font.GetNativeFontInfo() : nullptr;
    if (!context || !fontInfo || !fontInfo->description)
        return false;
    auto* cr = static_cast<cairo_t*>(context->GetNativeContext());
    if (!cr)
        return false;
    if (!m_layout)
        m_layout = pango_cairo_create_layout(cr);
    auto* layout = static_cast<PangoLayout*>(m_layout);
    // The layout follows the target's transformation and font options, which differ between the screen and
    // a memory bitmap; unchanged, it keeps what it has worked out.
    pango_cairo_update_layout(cr, layout);
    if (!m_font.IsOk() || !(m_font == font)) {
        pango_layout_set_font_description(layout, fontInfo->description);
        m_font = font;
    }
    const wxScopedCharBuffer utf8 = text.utf8_str();
    if (m_text != std::string_view(utf8.data(), utf8.length())) {
        pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.length()));
        m_text.assign(utf8.data(), utf8.length());
    }
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    // Where wxDC::DrawLabel puts a single line aligned right and top.
    const int x = rect.GetRight() + 1 - width;
    cairo_save(cr);
    cairo_set_source_rgba(cr, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0,
                          colour.Alpha() / 255.0);
    cairo_move_to(cr, x, rect.GetTop());
    pango_cairo_show_layout(cr, layout);
    cairo_new_path(cr);
    cairo_restore(cr);
    return true;
}

}  // namespace platform
