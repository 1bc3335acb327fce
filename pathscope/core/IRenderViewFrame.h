#pragma once
// What the render view asks of the main window: the display check boxes, the status bar text, step mode, the
// posted breakpoint search and the re-read of the job after an origin nudge. Called on the user-interface thread.

#include <string>

class IRenderViewFrame {
public:
    // The display check boxes of the top bar (their profile values are named by ShowBoxEntry).
    enum DisplayBox {
        kShowSlews = 1108,
        kShowCuts = 1109,
        kShowBounds = 1110,
        kShowAxis = 1111,
        kShowPoints = 1112,
        kShowSheet = 1113,
    };

    virtual ~IRenderViewFrame() = default;

    virtual bool IsDisplayBoxChecked(int boxId) const = 0;
    // The text of the status bar's first pane (coordinates, sizes, distances).
    virtual void SetInfoText(const std::string& text) = 0;
    virtual bool IsStepMode() const = 0;
    // Posted, not run at once: the pointer grab of the click that picked the point must end before step mode
    // asks its modal question.
    virtual void PostBreakpointSearch(double x, double y, double tolerance) = 0;
    // Reads the current job again with the scene's origin values (the re-render count is already raised).
    virtual void StartReRender() = 0;
    // The window is closing: a frame drawn now would only hold its going up.
    virtual bool IsClosing() const = 0;
};
