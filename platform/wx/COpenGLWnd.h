#pragma once
// A child window drawn with OpenGL through one orbicam::COpenGL, which also takes its mouse and keys.
// A derived class supplies its drawing: CreateScene once the context exists, DrawScene on every paint
// (between COpenGL's DrawBegin and DrawEnd), DrawOverlay after the swap. It reaches the camera through
// OpenGL(). See docs/orbicam.md.
//
// A GLX context can be made current only on a shown window, so the context and the creation steps come
// with the first paint. Every paint makes the window's context current; code that draws OpenGL outside
// the paint calls MakeCurrent() first.
//
// When the display offers no OpenGL (no GLX, as in a Wayland session without XWayland), the window is not
// made: callers ask IsOpenGLAvailable() first and go without it.

#include "COpenGL.h"
#include "IOpenGLSurface.h"

#include <wx/glcanvas.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class COpenGLWnd : public wxGLCanvas {
public:
    // A picture of the back buffer, read right after DrawScene, before the swap: rows from the bottom,
    // three bytes (red, green, blue) a pixel, no padding.
    struct Frame {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgb;
        std::uint8_t* Pixel(int x, int y) { return &rgb[(std::size_t(y) * width + x) * 3]; }
    };

    COpenGLWnd(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "COpenGLWnd");
    ~COpenGLWnd() override;

    // True when the display can give an OpenGL window a context.
    static bool IsOpenGLAvailable();

    orbicam::COpenGL& OpenGL() { return m_openGL; }
    const orbicam::COpenGL& OpenGL() const { return m_openGL; }

    // Makes the window's context current; false before the first paint or without a context.
    bool MakeCurrent();
    bool HasContext() const { return m_attached; }

    // Draws the scene at once, outside a paint, and reads the back buffer right after the draw: what the window
    // shows, for a printout. An empty frame before the first paint or without a context.
    Frame DrawAndReadBack();
    // Draws a frame and shows it at once, outside a paint (the overlay waits for the next paint), for work that
    // must not hold the picture back. False before the first paint, without a context or while the window is
    // not on the screen: nothing was drawn.
    bool PaintNow();

    // Tests and tools: keep a read-back of every paint. FramesPainted counts the frames shown, from a paint or
    // PaintNow; the handler is called right after each is shown.
    void KeepFrames(bool keep) { m_keepFrames = keep; }
    const Frame& LastFrame() const { return m_lastFrame; }
    int FramesPainted() const { return m_framesPainted; }
    void SetFrameShownHandler(std::function<void()> handler) { m_frameShown = std::move(handler); }

    // A wx key code as the virtual key number COpenGL takes (0 for keys it has no number for).
    static unsigned VirtualKey(int wxKeyCode);

protected:
    // Runs once, with the context current, after the layer has attached COpenGL.
    virtual void CreateScene() {}
    virtual void DrawScene(int /*flags*/) {}
    virtual void DrawOverlay(wxDC& /*dc*/) {}

    // The window's events; a derived view that keeps some from the camera overrides them and calls these.
    virtual void OnSize(wxSizeEvent& event);
    virtual void OnKeyDown(wxKeyEvent& event);
    virtual void OnKeyUp(wxKeyEvent& event);
    virtual void OnLeftDown(wxMouseEvent& event);
    virtual void OnLeftUp(wxMouseEvent& event);
    virtual void OnMotion(wxMouseEvent& event);

private:
    class Surface : public orbicam::IOpenGLSurface {
    public:
        explicit Surface(COpenGLWnd& window) : m_window(window) {}
        bool MakeCurrent() override;
        void SwapBuffers() override;
        int Width() const override;
        int Height() const override;
        void Invalidate() override;

    private:
        COpenGLWnd& m_window;
    };

    bool AttachOnFirstPaint();
    // Gives the camera the window's size of now, before a frame is drawn.
    void FollowClientSize();
    void ReadBackBuffer(Frame& frame);
    void DrawAndShow();
    void OnPaint(wxPaintEvent& event);

    orbicam::COpenGL m_openGL;
    Surface m_surface{*this};
    std::unique_ptr<wxGLContext> m_context;
    bool m_attached = false;
    bool m_attachFailed = false;
    bool m_keepFrames = false;
    Frame m_lastFrame;
    int m_framesPainted = 0;
    std::function<void()> m_frameShown;
};

}  // namespace platform
