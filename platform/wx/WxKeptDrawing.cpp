/*
 * Keeps one drawing in a Cairo surface made like the paint's target and copies it onto the device
 * context at each Put. The painter runs only when nothing is kept, when the size changes or when
 * the target's surface type differs from the kept one's. Forget, which the destructor also calls,
 * drops the surface so that the next Put draws again.
 */
#include "WxKeptDrawing.h"

#include <wx/dc.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>

#include <cairo.h>

namespace platform {

WxKeptDrawing::~WxKeptDrawing()
{
    Forget();
}

void WxKeptDrawing::Forget()
{
    if (m_surface)
        cairo_surface_destroy(static_cast<cairo_surface_t*>(m_surface));
    m_surface = nullptr;
}

void WxKeptDrawing::Put(wxDC& dc, const wxSize& size, const Painter& painter)
{
    wxGraphicsContext* context = dc.GetGraphicsContext();
    auto* cr = context ? static_cast<cairo_t*>(context->GetNativeContext()) : nullptr;
    // Without a Cairo context, or at an empty size, nothing can be kept, so the painter draws
    // straight into the device context.
    if (!cr || size.x <= 0 || size.y <= 0) {
        painter(dc);
        return;
    }
    cairo_surface_t* target = cairo_get_target(cr);
    auto* kept = static_cast<cairo_surface_t*>(m_surface);
    // For example, a 200 x 100 drawing kept for the screen is reused while the size stays 200 x
    // 100, but a paint into a memory bitmap has another surface type and draws anew.
    if (!kept || m_size != size || cairo_surface_get_type(kept) != cairo_surface_get_type(target)) {
        Forget();
        // The surface has no alpha, so the drawing it puts down is opaque across its whole size.
        kept = cairo_surface_create_similar(target, CAIRO_CONTENT_COLOR, size.x, size.y);
        m_surface = kept;
        m_size = size;
        cairo_t* own = cairo_create(kept);
        wxGraphicsContext* drawing = wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(own);
        cairo_destroy(own);  // the graphics context holds its own reference
        drawing->SetAntialiasMode(wxANTIALIAS_NONE);
        wxGCDC keptDc(drawing);  // owns the graphics context
        painter(keptDc);
    }
    // Save and restore leave the device context's source and path as they were for whatever wx
    // draws after this.
    cairo_save(cr);
    cairo_set_source_surface(cr, kept, 0, 0);
    cairo_rectangle(cr, 0, 0, size.x, size.y);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace platform
