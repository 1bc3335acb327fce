#include "EnteredFramePainter.h"

#include "WxColours.h"

#include <wx/dc.h>

namespace ZEL {

namespace {

void Rectangle(wxDC& dc, const NRect& r)
{
    dc.DrawRectangle(r.left, r.top, r.Width(), r.Height());
}

}  // namespace

// Both outlines are drawn with a white brush, as the classic device context's default brush fills them.
void EnteredFramePainter::Draw(const EnteredFrame& frame, wxDC& dc)
{
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(*wxWHITE_PEN);
    Rectangle(dc, frame.band);
    dc.SetPen(*wxBLACK_PEN);
    Rectangle(dc, frame.line);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(SystemColour(wxSYS_COLOUR_BTNFACE)));
    Rectangle(dc, frame.inside);
}

}  // namespace ZEL
