#pragma once
// The needle meter's window: a scale arc with marks and a needle showing a value held in its range. In test
// mode it shows its test value and ignores live ones.

#include "ColourRef.h"
#include "IControlWindow.h"

namespace ZEL {

class INeedleMeterWindow : public IControlWindow {
public:
    virtual void SetRange(double a, double b) = 0;
    virtual void SetStartAngle(double degrees) = 0;
    virtual void SetStopAngle(double degrees) = 0;
    virtual void SetTicks(int ticks) = 0;
    virtual void SetBackColour(ColourRef colour) = 0;
    virtual void SetScaleColour(ColourRef colour) = 0;
    virtual void SetNeedleColour(ColourRef colour) = 0;
    virtual void SetValue(double value) = 0;
    virtual void SetTestValue(double value) = 0;
};

}  // namespace ZEL
