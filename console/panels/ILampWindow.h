#pragma once
// The lamp's window: the on or the off picture, optionally inside the entered frame. A disabled lamp shows no
// picture. A click outside design mode presses the control.

#include "IControlWindow.h"

#include <string>

namespace ZEL {

class ILampWindow : public IControlWindow {
public:
    // Paths as stored in the panel file; an empty path or a file that cannot be opened keeps that picture.
    virtual void SetPictures(const std::string& onPath, const std::string& offPath) = 0;
    // Entered look off, the state shown, the window enabled.
    virtual void SetState(bool on) = 0;
    virtual void Toggle() = 0;
    virtual bool GetState() const = 0;
    virtual void SetEnteredLook(bool on) = 0;
};

}  // namespace ZEL
