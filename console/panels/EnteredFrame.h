#pragma once
// The "entered" look of lamps and buttons: a white band, a black line inside it and a button-face field inside
// that, in which the picture is drawn. The band is a twentieth of each side, rounded down to an even width
// (so 20..39 pixels give none), and one pixel where a twentieth is less than one.

#include "NRect.h"

namespace ZEL {

struct EnteredFrame {
    int bandX = 0;
    int bandY = 0;
    NRect band;    // outlined in white and filled white: the whole area
    NRect line;    // outlined in black: the area less the band
    NRect inside;  // filled with the button face; what is left for the picture

    static EnteredFrame Within(const NRect& area);
    // One side's band for a side of that many pixels.
    static int BandFor(int side);

    friend bool operator==(const EnteredFrame&, const EnteredFrame&) = default;
};

}  // namespace ZEL
