#pragma once
// What the render view asks of the main window: the display boxes it paints by, the sheet field it reads before a
// job is read, the status pane it writes to, the breakpoint search after a pick and a read after an origin nudge.

#include <string>

namespace show_box {
inline constexpr int kSlews = 1108, kCuts = 1109, kBounds = 1110, kAxis = 1111, kPoints = 1112, kMaterial = 1113;
}  // namespace show_box

class IPreviewFrame {
public:
    virtual ~IPreviewFrame() = default;

    // True when that display box (show_box) is checked.
    virtual bool IsShowChecked(int boxId) const = 0;
    // The sheet field as a decimal number; 0 when it is not one.
    virtual int GetSheetNumber() const = 0;
    // Status pane 1: the cursor's world point, the view's size, a measured distance.
    virtual void ShowStatusText(const std::string& text) = 0;
    // The point picked in breakpoint mode. Queued: the search runs once the click's handling is over.
    virtual void PostBreakpointSearch(double x, double y, double tolerance) = 0;
    // The job read again: after an origin nudge (one more pending re-render) or for a new job.
    virtual void StartRender(bool nudge) = 0;
    virtual bool StepMode() const = 0;
};
