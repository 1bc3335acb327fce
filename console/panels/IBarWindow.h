#pragma once
// The bar's window: a bar growing from the offset of zero, horizontal or vertical. In test mode it shows its
// test value and ignores live ones.

#include "IControlWindow.h"

namespace ZEL {

class IBarWindow : public IControlWindow {
public:
    virtual void SetRange(double a, double b) = 0;
    virtual void SetValue(double value) = 0;
    virtual void SetTestValue(double value) = 0;
    virtual void SetHorizontal(bool horizontal) = 0;
};

}  // namespace ZEL
