#include "COpenGLWnd.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <wx/dcclient.h>

#include <algorithm>

namespace platform {

namespace {

// Mouse flags as COpenGL takes them.
constexpr unsigned kLeftButton = 0x0001;
constexpr unsigned kShift = 0x0004;
constexpr unsigned kControl = 0x0008;

unsigned MouseFlags(const wxMouseEvent& event)
{
    return (event.LeftIsDown() ? kLeftButton : 0) | (event.ShiftDown() ? kShift : 0) |
           (event.ControlDown() ? kControl : 0);
}

const wxGLAttributes& CanvasAttributes()
{
    static wxGLAttributes attributes = [] {
        wxGLAttributes a;
        a.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).EndList();
        return a;
    }();
    return attributes;
}

}  // namespace

// wx key codes to the virtual key numbers COpenGL takes; letters and digits are the same in both.
unsigned COpenGLWnd::VirtualKey(int code)
{
    switch (code) {
    case WXK_LEFT: case WXK_NUMPAD_LEFT: return orbicam::Keys::kLeft;
    case WXK_RIGHT: case WXK_NUMPAD_RIGHT: return orbicam::Keys::kRight;
    case WXK_UP: case WXK_NUMPAD_UP: return orbicam::Keys::kUp;
    case WXK_DOWN: case WXK_NUMPAD_DOWN: return orbicam::Keys::kDown;
    case WXK_HOME: case WXK_NUMPAD_HOME: return orbicam::Keys::kHome;
    case WXK_SHIFT: return orbicam::Keys::kShift;
    case WXK_NUMPAD_ADD: case '+': return orbicam::Keys::kAdd;
    case WXK_NUMPAD_SUBTRACT: case '-': return orbicam::Keys::kSubtract;
    default: return code >= 0 && code < 256 ? unsigned(code) : 0;
    }
}

COpenGLWnd::~COpenGLWnd()
{
    m_openGL.Release();
}

bool COpenGLWnd::IsOpenGLAvailable()
{
    // wx's own check asserts (a message box) when the server lacks GLX: ask the server first.
    static const bool hasGlx = [] {
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return false;
        int errorBase = 0, eventBase = 0;
        bool found = glXQueryExtension(display, &errorBase, &eventBase);
        XCloseDisplay(display);
        return found;
    }();
    return hasGlx && wxGLCanvas::IsDisplaySupported(CanvasAttributes());
}

COpenGLWnd::COpenGLWnd(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                       const wxString& name)
    : wxGLCanvas(parent, CanvasAttributes(), id, pos, size, style | wxWANTS_CHARS, name)
{
    // The whole window is drawn by OpenGL: nothing is erased first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &COpenGLWnd::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_SIZE, &COpenGLWnd::OnSize, this);
    Bind(wxEVT_KEY_DOWN, &COpenGLWnd::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &COpenGLWnd::OnKeyUp, this);
    Bind(wxEVT_LEFT_DOWN, &COpenGLWnd::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &COpenGLWnd::OnLeftUp, this);
    Bind(wxEVT_MOTION, &COpenGLWnd::OnMotion, this);
    wxSize client = GetClientSize();
    m_openGL.OnSize(0, client.x, client.y);
}

bool COpenGLWnd::MakeCurrent()
{
    return m_context && IsShownOnScreen() && SetCurrent(*m_context);
}

bool COpenGLWnd::AttachOnFirstPaint()
{
    if (m_attached || m_attachFailed)
        return m_attached;
    if (!m_context) {
        m_context = std::make_unique<wxGLContext>(this);
        if (!m_context->IsOK()) {
            m_context.reset();
            m_attachFailed = true;  // the display gives this window no context: draw nothing
            return false;
        }
    }
    // The context can be made current only once the window is on the screen: a paint before that tries
    // again next time.
    if (m_openGL.Attach(&m_surface, 0) < 0)
        return false;
    m_attached = true;
    CreateScene();
    return true;
}

