/*
 * Compiles the preview scene's line segments into one display list in CreateScene and replays that
 * list in DrawScene. m_listCompiled links the two, so a paint that comes before compilation draws
 * nothing.
 */
#include "CGLPreviewWnd.h"

#include <GL/gl.h>

namespace serialmark {

CGLPreviewWnd::CGLPreviewWnd(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : COpenGLWnd(parent, id, pos, size, 0, "CGLPreviewWnd")
{
}

void CGLPreviewWnd::CreateScene()
{
    glNewList(kPreviewList, GL_COMPILE);
    glBegin(GL_LINES);
    for (const PreviewSegment& segment : m_scene.Segments()) {
        // Signed-byte colours: what the translator's colour word means to the picture.
        glColor3b(segment.colour[0], segment.colour[1], segment.colour[2]);
        // Each segment picks its own vertex form: a 2D segment uses only its first two
        // coordinates, and GL sets z to 0.
        if (segment.threeD) {
            glVertex3d(segment.first[0], segment.first[1], segment.first[2]);
            glVertex3d(segment.second[0], segment.second[1], segment.second[2]);
        } else {
            glVertex2d(segment.first[0], segment.first[1]);
            glVertex2d(segment.second[0], segment.second[1]);
        }
    }
    glEnd();
    glEndList();
    m_listCompiled = true;
    // The view is fitted only when the scene offers fit-all data; otherwise the camera stays as
    // the window layer left it.
    if (const auto& fit = m_scene.FitAll()) {
        OpenGL().SetFitAllInfo(fit->data());
        OpenGL().FitAll();
    }
}

void CGLPreviewWnd::DrawScene(int)
{
    if (m_listCompiled) {
        glCallList(kPreviewList);
    }
}

}  // namespace serialmark
