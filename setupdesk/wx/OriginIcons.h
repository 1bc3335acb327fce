#pragma once
// The eight pictures of the machine's origin (icon ids 2006 to 2013): the table seen from above with the 0,0
// corner marked and the directions of X and Y drawn from it. Drawn, not loaded, so the library carries them.

#include <wx/bitmap.h>

class OriginIcons {
public:
    static constexpr int kSize = 48;

    // The picture of an icon id 2006 to 2013; an empty bitmap for any other.
    static wxBitmap Bitmap(int iconId);
};