void COpenGLWnd::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (!AttachOnFirstPaint())
        return;
    DrawAndShow();
    DrawOverlay(dc);
}

bool COpenGLWnd::PaintNow()
{
    if (!m_attached || !MakeCurrent())
        return false;
    DrawAndShow();
    return true;
}

void COpenGLWnd::DrawAndShow()
{
    FollowClientSize();
    m_openGL.DrawBegin(1);
    DrawScene(0);
    if (m_keepFrames)
        ReadBackBuffer(m_lastFrame);
    m_openGL.DrawEnd(1);
    ++m_framesPainted;
    if (m_frameShown)
        m_frameShown();
}

void COpenGLWnd::ReadBackBuffer(Frame& frame)
{
    // The front buffer of a software-rendered window under a virtual X server reads black: the back buffer
    // holds what is about to be shown.
    glFinish();
    frame.width = m_openGL.WindowWidth();
    frame.height = m_openGL.WindowHeight();
    frame.rgb.assign(std::size_t(frame.width) * frame.height * 3, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, frame.width, frame.height, GL_RGB, GL_UNSIGNED_BYTE, frame.rgb.data());
}

COpenGLWnd::Frame COpenGLWnd::DrawAndReadBack()
{
    Frame frame;
    if (!m_attached || !MakeCurrent())
        return frame;
    FollowClientSize();
    m_openGL.DrawBegin(1);
    DrawScene(0);
    ReadBackBuffer(frame);
    m_openGL.DrawEnd(1);
    return frame;
}

void COpenGLWnd::OnSize(wxSizeEvent& event)
{
    event.Skip();
    FollowClientSize();
    Refresh(false);
}

void COpenGLWnd::FollowClientSize()
{
    // The size events alone can leave the camera with a size the window no longer has: under a window manager
    // GTK sends one as the canvas is realised, when it is still 0 x 0, and none when it then gets its place. The
    // camera would go on drawing into a viewport of one pixel, the rest of the window its background.
    const wxSize client = GetClientSize();
    const int width = std::max(1, client.x), height = std::max(1, client.y);
    if (width != m_openGL.WindowWidth() || height != m_openGL.WindowHeight())
        m_openGL.OnSize(0, width, height);
}

void COpenGLWnd::OnKeyDown(wxKeyEvent& event)
{
    m_openGL.OnKeyDown(VirtualKey(event.GetKeyCode()), 1, 0);
    event.Skip();
}

void COpenGLWnd::OnKeyUp(wxKeyEvent& event)
{
    m_openGL.OnKeyUp(VirtualKey(event.GetKeyCode()), 1, 0);
    event.Skip();
}

void COpenGLWnd::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();  // so that the keys reach the view
    orbicam::ClientPoint point{event.GetX(), event.GetY()};
    m_openGL.OnLButtonDown(MouseFlags(event), &point);
}

void COpenGLWnd::OnLeftUp(wxMouseEvent& event)
{
    orbicam::ClientPoint point{event.GetX(), event.GetY()};
    m_openGL.OnLButtonUp(MouseFlags(event), &point);
    if (m_openGL.GetInteractionMode() == orbicam::COpenGL::kZoomMode)
        Refresh(false);
}

void COpenGLWnd::OnMotion(wxMouseEvent& event)
{
    orbicam::ClientPoint point{event.GetX(), event.GetY()};
    m_openGL.OnMouseMove(MouseFlags(event), &point);
}

bool COpenGLWnd::Surface::MakeCurrent()
{
    return m_window.MakeCurrent();
}

void COpenGLWnd::Surface::SwapBuffers()
{
    m_window.SwapBuffers();
}

int COpenGLWnd::Surface::Width() const
{
    return m_window.GetClientSize().x;
}

int COpenGLWnd::Surface::Height() const
{
    return m_window.GetClientSize().y;
}

void COpenGLWnd::Surface::Invalidate()
{
    m_window.Refresh(false);
}

}  // namespace platform
