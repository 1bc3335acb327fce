/*
 * Adapts the wx OpenGL window to the preview: key events go to the camera as virtual keys, and
 * mouse press, release and motion reach the base window only outside the view's own pick and
 * distance modes. The free drawing functions use immediate-mode GL and choose 2-D vertices when z
 * is exactly zero.
 */
#include "COpenGLHostView.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {

// Worked: a channel of 255 gives 383, kept as byte 127, full intensity; 192 gives 64, about half;
// 100 gives 228, read as -28, none.
GLbyte ShiftedChannel(std::uint32_t colorWord, int shift)
{
    // The channel plus 128 wraps as a byte: 128..255 become 0..127, lower values negative (no intensity).
    return static_cast<GLbyte>(static_cast<std::uint8_t>(((colorWord >> shift) & 0xFF) + 128));
}

void Vertex(const double point[3], bool flat)
{
    if (flat)
        glVertex2f(static_cast<float>(point[0]), static_cast<float>(point[1]));
    else
        glVertex3d(point[0], point[1], point[2]);
}

}  // namespace

COpenGLHostView::COpenGLHostView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : COpenGLWnd(parent, id, pos, size, 0, "COpenGLHostView")
{
}

void COpenGLHostView::CreateScene()
{
    OpenGL().SetDepthTestMode(1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
}

void COpenGLHostView::OnSelectObject(int objectId)
{
    if (objectId != -1)
        return;
    OpenGL().SetManipulatedObject(-1);
    OpenGL().UnsetFitSelectedInfo();
}

void COpenGLHostView::SetInteractionMode(int mode)
{
    // Both flags are recomputed from each new mode, so any other mode clears them; the camera is
    // told only of modes that are not the view's own and meanwhile keeps its previous one.
    m_pickMode = mode == kPickMode;
    m_distanceMode = mode == kDistanceMode;
    if (!InOwnMode())
        OpenGL().SetInteractionMode(mode);
}

int COpenGLHostView::GetInteractionMode() const
{
    // The flags are checked first because the camera was never told of the view's own modes and
    // still holds its last one.
    if (m_pickMode)
        return kPickMode;
    if (m_distanceMode)
        return kDistanceMode;
    return OpenGL().GetInteractionMode();
}

void COpenGLHostView::KeyDown(unsigned key, unsigned repeat, unsigned flags)
{
    OpenGL().OnKeyDown(key, repeat, flags);
}

void COpenGLHostView::KeyUp(unsigned key, unsigned repeat, unsigned flags)
{
    OpenGL().OnKeyUp(key, repeat, flags);
}

void COpenGLHostView::OnKeyDown(wxKeyEvent& event)
{
    KeyDown(VirtualKey(event.GetKeyCode()), 1, 0);
    event.Skip();
}

void COpenGLHostView::OnKeyUp(wxKeyEvent& event)
{
    KeyUp(VirtualKey(event.GetKeyCode()), 1, 0);
    event.Skip();
}

void COpenGLHostView::OnLeftDown(wxMouseEvent& event)
{
    // In pick or distance mode a click only takes the focus, so key events reach this view, and no
    // camera drag starts.
    if (InOwnMode()) {
        SetFocus();
        return;
    }
    COpenGLWnd::OnLeftDown(event);
}

void COpenGLHostView::OnLeftUp(wxMouseEvent& event)
{
    if (!InOwnMode())
        COpenGLWnd::OnLeftUp(event);
}

void COpenGLHostView::OnMotion(wxMouseEvent& event)
{
    if (!InOwnMode())
        COpenGLWnd::OnMotion(event);
}

void SetPreviewColor(std::uint32_t colorWord)
{
    glColor3b(ShiftedChannel(colorWord, 0), ShiftedChannel(colorWord, 8), ShiftedChannel(colorWord, 16));
}

void DrawMarkerPoint(std::uint32_t colorWord, const double point[3])
{
    glPointSize(4.0f);
    glBegin(GL_POINTS);
    SetPreviewColor(colorWord);
    // glVertex2f gives the point z 0, so the flat case places the same point as the 3-D call
    // would.
    Vertex(point, point[2] == 0.0);
    glEnd();
    glPointSize(1.0f);
}

void SegmentVertices(const double from[3], const double to[3])
{
    // One end off zero makes both vertices 3-D, so a line never mixes a 2-D and a 3-D end.
    const bool flat = from[2] == 0.0 && to[2] == 0.0;
    Vertex(from, flat);
    Vertex(to, flat);
}

void DrawSegment(std::uint32_t colorWord, const double from[3], const double to[3])
{
    glBegin(GL_LINES);
    SetPreviewColor(colorWord);
    SegmentVertices(from, to);
    glEnd();
}

void DrawCone(double radius, double height)
{
    GLUquadric* quadric = gluNewQuadric();
    // If GLU cannot allocate a quadric, no cone is drawn; each call allocates and frees its own.
    if (!quadric)
        return;
    gluQuadricDrawStyle(quadric, GLU_FILL);
    gluQuadricNormals(quadric, GLU_SMOOTH);
    gluCylinder(quadric, radius, 0.0, height, 15, 10);
    gluDeleteQuadric(quadric);
}
