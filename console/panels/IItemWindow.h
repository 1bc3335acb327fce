#pragma once
// The window that shows a panel item on the panel view. The item owns it; destroying it removes the window.

#include "NRect.h"

namespace ZEL {

class IItemWindow {
public:
    virtual ~IItemWindow() = default;
    // Moves the window to the rectangle (device units of the view) and repaints it.
    virtual void Move(const NRect& deviceRect) = 0;
    virtual void Enable(bool enable) = 0;
    virtual bool IsEnabled() const = 0;
};

}  // namespace ZEL
