#pragma once
// The render view's picture for printing: an OpenGL picture cannot be drawn on a printer's device context, so
// the view is drawn once more and its back buffer read into a 24-bit image before printing starts, and the
// image is stretched onto the page.

#include "JobSheetPage.h"

#include <wx/image.h>

class wxDC;

namespace platform {
class COpenGLWnd;
}

class CViewDib {
public:
    // Draws the view and keeps what it shows, replacing an earlier picture; nothing is kept when the view
    // cannot draw (before its first paint, without OpenGL).
    void Capture(platform::COpenGLWnd& view);
    // Stretches the picture into the rectangle (copied unchanged when the sizes agree); false without a picture.
    bool Draw(wxDC& dc, const PageRect& destination) const;
    void Release() { m_image = wxImage(); }

    bool HasPicture() const { return m_image.IsOk(); }
    const wxImage& Picture() const { return m_image; }

private:
    wxImage m_image;
};

// Draws the image stretched into the rectangle, each source pixel a block (no smoothing, which would blur the
// modules of a barcode).
void DrawStretched(wxDC& dc, const wxImage& image, const PageRect& destination);
