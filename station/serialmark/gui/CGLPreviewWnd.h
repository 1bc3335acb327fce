#pragma once
// The engraving preview's OpenGL child window: the picture gathered from the translator's geometry reports,
// compiled once into display list 69 and replayed on every paint. Camera, mouse and keys are the window
// layer's COpenGL, reached through OpenGL(). A GLX context exists only once the window is shown, so the list
// is compiled and the view fitted to the extents on the first paint.

#include "COpenGLWnd.h"
#include "PreviewScene.h"

namespace serialmark {

class CGLPreviewWnd : public platform::COpenGLWnd {
public:
    static constexpr unsigned kPreviewList = 69;

    CGLPreviewWnd(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    // The picture to show; taken before the first paint.
    void SetScene(PreviewScene scene) { m_scene = std::move(scene); }
    const PreviewScene& Scene() const { return m_scene; }
    bool ListCompiled() const { return m_listCompiled; }

protected:
    void CreateScene() override;
    void DrawScene(int flags) override;

private:
    PreviewScene m_scene;
    bool m_listCompiled = false;
};

}  // namespace serialmark
