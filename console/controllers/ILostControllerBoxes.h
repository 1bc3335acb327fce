#pragma once
// Where the console tells the user that a controller is lost: one box per controller, open while it is lost,
// naming it, and closed by the console once the controller answers again (the user may close it sooner).

#include <cstdint>
#include <string>

namespace ZEL {

class ILostControllerBoxes {
public:
    virtual ~ILostControllerBoxes() = default;
    // Shows the controller's box with this text, unless its box is still open.
    virtual void Show(std::intptr_t controllerId, const std::string& text) = 0;
    // Closes the controller's box, if it is open.
    virtual void Close(std::intptr_t controllerId) = 0;
};

}  // namespace ZEL
