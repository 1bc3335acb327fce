/*
 * Draws toolbar pictures in code for the command ids that have one. For looks the id up in a table
 * of painter functions, paints on a 24-bit bitmap cleared to a magenta ground, and masks that
 * colour out so the ground becomes transparent. The helpers set pen and brush before each shape,
 * and shapes drawn later cover earlier ones.
 */
#include "ToolIcons.h"

#include "ShellCommandIds.h"

#include <wx/dcmemory.h>
#include <wx/defs.h>
#include <wx/graphics.h>

#include <map>

namespace ZEL {

namespace {

// Never drawn with: it becomes the transparent ground.
const wxColour kGround(255, 0, 255);
const wxColour kInk(40, 40, 40);
const wxColour kBlue(40, 100, 200);
const wxColour kPaleBlue(170, 200, 240);
const wxColour kRed(200, 30, 30);
const wxColour kGreen(30, 150, 50);
const wxColour kYellow(250, 210, 40);
const wxColour kGrey(150, 150, 150);
const wxColour kFace(225, 225, 225);

using Painter = void (*)(wxDC&);

// Each helper sets its own pen or brush, so a shape does not take the colour of the one before.
void Pen(wxDC& dc, const wxColour& colour, int width = 1)
{
    dc.SetPen(wxPen(colour, width));
}

void Fill(wxDC& dc, const wxColour& colour)
{
    dc.SetBrush(wxBrush(colour));
}

void Box(wxDC& dc, int x, int y, int w, int h, const wxColour& fill, const wxColour& line = kInk)
{
    Pen(dc, line);
    Fill(dc, fill);
    dc.DrawRectangle(x, y, w, h);
}

// A filled bar without outline.
void Bar(wxDC& dc, int x, int y, int w, int h, const wxColour& colour = kBlue)
{
    // A transparent pen leaves only the brush, so the bar gets no darker edge.
    dc.SetPen(*wxTRANSPARENT_PEN);
    Fill(dc, colour);
    dc.DrawRectangle(x, y, w, h);
}

void Line(wxDC& dc, int x1, int y1, int x2, int y2, const wxColour& colour = kInk, int width = 1)
{
    Pen(dc, colour, width);
    dc.DrawLine(x1, y1, x2, y2);
}

// A small filled triangle with its tip at (x, y), pointing in the direction (dx, dy) of one axis.
void Head(wxDC& dc, int x, int y, int dx, int dy, const wxColour& colour = kInk)
{
    const wxPoint tip(x, y);
    const wxPoint back(x - 3 * dx, y - 3 * dy);
    // Example: tip (11,6) pointing down (0,1): back is (11,3), and the base corners are (14,3) and
    // (8,3), a triangle six pixels wide and three tall.
    const wxPoint points[] = {tip, wxPoint(back.x + 3 * dy, back.y + 3 * dx), wxPoint(back.x - 3 * dy, back.y - 3 * dx)};
    dc.SetPen(wxPen(colour));
    Fill(dc, colour);
    dc.DrawPolygon(3, points);
}

// A double arrow between two points on one axis.
void Span(wxDC& dc, int x1, int y1, int x2, int y2)
{
    Line(dc, x1, y1, x2, y2);
    // The signs of the differences give the unit direction: from (1,8) to (14,8), dx is 1 and dy
    // 0, and the first head points back along -dx.
    const int dx = (x2 > x1) - (x2 < x1);
    const int dy = (y2 > y1) - (y2 < y1);
    Head(dc, x1, y1, -dx, -dy);
    Head(dc, x2, y2, dx, dy);
}

void Dotted(wxDC& dc, int x, int y, int w, int h)
{
    dc.SetPen(wxPen(kInk, 1, wxPENSTYLE_DOT));
    // An outline only, so whatever lies inside stays visible.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(x, y, w, h);
}

void Handles(wxDC& dc, int x, int y, int w, int h, const wxColour& fill)
{
    // Each corner square is 3 by 3 and centred on the corner pixel, x + w - 1 being the last
    // column: for (2,2,12,12) the centres are at 2 and 13.
    for (const wxPoint corner : {wxPoint(x, y), wxPoint(x + w - 1, y), wxPoint(x, y + h - 1), wxPoint(x + w - 1, y + h - 1)})
        Box(dc, corner.x - 1, corner.y - 1, 3, 3, fill);
}

// A window: its title bar and body.
void Window(wxDC& dc, const wxColour& title, const wxColour& body, const wxColour& line)
{
    // The title bar sits one pixel inside the outline: the box starts at (1,2), the bar at (2,3)
    // and is two pixels narrower.
    Box(dc, 1, 2, 14, 12, body, line);
    Bar(dc, 2, 3, 12, 3, title);
}

void Open(wxDC& dc)
{
    const wxPoint back[] = {{1, 3}, {6, 3}, {7, 5}, {14, 5}, {14, 13}, {1, 13}};
    Pen(dc, kInk);
    Fill(dc, kYellow);
    dc.DrawPolygon(6, back);
    const wxPoint front[] = {{3, 7}, {15, 7}, {13, 13}, {1, 13}};
    // The front flap is drawn after the back in a darker yellow, so it covers the back's lower
    // part.
    Fill(dc, wxColour(240, 190, 60));
    dc.DrawPolygon(4, front);
}

void FitToWindow(wxDC& dc)
{
    Box(dc, 1, 1, 14, 14, *wxWHITE);
    Bar(dc, 5, 5, 6, 6);
    // Each corner line runs inward to the nearer corner of the central bar: (2,2) goes to (5,5),
    // (13,13) to (10,10).
    for (const wxPoint corner : {wxPoint(2, 2), wxPoint(13, 2), wxPoint(2, 13), wxPoint(13, 13)})
        Line(dc, corner.x, corner.y, corner.x < 8 ? 5 : 10, corner.y < 8 ? 5 : 10);
}

void HidePanels(wxDC& dc)
{
    Window(dc, kGrey, kFace, kGrey);
    Line(dc, 4, 10, 12, 10, kInk, 2);
}

void ShowPanels(wxDC& dc)
{
    Window(dc, kBlue, *wxWHITE, kInk);
    Box(dc, 4, 8, 3, 3, kGreen);
    Box(dc, 9, 8, 3, 3, kYellow);
}

void About(wxDC& dc)
{
    Pen(dc, kBlue);
    Fill(dc, kBlue);
    // The two white bars drawn over the blue disc form a dot above a stem.
    dc.DrawCircle(8, 8, 7);
    Bar(dc, 7, 3, 2, 2, *wxWHITE);
    Bar(dc, 7, 6, 2, 7, *wxWHITE);
}

void ContextHelp(wxDC& dc)
{
    const wxPoint arrow[] = {{1, 1}, {1, 11}, {4, 8}, {6, 12}, {8, 11}, {6, 7}, {10, 7}};
    Pen(dc, kInk);
    Fill(dc, *wxWHITE);
    dc.DrawPolygon(7, arrow);
    Pen(dc, kBlue, 2);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // Angles are in degrees counter-clockwise from three o'clock, so -90 to 180 sweeps from the
    // bottom round the right and top to the left, a hook above the stroke below it.
    dc.DrawEllipticArc(10, 2, 5, 5, -90, 180);
    Line(dc, 12, 7, 12, 10, kBlue, 2);
    Bar(dc, 11, 12, 2, 2);
}

void Select(wxDC& dc)
{
    // A pointer like ContextHelp's, drawn larger and further right.
    const wxPoint arrow[] = {{4, 1}, {4, 14}, {7, 11}, {9, 15}, {11, 14}, {9, 10}, {13, 10}};
    Pen(dc, kInk);
    Fill(dc, *wxWHITE);
    dc.DrawPolygon(7, arrow);
}

void Text(wxDC& dc)
{
    // Two slanted strokes and a crossbar, each two pixels wide.
    Line(dc, 2, 14, 8, 1, kInk, 2);
    Line(dc, 8, 1, 14, 14, kInk, 2);
    Line(dc, 5, 9, 11, 9, kInk, 2);
}

void GroupBox(wxDC& dc)
{
    Line(dc, 1, 5, 1, 14);
    Line(dc, 1, 14, 14, 14);
    Line(dc, 14, 14, 14, 5);
    // The top edge stops at x 11 and x 3, leaving a gap where the caption bar from x 4 to 9 sits.
    Line(dc, 14, 5, 11, 5);
    Line(dc, 1, 5, 3, 5);
    Bar(dc, 4, 3, 6, 4);
}

void DynamicControl(wxDC& dc)
{
    Box(dc, 0, 2, 16, 12, *wxWHITE);
    Pen(dc, kInk);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // The arc's bounding box (2,5,12,12) has its centre at (8,11), where the red needle starts.
    dc.DrawEllipticArc(2, 5, 12, 12, 20, 160);
    Line(dc, 8, 11, 12, 5, kRed, 2);
}

void Picture(wxDC& dc)
{
    Box(dc, 0, 1, 16, 14, kPaleBlue);
    Pen(dc, kYellow);
    Fill(dc, kYellow);
    dc.DrawCircle(11, 5, 2);
    const wxPoint hill[] = {{1, 14}, {6, 6}, {10, 11}, {12, 9}, {15, 14}};
    Pen(dc, kGreen);
    // The hill is drawn after the sun, so it covers the sun's lower edge where they meet.
    Fill(dc, kGreen);
    dc.DrawPolygon(5, hill);
}

void PushButton(wxDC& dc)
{
    Box(dc, 0, 2, 16, 12, kFace);
    // Grey lines along the bottom and right inside the outline give the face a raised look.
    Line(dc, 1, 13, 15, 13, kGrey);
    Line(dc, 15, 3, 15, 13, kGrey);
}

void OkButton(wxDC& dc)
{
    // The OK and Cancel pictures share this face and draw their mark over it.
    PushButton(dc);
    Line(dc, 4, 8, 7, 11, kGreen, 2);
    Line(dc, 7, 11, 12, 5, kGreen, 2);
}

void CancelButton(wxDC& dc)
{
    PushButton(dc);
    Line(dc, 5, 5, 11, 11, kRed, 2);
    Line(dc, 11, 5, 5, 11, kRed, 2);
}

void Delete(wxDC& dc)
{
    Line(dc, 3, 3, 13, 13, kRed, 3);
    Line(dc, 13, 3, 3, 13, kRed, 3);
}

void Properties(wxDC& dc)
{
    Box(dc, 2, 0, 12, 16, *wxWHITE);
    for (int y : {4, 8, 12}) {
        Box(dc, 4, y - 1, 3, 3, *wxWHITE);
        // Each row is a small box followed by a grey line; the green stroke below marks the first
        // box.
        Line(dc, 8, y, 12, y, kGrey);
    }
    Line(dc, 4, 4, 6, 2, kGreen);
}

void EditType(wxDC& dc)
{
    Box(dc, 1, 1, 6, 6, kBlue);
    Pen(dc, kInk);
    Fill(dc, kGreen);
    dc.DrawCircle(11, 11, 4);
    // The arrow runs along the top from the square, then down to the tip at (11,6), one pixel
    // above the circle, whose top is at y 7.
    Line(dc, 7, 4, 11, 4);
    Head(dc, 11, 6, 0, 1);
    Line(dc, 11, 4, 11, 6);
}

void FitToHeight(wxDC& dc)
{
    Line(dc, 0, 0, 16, 0, kBlue, 2);
    Line(dc, 0, 15, 16, 15, kBlue, 2);
    Box(dc, 2, 4, 7, 8, kPaleBlue);
    Span(dc, 13, 3, 13, 12);
}

void SizeToContent(wxDC& dc)
{
    Dotted(dc, 0, 0, 16, 16);
    Bar(dc, 5, 4, 6, 8);
    // Both heads point at the bar from outside: the left tip at x 4 with its back at 1, the right
    // tip at x 11 with its back at 14, the bar filling x 5 to 10.
    Head(dc, 4, 8, 1, 0);
    Head(dc, 11, 8, -1, 0);
}

void KeepSelection(wxDC& dc)
{
    Dotted(dc, 2, 2, 12, 12);
    Handles(dc, 2, 2, 12, 12, *wxWHITE);
    Bar(dc, 6, 6, 4, 4);
}

void Restore(wxDC& dc)
{
    Pen(dc, kBlue, 2);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawEllipticArc(3, 3, 10, 10, -60, 180);
    // The arc ends at 180 degrees on the box's left edge, (3,8), where this head's back lies; its
    // tip reaches (3,11).
    Head(dc, 3, 11, 0, 1, kBlue);
}

void Undo(wxDC& dc)
{
    Pen(dc, kBlue, 2);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // The right half of the circle ends at its top (9,4), where the line carries the stroke left
    // to the head's back at (4,4).
    dc.DrawEllipticArc(4, 4, 10, 10, -90, 90);
    Line(dc, 9, 4, 5, 4, kBlue, 2);
    Head(dc, 1, 4, -1, 0, kBlue);
}

void Redo(wxDC& dc)
{
    Pen(dc, kBlue, 2);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // The mirror of Undo: the left half ends at the top (7,4), and the line runs right to the
    // head's back at (11,4).
    dc.DrawEllipticArc(2, 4, 10, 10, 90, 270);
    Line(dc, 7, 4, 11, 4, kBlue, 2);
    Head(dc, 14, 4, 1, 0, kBlue);
}

void TestPanels(wxDC& dc)
{
    Box(dc, 0, 1, 16, 14, kFace);
    Pen(dc, kInk);
    Fill(dc, kYellow);
    dc.DrawCircle(5, 8, 3);
    Box(dc, 10, 4, 4, 8, *wxWHITE);
    Bar(dc, 11, 8, 2, 3, kRed);
}

void ToggleValue(wxDC& dc)
{
    Pen(dc, kInk);
    Fill(dc, kGreen);
    // A rounded track with radius 4, and the white knob on its right end.
    dc.DrawRoundedRectangle(0, 4, 16, 8, 4);
    Fill(dc, *wxWHITE);
    dc.DrawCircle(11, 8, 3);
}

// The alignment pictures: a guide line and two items that meet it.
void AlignLeft(wxDC& dc)
{
    Line(dc, 1, 0, 1, 16);
    Bar(dc, 2, 3, 12, 4);
    Bar(dc, 2, 10, 7, 4);
}

void AlignCentre(wxDC& dc)
{
    Bar(dc, 2, 3, 12, 4);
    Bar(dc, 5, 10, 6, 4);
    // The guide is drawn last so it stays visible across both bars.
    Line(dc, 8, 0, 8, 16);
}

void AlignRight(wxDC& dc)
{
    Line(dc, 14, 0, 14, 16);
    Bar(dc, 2, 3, 12, 4);
    Bar(dc, 7, 10, 7, 4);
}

void AlignTop(wxDC& dc)
{
    Line(dc, 0, 1, 16, 1);
    Bar(dc, 3, 2, 4, 12);
    Bar(dc, 10, 2, 4, 7);
}

void AlignMiddle(wxDC& dc)
{
    Bar(dc, 3, 2, 4, 12);
    Bar(dc, 10, 5, 4, 6);
    // Drawn last, as in AlignCentre, so the guide shows over the bars.
    Line(dc, 0, 8, 16, 8);
}

void AlignBottom(wxDC& dc)
{
    Line(dc, 0, 14, 16, 14);
    Bar(dc, 3, 2, 4, 12);
    Bar(dc, 10, 7, 4, 7);
}

void SameWidth(wxDC& dc)
{
    Bar(dc, 2, 1, 12, 4);
    Bar(dc, 2, 11, 12, 4);
    Span(dc, 1, 8, 14, 8);
}

void SameHeight(wxDC& dc)
{
    Bar(dc, 1, 2, 4, 12);
    Bar(dc, 11, 2, 4, 12);
    Span(dc, 8, 1, 8, 14);
}

void SameSize(wxDC& dc)
{
    Bar(dc, 1, 1, 6, 6);
    Bar(dc, 9, 9, 6, 6);
    // Grey guides along the first square's top and left show the size that the second shares.
    Line(dc, 9, 1, 15, 1, kGrey);
    Line(dc, 1, 15, 1, 9, kGrey);
}

void SpaceAcross(wxDC& dc)
{
    for (int x : {0, 6, 12})
        Bar(dc, x, 2, 4, 8);
    Span(dc, 1, 13, 14, 13);
}

void SpaceDown(wxDC& dc)
{
    for (int y : {0, 6, 12})
        Bar(dc, 2, y, 8, 4);
    Span(dc, 13, 1, 13, 14);
}

void AlignmentObject(wxDC& dc)
{
    Box(dc, 3, 3, 10, 10, kPaleBlue);
    // Handles take ink here, so they stand out against the pale blue box, unlike KeepSelection's
    // white ones.
    Handles(dc, 3, 3, 10, 10, kInk);
    Line(dc, 8, 5, 8, 11);
    Line(dc, 5, 8, 11, 8);
}

const std::map<int, Painter>& Painters()
{
    // Built once on first use; keyed by command id, with wx's stock ids for Open, About and
    // Context Help.
    static const std::map<int, Painter> painters = {
        {wxID_OPEN, Open},
        {ID_FIT_TO_WINDOW, FitToWindow},
        {ID_HIDE_PANELS, HidePanels},
        {ID_SHOW_PANELS, ShowPanels},
        {wxID_ABOUT, About},
        {wxID_CONTEXT_HELP, ContextHelp},
        {ID_TOOL_SELECT, Select},
        {ID_TOOL_TEXT, Text},
        {ID_TOOL_BOX, GroupBox},
        {ID_TOOL_DYNAMIC, DynamicControl},
        {ID_TOOL_PICTURE, Picture},
        {ID_TOOL_OK_BUTTON, OkButton},
        {ID_TOOL_CANCEL_BUTTON, CancelButton},
        {ID_EDIT_DELETE_ITEM, Delete},
        {ID_EDIT_PROPERTIES, Properties},
        {ID_EDIT_TYPE, EditType},
        {ID_FIT_TO_HEIGHT, FitToHeight},
        {ID_SIZE_TO_CONTENT, SizeToContent},
        {ID_KEEP_SELECTION, KeepSelection},
        {ID_EDIT_RESTORE, Restore},
        {ID_EDIT_UNDO_ITEM, Undo},
        {ID_EDIT_REDO_ITEM, Redo},
        {ID_TEST_PANELS, TestPanels},
        {ID_TOGGLE_VALUE, ToggleValue},
        {ID_ALIGN_LEFT, AlignLeft},
        {ID_ALIGN_CENTRE, AlignCentre},
        {ID_ALIGN_RIGHT, AlignRight},
        {ID_ALIGN_TOP, AlignTop},
        {ID_ALIGN_MIDDLE, AlignMiddle},
        {ID_ALIGN_BOTTOM, AlignBottom},
        {ID_SAME_WIDTH, SameWidth},
        {ID_SAME_HEIGHT, SameHeight},
        {ID_SAME_SIZE, SameSize},
        {ID_SPACE_ACROSS, SpaceAcross},
        {ID_SPACE_DOWN, SpaceDown},
        {ID_SET_ALIGNMENT_OBJECT, AlignmentObject},
    };
    return painters;
}

}  // namespace

wxBitmap ToolIcons::For(int commandId)
{
    const auto painter = Painters().find(commandId);
    // An id with no painter gives wxNullBitmap.
    if (painter == Painters().end())
        return wxNullBitmap;
    // 24 bits and no alpha, so transparency comes only from the mask set below.
    wxBitmap bitmap(kSize, kSize, 24);
    {
        // The DC is destroyed at the end of this block, which releases the bitmap before the mask
        // reads it.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(kGround));
        // Clear fills every pixel with the ground colour, so each pixel the painter leaves alone
        // turns transparent.
        dc.Clear();
        // Whole pixels only: a smoothed edge would mix with the ground colour and keep a coloured fringe.
        if (wxGraphicsContext* context = dc.GetGraphicsContext())
            context->SetAntialiasMode(wxANTIALIAS_NONE);
        painter->second(dc);
    }
    // Every pixel exactly equal to the ground colour becomes transparent; any other pixel keeps
    // its colour.
    bitmap.SetMask(new wxMask(bitmap, kGround));
    return bitmap;
}

}  // namespace ZEL
