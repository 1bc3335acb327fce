#pragma once
// The terminal font as the store keeps it: face and style names, a font-description height (negative: the
// character height in pixels at 96 dots per inch), weight and italic flag.

#include <string>

namespace motionpanel {

struct TerminalFont {
    std::string face;
    std::string style;
    int height = 0;
    int weight = 0;
    int italic = 0;

    // "Regular", "Bold", "Italic" or "Bold Italic" (weights from 600 count as bold).
    static std::string StyleName(int weight, bool italic);
    // The height a font of `points` has at 96 dpi (negative), and back (0 for a height of 0).
    static int HeightFromPoints(int points);
    static int PointsFromHeight(int height);
};

}  // namespace motionpanel
