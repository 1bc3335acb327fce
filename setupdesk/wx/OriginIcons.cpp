/*
 * Draws an origin picture on demand. It searches the four corners, each with and without swapped
 * axes, for the pair whose OriginSetting icon id matches, then draws the table outline, an X arrow
 * and a Y arrow from the origin corner, and a red dot on that corner.
 */
#include "OriginIcons.h"

#include "OriginSetting.h"

#include <wx/dcmemory.h>
#include <wx/pen.h>

namespace {

struct Direction {
    int dx, dy;
};

void Arrow(wxDC& dc, wxPoint from, Direction direction, int length, const wxString& label)
{
    // Directions are unit steps, so a length of 22 from (6,42) with dx=1 ends at (28,42).
    wxPoint to(from.x + direction.dx * length, from.y + direction.dy * length);
    dc.DrawLine(from, to);
    // Two short strokes back from the tip, at right angles to each other.
    const int head = 5;
    // With dx=1, dy=0 and a head of 5, the strokes end 5 back from the tip and 5 to either side: a
    // tip at (28,42) gives (23,37) and (23,47).
    wxPoint side1(to.x - direction.dx * head - direction.dy * head, to.y - direction.dy * head - direction.dx * head);
    wxPoint side2(to.x - direction.dx * head + direction.dy * head, to.y - direction.dy * head + direction.dx * head);
    dc.DrawLine(to, side1);
    dc.DrawLine(to, side2);
    wxSize extent = dc.GetTextExtent(label);
    // The label sits 3 pixels past the tip. It is shifted back by its width or height when the
    // arrow points left or up, and centred across the arrow's line.
    wxPoint text(to.x + direction.dx * 3 - (direction.dx < 0 ? extent.x : 0) - (direction.dx == 0 ? extent.x / 2 : 0),
                 to.y + direction.dy * 3 - (direction.dy < 0 ? extent.y : 0) - (direction.dy == 0 ? extent.y / 2 : 0));
    dc.DrawText(label, text);
}

}  // namespace

wxBitmap OriginIcons::Bitmap(int iconId)
{
    for (int corner = 0; corner < 4; ++corner) {
        for (bool swapped : {false, true}) {
            if (OriginSetting::IconId(corner, swapped) != iconId)
                continue;
            wxBitmap bitmap(kSize, kSize);
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            const int margin = 6;
            dc.SetPen(wxPen(*wxLIGHT_GREY, 1));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(margin, margin, kSize - 2 * margin, kSize - 2 * margin);
            // Southwest is the bottom left corner; east is to the right, north up.
            bool east = corner == 1 || corner == 2;
            bool north = corner == 2 || corner == 3;
            // Screen y grows downward, so north corners sit at the top margin, and each arrow
            // points away from its corner into the table.
            wxPoint origin(east ? kSize - margin : margin, north ? margin : kSize - margin);
            Direction along{east ? -1 : 1, 0};
            Direction across{0, north ? 1 : -1};
            dc.SetPen(wxPen(*wxBLACK, 2));
            dc.SetTextForeground(*wxBLACK);
            dc.SetFont(wxFont(wxFontInfo(7)));
            Arrow(dc, origin, swapped ? across : along, 22, "X");
            Arrow(dc, origin, swapped ? along : across, 22, "Y");
            dc.SetBrush(*wxRED_BRUSH);
            dc.SetPen(wxPen(*wxRED, 1));
            dc.DrawCircle(origin, 3);
            // The bitmap is deselected from the memory DC before it is returned, as wx requires
            // before the bitmap is used elsewhere.
            dc.SelectObject(wxNullBitmap);
            return bitmap;
        }
    }
    return wxBitmap();
}
