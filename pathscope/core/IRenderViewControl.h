#pragma once
// What the main window asks of the render view: its scene, whether it holds a translated job, the display lists
// built from the scene, repaints and the interaction mode of the mouse.

class CRenderScene;

class IRenderViewControl {
public:
    virtual ~IRenderViewControl() = default;

    virtual CRenderScene& Scene() = 0;
    // The view holds a translated job: its display lists exist.
    virtual bool Loaded() const = 0;
    // Compiles the scene; the view is fitted to the extents only when asked.
    virtual void BuildDisplayLists(bool fitView) = 0;
    virtual void Invalidate(bool erase) = 0;
    // 2 pan, 3 rotate, 1 zoom, 70 distance, 69 pick.
    virtual void SetInteractionMode(int mode) = 0;
};
