/*
 * Converts point sizes to negative pixel heights at 96 dpi and back, and names a style.
 */
#include "TerminalFont.h"

#include <cmath>
#include <cstdlib>

namespace motionpanel {

namespace {
constexpr double kPixelsPerPoint = 96.0 / 72.0;
}

std::string TerminalFont::StyleName(int weight, bool italic)
{
    const bool bold = weight >= 600;
    if (bold && italic)
        return "Bold Italic";
    if (bold)
        return "Bold";
    return italic ? "Italic" : "Regular";
}

// Example: 10 points is 13.33 pixels, which rounds and negates to -13. Going back, 13 / 1.333 =
// 9.75, which rounds to 10.
int TerminalFont::HeightFromPoints(int points) { return -static_cast<int>(std::lround(points * kPixelsPerPoint)); }

int TerminalFont::PointsFromHeight(int height)
{
    return static_cast<int>(std::lround(std::abs(height) / kPixelsPerPoint));
}

}  // namespace motionpanel
