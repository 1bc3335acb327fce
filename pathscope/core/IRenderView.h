#pragma once
// What the main window asks of the render view: the display lists after a pass, the scene's life, the standard
// and previous views, the interaction mode and a repaint. Called on the user-interface thread.

class CRenderScene;

class IRenderView {
public:
    enum StandardView { kXView = 0, kYView = 1, kZView = 3 };

    virtual ~IRenderView() = default;

    virtual CRenderScene& Scene() = 0;
    // Compiles the scene into display lists (the fiducial list during a fiducial pass); `fit` fits the view.
    virtual void BuildDisplayLists(bool fit) = 0;
    // Deletes the scene's elements and display lists; the view shows grey until lists are built again.
    virtual void ClearScene() = 0;
    virtual void ClearFiducial() = 0;
    // Records were added to the scene during a read: the view may ready what its first frame will need.
    virtual void SceneGrew() = 0;
    virtual void SetView(int view) = 0;
    virtual void RestorePreviousView() = 0;
    virtual bool HasPreviousView() const = 0;
    // 1 zoom, 2 pan, 3 rotate, 69 pick, 70 distance.
    virtual void SetInteractionMode(int mode) = 0;
    virtual int GetInteractionMode() const = 0;
    virtual void Redraw() = 0;
    // Draws and shows a frame at once, before the thread goes on; false when it cannot yet (Redraw then).
    virtual bool DrawNow() = 0;
};
