#pragma once
// Panel fonts on the screen: a font settings record made into a wxFont by pixel height (negative: the height of
// the characters; positive: the height of the whole cell; 0: the desktop's usual size), weight, italic,
// underline, strike-out and face; its metrics; and the point conversions of the font pages. Windows faces are
// resolved to local ones: "Arial" through fontconfig to its metric-compatible face, "MS Sans Serif" to the
// desktop's own face, "Terminal" to a monospace face.
//
// The desktop's font system reports no internal leading; it is taken as the cell height less the em height,
// which is what Windows reports for the same font.

#include "FontSettings.h"

#include <wx/dc.h>
#include <wx/font.h>

#include <string>

namespace ZEL {

class WxFont {
public:
    // The largest height, in pixels, a font is made with; taller settings are made this tall.
    static constexpr int kMaxPixelHeight = 16384;

    static wxFont Create(const FontSettings& settings);
    // The local face for a face name of a panel file (Windows-1252).
    static wxString ResolveFace(const std::string& faceName);

    // The metrics of the DC's current font, internal leading included.
    static wxFontMetrics Metrics(const wxDC& dc);

    // The size in points of the settings' font on the DC: its character height (cell height, less the internal
    // leading when the settings give a character height) at the DC's vertical pixels per inch, rounded.
    static int HeightToPoints(const FontSettings& settings, wxDC& dc);
    // The cell height of a font of that many points with the settings' face, on the DC: the settings' new
    // (positive) height.
    static int PointsToHeight(const FontSettings& settings, wxDC& dc, int points);
};

}  // namespace ZEL
