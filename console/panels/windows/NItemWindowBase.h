#pragma once
// What every item window on the panel view shares: a custom-drawn child of the view that paints through a
// buffered device context (no erase, one copy to the screen) and then lets the view paint the designer's
// marks over it; in design mode its left clicks go to the view at the converted point. A sunken border is
// drawn only where a paint of the view reaches it (a view holds hundreds of them).

#include "NRect.h"

#include <wx/window.h>

namespace ZEL {

class PanelWindowHost;

class NItemWindowBase : public wxWindow {
public:
    NItemWindowBase(PanelWindowHost& host, const NRect& deviceRect, long style);

    PanelWindowHost& GetHost() const { return m_host; }
    void MoveTo(const NRect& deviceRect);

    // What the window draws, into a device context over its client area (origin 0, 0).
    virtual void Draw(wxDC& dc) = 0;
    // The window's drawing in a bitmap of its client size, as a paint puts it on the screen (without marks).
    wxBitmap RenderToBitmap();

protected:
    virtual bool IsDesignMode() const = 0;
    // Left clicks outside design mode; ignored unless a window handles them.
    virtual void OnRunLeftDown(wxMouseEvent&) {}
    virtual void OnRunLeftDClick(wxMouseEvent&) {}

private:
    void DrawCrisp(wxDC& dc);
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);

    PanelWindowHost& m_host;
};

}  // namespace ZEL
