#pragma once
// One line of text that a window draws again and again as its value changes. It keeps its text layout from
// paint to paint and shapes the text once a paint; wx's own label drawing builds three layouts a paint (two
// to measure, one to draw) and looks the font up again for each. The pixels are those of wxDC::DrawLabel
// with the same font, colour and alignment.

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <string>

class wxDC;

namespace platform {

class WxTextLine {
public:
    WxTextLine() = default;
    WxTextLine(const WxTextLine&) = delete;
    WxTextLine& operator=(const WxTextLine&) = delete;
    ~WxTextLine();

    // Draws the text in the rectangle, right-aligned at its top. Text of more than one line, underlined or
    // struck-through fonts and device contexts without a Cairo context go through wxDC::DrawLabel.
    void DrawRightTop(wxDC& dc, const wxString& text, const wxFont& font, const wxColour& colour,
                      const wxRect& rect);

private:
    bool DrawOnCairo(wxDC& dc, const wxString& text, const wxFont& font, const wxColour& colour,
                     const wxRect& rect);
    void Forget();

    void* m_layout = nullptr;  // PangoLayout, made on the first Cairo context
    wxFont m_font;             // the font the layout has
    std::string m_text;        // the text the layout has, in UTF-8
};

}  // namespace platform
