#pragma once
// Helpers of the window tests: the wx window behind an item, pixels of a drawing, and a solid picture file.

#include "BmpBuilder.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/window.h>

#include <fstream>
#include <ostream>
#include <string>

// Colours in test messages as #RRGGBB.
inline void PrintTo(const wxColour& colour, std::ostream* out)
{
    *out << colour.GetAsString(wxC2S_HTML_SYNTAX).utf8_string();
}

namespace ZEL::test {

// The last child of the view of that class (the window made last).
template <class Window>
Window* LastWindowOf(wxWindow& view)
{
    Window* found = nullptr;
    for (wxWindow* child : view.GetChildren())
        if (auto* window = dynamic_cast<Window*>(child))
            found = window;
    return found;
}

class Pixels {
public:
    explicit Pixels(const wxBitmap& bitmap) : m_image(bitmap.ConvertToImage()) {}
    wxColour At(int x, int y) const
    {
        return wxColour(m_image.GetRed(x, y), m_image.GetGreen(x, y), m_image.GetBlue(x, y));
    }
    int Width() const { return m_image.GetWidth(); }
    int Height() const { return m_image.GetHeight(); }

private:
    wxImage m_image;
};

inline std::string Describe(const wxColour& colour)
{
    return colour.GetAsString(wxC2S_HTML_SYNTAX).utf8_string();
}

// A 2 x 2 picture of one colour (0xRRGGBB) written to the path.
inline void WriteSolidPicture(const std::string& path, std::uint32_t rgb)
{
    BmpLayout layout;
    const std::uint8_t b = rgb & 0xFF, g = rgb >> 8 & 0xFF, r = rgb >> 16 & 0xFF;
    layout.data = {b, g, r, b, g, r, 0, 0, b, g, r, b, g, r, 0, 0};
    std::ofstream(path, std::ios::binary) << BuildBmp(layout);
}

}  // namespace ZEL::test
