#pragma once
// Paints the designer's marks: each selected item's tracker (a hatched border for the primary item, a dotted
// line for the others, handles outside), the rubber band, the focus rectangle of Edit Type and the outline of
// a drag. The marks are kept in the view's client (device) coordinates; the view paints them over itself and
// each item window over its own area, so they show across the item windows without inverting the screen.

#include "NRect.h"
#include "PControlTracker.h"

#include <optional>
#include <vector>

class wxDC;

namespace ZEL {

struct DesignMarks {
    std::vector<PControlTracker> trackers;
    std::optional<NRect> rubberBand;
    std::optional<NRect> focusRect;
    std::optional<NRect> dragOutline;
};

class DesignMarksPainter {
public:
    // Diagonal hatch lines lie this far apart.
    static constexpr int kHatchSpacing = 4;

    // Paints into a device context whose origin lies at `origin` of the view's client area.
    static void Paint(wxDC& dc, const DesignMarks& marks, NPoint origin);

private:
    // What the device context shows, in the view's coordinates; every loop is cut to it, so that a huge
    // rectangle from a damaged panel file costs no more than the window's size.
    struct Target {
        wxDC& dc;
        NPoint origin;
        NRect visible;
        void Fill(int x, int y, int width, int height) const;
    };

    static void PaintTracker(const Target& target, const PControlTracker& tracker);
    static void PaintHatch(const Target& target, const NRect& strip);
    static void PaintDottedRect(const Target& target, const NRect& rect);
};

}  // namespace ZEL
