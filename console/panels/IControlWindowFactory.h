#pragma once
// Creates the windows of controller-bound controls on the panel view, each at a rectangle in device units,
// shown at once. A window keeps its control to hand it status notices and presses.

#include "IControlWindow.h"
#include "NRect.h"

#include <memory>
#include <string>

namespace ZEL {

class NDynamicControl;

class IControlWindowFactory {
public:
    virtual ~IControlWindowFactory() = default;
    // A window that only shows a text: the stand-in of kinds whose own window does not exist yet.
    virtual std::unique_ptr<IControlWindow> CreateMessageWindow(NDynamicControl& control, const NRect& deviceRect,
                                                                const std::string& text) = 0;
};

}  // namespace ZEL
