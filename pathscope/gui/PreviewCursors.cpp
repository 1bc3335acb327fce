/*
 * Builds the preview's cursors from 16 by 16 character pictures and caches one per interaction
 * mode, so each picture is turned into a cursor only on its first request.
 */
#include "PreviewCursors.h"

#include <wx/image.h>

#include <array>
#include <map>

namespace {

// Each picture string must hold kSize characters, since FromPicture reads every row up to kSize
// without checking its length.
constexpr int kSize = 16;
using Picture = std::array<const char*, kSize>;

// '#' black, '.' white, anything else transparent.
const Picture kPanPicture = {
    "       #        ", "      #.#       ", "     #...#      ", "    ###.###     ",
    "   #  #.#  #    ", "  ##  #.#  ##   ", " #.#####.####.# ", "#..............#",
    " #.#####.####.# ", "  ##  #.#  ##   ", "   #  #.#  #    ", "    ###.###     ",
    "     #...#      ", "      #.#       ", "       #        ", "                ",
};
const Picture kRotatePicture = {
    "     #####      ", "   ##.....##    ", "  #..#####..#   ", " #.##     ##.#  ",
    " #.#       #.# #", "#.#         #.##", "#.#         #...", "#.#        #....",
    "#.#           . ", "#.#             ", " #.#       #    ", " #.##     ##    ",
    "  #..#####.#    ", "   ##.....#     ", "     #####      ", "                ",
};
const Picture kZoomPicture = {
    "    ####        ", "  ##....##      ", " #........#     ", " #...##...#     ",
    "#....##....#    ", "#..######..#    ", "#..######..#    ", "#....##....#    ",
    " #...##...#     ", " #........##    ", "  ##....####.#  ", "    ####  #...# ",
    "          #...# ", "           #..# ", "            ##  ", "                ",
};
const Picture kPickPicture = {
    "       #        ", "       #        ", "       #        ", "       #        ",
    "       #        ", "                ", "      ...       ", "##### .#. ######",
    "      ...       ", "                ", "       #        ", "       #        ",
    "       #        ", "       #        ", "       #        ", "                ",
};

// Each pixel gets one of three colours; magenta is the mask colour, so the transparent cells are
// exactly those that are neither '#' nor '.'.
wxCursor FromPicture(const Picture& picture, int hotX, int hotY)
{
    wxImage image(kSize, kSize);
    image.SetMask(true);
    image.SetMaskColour(255, 0, 255);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const char c = picture[y][x];
            if (c == '#')
                image.SetRGB(x, y, 0, 0, 0);
            else if (c == '.')
                image.SetRGB(x, y, 255, 255, 255);
            else
                image.SetRGB(x, y, 255, 0, 255);
        }
    // The hotspot is the pixel that points: 7,7 is the middle of the pan, rotate and pick
    // pictures, and 5,5 sits near the middle of the zoom picture's lens.
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, hotX);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, hotY);
    return wxCursor(image);
}

}  // namespace

wxCursor PreviewCursor(int interactionMode)
{
    // Lives for the whole run; a mode's cursor, the arrow included, is built once and comes from
    // here on every later call.
    static std::map<int, wxCursor> cursors;
    auto found = cursors.find(interactionMode);
    if (found != cursors.end())
        return found->second;
    wxCursor cursor;
    switch (interactionMode) {
    case 2: cursor = FromPicture(kPanPicture, 7, 7); break;
    case 3: cursor = FromPicture(kRotatePicture, 7, 7); break;
    case 1: cursor = FromPicture(kZoomPicture, 5, 5); break;
    case 69: cursor = FromPicture(kPickPicture, 7, 7); break;
    default: cursor = wxCursor(wxCURSOR_ARROW); break;
    }
    cursors.emplace(interactionMode, cursor);
    return cursor;
}
