/*
 * Gives each item window on the panel view its creation, buffered painting and design-mode click
 * routing. Drawing goes through DrawCrisp, which turns off antialiasing and then calls the
 * subclass's Draw. Both a paint and RenderToBitmap use it, so the bitmap matches the screen. Left
 * down and double click go to the host's view in design mode and to the run-mode hooks otherwise.
 */
#include "NItemWindowBase.h"

#include "PanelWindowHost.h"
#include "WxExposedBorders.h"

#include <wx/bitmap.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

#include <wx/graphics.h>

#include <algorithm>

namespace ZEL {

NItemWindowBase::NItemWindowBase(PanelWindowHost& host, const NRect& deviceRect, long style) : m_host(host)
{
    // No background erase: every paint fills the whole client area itself through the buffered
    // device context.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // A full repaint on resize is needed because drawings such as right-aligned text or a
    // stretched picture depend on the whole client size, not just the newly exposed strip.
    Create(&host.GetView(), wxID_ANY, wxPoint(deviceRect.left, deviceRect.top),
           wxSize(deviceRect.Width(), deviceRect.Height()), style | wxFULL_REPAINT_ON_RESIZE);
    platform::DrawBorderWhereExposed(*this);
    Bind(wxEVT_PAINT, &NItemWindowBase::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &NItemWindowBase::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &NItemWindowBase::OnLeftDClick, this);
}

// One-pixel lines and outlines land on whole pixels, as the classic drawing puts them. The mode covers the
// text drawn through the context as well, which is therefore not smoothed either.
void NItemWindowBase::DrawCrisp(wxDC& dc)
{
    if (wxGraphicsContext* context = dc.GetGraphicsContext())
        context->SetAntialiasMode(wxANTIALIAS_NONE);
    Draw(dc);
}

void NItemWindowBase::MoveTo(const NRect& deviceRect)
{
    SetSize(deviceRect.left, deviceRect.top, deviceRect.Width(), deviceRect.Height());
    Refresh();
}

wxBitmap NItemWindowBase::RenderToBitmap()
{
    const wxSize size = GetClientSize();
    // A zero-sized client would make an invalid bitmap, so each side is at least 1 pixel.
    wxBitmap bitmap(std::max(size.x, 1), std::max(size.y, 1), 24);
    wxMemoryDC dc(bitmap);
    DrawCrisp(dc);
    // The bitmap is deselected from the memory device context before it is returned, so the caller
    // gets it free to draw or copy.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

void NItemWindowBase::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    DrawCrisp(dc);
    // The marks go into the same buffer after the window's drawing, so they lie on top and reach
    // the screen in the same single copy.
    m_host.PaintDesignMarks(*this, dc);
}

void NItemWindowBase::OnLeftDown(wxMouseEvent& event)
{
    if (IsDesignMode())
        m_host.SendToParentView(*this, event);
    else
        OnRunLeftDown(event);
}

void NItemWindowBase::OnLeftDClick(wxMouseEvent& event)
{
    if (IsDesignMode())
        m_host.SendToParentView(*this, event);
    else
        OnRunLeftDClick(event);
}

}  // namespace ZEL
