/*
 * Derives the entered frame's band, line and inside rectangles from an area.
 */
#include "EnteredFrame.h"

namespace ZEL {

int EnteredFrame::BandFor(int side)
{
    int band = side / 20;
    if (band <= 0)
        return 1;
    // 60 pixels give 3, rounded to 2; under 20 give 1.
    return band - band % 2;
}

EnteredFrame EnteredFrame::Within(const NRect& area)
{
    EnteredFrame frame;
    frame.bandX = BandFor(area.Width());
    frame.bandY = BandFor(area.Height());
    frame.band = area;
    frame.line = area.Inflated(-frame.bandX, -frame.bandY);
    frame.inside = frame.line.Inflated(-1, -1);
    return frame;
}

}  // namespace ZEL
