#pragma once
// The jog arrow's window: pressing gives a speed that grows towards the tip, dragging changes it, and every
// way of ending the press (button up, dragging off the arrow, lost capture, disabling, ReleasePress) releases
// it exactly once with speed 0.

#include "IControlWindow.h"

namespace ZEL {

class IJogWindow : public IControlWindow {
public:
    // 0 up, 1 down, 2 left, 3 right.
    virtual void SetDirection(int direction) = 0;
    virtual void SetPositive(bool positive) = 0;
    // Percent, signed; 0 while not jogging.
    virtual int GetSpeed() const = 0;
    // Ends a press still held (the control releases); the control calls it before it deletes the window.
    virtual void ReleasePress() = 0;
};

}  // namespace ZEL
