#pragma once
// A drawing that a window puts down on every paint but that changes seldom (a meter's face), kept in a surface
// like the one being painted: on the screen it stays in the X server and a paint copies it there, where a
// bitmap of the program's own would be sent over again each time. It is drawn again after Forget, at another
// size, or for another kind of surface (the screen, or a memory bitmap).

#include <wx/gdicmn.h>

#include <functional>

class wxDC;

namespace platform {

class WxKeptDrawing {
public:
    using Painter = std::function<void(wxDC& dc)>;

    WxKeptDrawing() = default;
    WxKeptDrawing(const WxKeptDrawing&) = delete;
    WxKeptDrawing& operator=(const WxKeptDrawing&) = delete;
    ~WxKeptDrawing();

    // Puts the drawing of the size down at the origin of the device context, drawn first by the painter
    // (with one-pixel lines on whole pixels) when there is none to reuse. Without a Cairo context, the
    // painter draws straight into the device context.
    void Put(wxDC& dc, const wxSize& size, const Painter& painter);
    void Forget();

private:
    void* m_surface = nullptr;  // cairo_surface_t
    wxSize m_size;
};

}  // namespace platform
