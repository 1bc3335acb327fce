/*
 * Builds the copy cursor from a character picture, one pixel per character, with a mask colour
 * standing for the transparent ones.
 */
#include "CopyCursor.h"

#include <wx/image.h>

#include <iterator>

namespace ZEL {
namespace {

// 'X' black, '.' white, blank transparent; the hot spot is the arrow's tip.
const char* const kCopyCursorRows[] = {
    "X               ",
    "XX              ",
    "X.X             ",
    "X..X            ",
    "X...X           ",
    "X....X          ",
    "X.....X         ",
    "X......X        ",
    "X....XXXX       ",
    "X.X..X   XXXXXXX",
    "XX X..X  X..X..X",
    "X  X..X  X.XXX.X",
    "    X..X X..X..X",
    "    X..X XXXXXXX",
    "     XX         ",
    "                ",
};

}  // namespace

wxCursor CreateCopyCursor()
{
    // The picture is square: its row count is also its width, so each row must be that many
    // characters long.
    const int size = static_cast<int>(std::size(kCopyCursorRows));
    wxImage image(size, size);
    // Pure green marks transparent pixels; every blank character is painted in it below.
    image.SetMaskColour(0, 255, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const char c = kCopyCursorRows[y][x];
            if (c == 'X')
                image.SetRGB(x, y, 0, 0, 0);
            else if (c == '.')
                image.SetRGB(x, y, 255, 255, 255);
            else
                image.SetRGB(x, y, 0, 255, 0);
        }
    }
    // The hot spot is pixel (0, 0), the top-left corner of the picture.
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 0);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 0);
    return wxCursor(image);
}

}  // namespace ZEL
