/*
 * Keeps a flipped copy of the OpenGL view's read-back as a wxImage and stretches it onto a device
 * context; Draw has something to draw only after a Capture that got a frame, and DrawStretched
 * serves any image.
 */
#include "CViewDib.h"

#include "COpenGLWnd.h"

#include <wx/bitmap.h>
#include <wx/dc.h>

#include <cmath>
#include <cstring>

void CViewDib::Capture(platform::COpenGLWnd& view)
{
    platform::COpenGLWnd::Frame frame = view.DrawAndReadBack();
    m_image = wxImage();
    if (frame.width <= 0 || frame.height <= 0)
        return;
    // The read-back's rows run from the bottom; an image's from the top.
    wxImage image(frame.width, frame.height, false);
    // Three bytes a pixel; with a height of 3, row 0 of the image takes row 2 of the read-back.
    const std::size_t rowBytes = std::size_t(frame.width) * 3;
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(image.GetData() + std::size_t(y) * rowBytes,
                    frame.rgb.data() + std::size_t(frame.height - 1 - y) * rowBytes, rowBytes);
    m_image = image;
}

bool CViewDib::Draw(wxDC& dc, const PageRect& destination) const
{
    if (!m_image.IsOk())
        return false;
    DrawStretched(dc, m_image, destination);
    return true;
}

void DrawStretched(wxDC& dc, const wxImage& image, const PageRect& destination)
{
    const int width = destination.right - destination.left;
    const int height = destination.bottom - destination.top;
    if (!image.IsOk() || width <= 0 || height <= 0)
        return;
    // Equal sizes are drawn directly, with no scale to set or restore.
    if (width == image.GetWidth() && height == image.GetHeight()) {
        dc.DrawBitmap(wxBitmap(image), destination.left, destination.top);
        return;
    }
    // The device does the stretching under a scale, so a page at printer resolution never holds a
    // printer-sized copy of the picture.
    double userX = 1, userY = 1;
    dc.GetUserScale(&userX, &userY);
    const double scaleX = double(width) / image.GetWidth();
    const double scaleY = double(height) / image.GetHeight();
    dc.SetUserScale(userX * scaleX, userY * scaleY);
    // The position is given in scaled units: a 100-pixel image in a 200-wide rectangle makes
    // scaleX 2, so a left of 50 becomes 25, which the scale maps back to 50.
    dc.DrawBitmap(wxBitmap(image), static_cast<int>(std::lround(destination.left / scaleX)),
                  static_cast<int>(std::lround(destination.top / scaleY)));
    // Put back so later drawing on the page uses the caller's scale.
    dc.SetUserScale(userX, userY);
}
