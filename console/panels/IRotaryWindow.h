#pragma once
// The rotary knob's window: the knob keeps its angle, which a press or drag sets; it does not jump across the
// gap at the bottom.

#include "IControlWindow.h"

namespace ZEL {

class IRotaryWindow : public IControlWindow {
public:
    virtual void SetAngle(double degrees) = 0;
    virtual double GetAngle() const = 0;
};

}  // namespace ZEL
