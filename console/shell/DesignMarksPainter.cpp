/*
 * Draws the designer's marks pixel by pixel with a black brush and no pen, working in view
 * coordinates and shifting each pixel by the context's origin only when it is filled. Paint sets
 * up the target and its visible rectangle, then hands the trackers and the three optional
 * rectangles to the helpers, each of which clips its loops to that rectangle before drawing.
 */
#include "DesignMarksPainter.h"

#include <wx/dc.h>
#include <wx/graphics.h>

#include <algorithm>

namespace ZEL {
namespace {

NRect Intersection(const NRect& a, const NRect& b)
{
    // The result may have left >= right or top >= bottom when the two don't overlap; callers test
    // IsEmpty.
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// The first value from `from` on that is `phase` modulo `step` (step > 0; phase in 0 .. step - 1).
int FirstInPhase(int from, int phase, int step)
{
    // C++ % keeps the sign of the dividend, so the step is added before the second %: from 5,
    // phase 0, step 4 gives (-5 % 4 + 4) % 4 = 3, so 8.
    const int offset = ((phase - from) % step + step) % step;
    return from + offset;
}

}  // namespace

void DesignMarksPainter::Target::Fill(int x, int y, int width, int height) const
{
    // Subtracting the origin turns view coordinates into the context's own.
    dc.DrawRectangle(x - origin.x, y - origin.y, width, height);
}

void DesignMarksPainter::Paint(wxDC& dc, const DesignMarks& marks, NPoint origin)
{
    // Marks land on whole pixels, with nothing smoothed.
    if (wxGraphicsContext* context = dc.GetGraphicsContext())
        context->SetAntialiasMode(wxANTIALIAS_NONE);
    const wxSize size = dc.GetSize();
    const Target target{dc, origin, {origin.x, origin.y, origin.x + size.x, origin.y + size.y}};
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxBLACK_BRUSH);
    for (const PControlTracker& tracker : marks.trackers)
        PaintTracker(target, tracker);
    for (const std::optional<NRect>* rect : {&marks.rubberBand, &marks.focusRect, &marks.dragOutline})
        if (rect->has_value())
            PaintDottedRect(target, (*rect)->Normalized());
}

void DesignMarksPainter::PaintTracker(const Target& target, const PControlTracker& tracker)
{
    const NRect& r = tracker.GetRect();
    // The primary tracker's hatch fills the four strips between its rectangle and its true
    // rectangle: above, below, left and right.
    if (tracker.IsPrimary()) {
        const NRect outer = tracker.GetTrueRect();
        PaintHatch(target, {outer.left, outer.top, outer.right, r.top});
        PaintHatch(target, {outer.left, r.bottom, outer.right, outer.bottom});
        PaintHatch(target, {outer.left, r.top, r.left, r.bottom});
        PaintHatch(target, {r.right, r.top, outer.right, r.bottom});
    } else {
        PaintDottedRect(target, r);
    }
    for (int hit = 0; hit < PControlTracker::kHitMiddle; ++hit) {
        const NRect handle = Intersection(tracker.GetHandleRect(hit), target.visible);
        if (!handle.IsEmpty())
            target.Fill(handle.left, handle.top, handle.Width(), handle.Height());
    }
}

// The pixels of the lines x + y = k (k a multiple of the spacing) that lie in the strip.
void DesignMarksPainter::PaintHatch(const Target& target, const NRect& strip)
{
    const NRect area = Intersection(strip, target.visible);
    if (area.IsEmpty())
        return;
    const int last = area.right - 1 + area.bottom - 1;
    // Example: area left 3, top 2, right 10, bottom 6 gives lines k = 8 and 12 up to last 14; for
    // k = 8, x runs 3 to 6 while y falls from 5 to 2.
    for (int k = FirstInPhase(area.left + area.top, 0, kHatchSpacing); k <= last; k += kHatchSpacing) {
        const int xFrom = std::max(area.left, k - (area.bottom - 1));
        const int xTo = std::min(area.right - 1, k - area.top);
        for (int x = xFrom; x <= xTo; ++x)
            target.Fill(x, k - x, 1, 1);
    }
}

// Every other pixel of the rectangle's edge, counted from its top-left corner, as a focus rectangle shows.
void DesignMarksPainter::PaintDottedRect(const Target& target, const NRect& rect)
{
    if (rect.IsEmpty())
        return;
    const NRect& v = target.visible;
    const int right = rect.right - 1;
    const int bottom = rect.bottom - 1;
    // Dots keep the parity of the rectangle's own corner even when clipping moves the start: left
    // 5 clipped at 8 starts at 9.
    const int xFrom = FirstInPhase(std::max(rect.left, v.left), rect.left & 1, 2);
    const int xTo = std::min(right, v.right - 1);
    for (int x = xFrom; x <= xTo; x += 2) {
        if (rect.top >= v.top && rect.top < v.bottom)
            target.Fill(x, rect.top, 1, 1);
        if (bottom >= v.top && bottom < v.bottom)
            target.Fill(x, bottom, 1, 1);
    }
    const int yFrom = FirstInPhase(std::max(rect.top, v.top), rect.top & 1, 2);
    const int yTo = std::min(bottom, v.bottom - 1);
    for (int y = yFrom; y <= yTo; y += 2) {
        if (rect.left >= v.left && rect.left < v.right)
            target.Fill(rect.left, y, 1, 1);
        if (right >= v.left && right < v.right)
            target.Fill(right, y, 1, 1);
    }
}

}  // namespace ZEL
