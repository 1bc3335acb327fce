/*
 * Paints a picture holder with wxWidgets. The 32-bit pixels are converted to an RGB image, which
 * is scaled to the target rectangle and drawn as a bitmap. An empty holder draws its crossed box
 * instead, and only when the placeholder is on.
 */
#include "NDibPainter.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/image.h>

namespace ZEL {

namespace {

wxImage ToImage(const NDib& picture)
{
    // The image is created uninitialised because every byte is overwritten below, three per pixel,
    // in top-row-first order.
    wxImage image(picture.GetWidth(), picture.GetHeight(), false);
    unsigned char* rgb = image.GetData();
    // For example, pixel 0x00FF8000 becomes the bytes 255, 128, 0; the top byte is ignored.
    for (const std::uint32_t pixel : picture.GetPixels()) {
        *rgb++ = (pixel >> 16) & 0xFF;
        *rgb++ = (pixel >> 8) & 0xFF;
        *rgb++ = pixel & 0xFF;
    }
    return image;
}

void DrawPlaceholder(wxDC& dc, const NRect& rect)
{
    dc.SetPen(*wxBLACK_PEN);
    // A transparent brush leaves the inside of the box unpainted behind the cross.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(rect.left, rect.top, rect.Width(), rect.Height());
    // The diagonals end at right-1 and bottom-1.
    dc.DrawLine(rect.left, rect.top, rect.right - 1, rect.bottom - 1);
    dc.DrawLine(rect.left, rect.bottom - 1, rect.right - 1, rect.top);
}

}  // namespace

void NDibPainter::Draw(const NDib& picture, wxDC& dc, const NRect& rect)
{
    // An empty rectangle returns before any scaling with a zero size can happen.
    if (rect.IsEmpty())
        return;
    if (picture.IsEmpty()) {
        if (picture.HasPlaceholder())
            DrawPlaceholder(dc, rect);
        return;
    }
    // The whole image is converted and scaled again on every call; nothing is cached.
    const wxImage scaled = ToImage(picture).Scale(rect.Width(), rect.Height(), wxIMAGE_QUALITY_NORMAL);
    // The last argument is false, so the bitmap is drawn without a transparency mask.
    dc.DrawBitmap(wxBitmap(scaled), rect.left, rect.top, false);
}

}  // namespace ZEL
