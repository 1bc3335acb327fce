#pragma once
// The command button's window: a 3-D button with an on and an off picture and caption, optionally inside the
// entered frame. It keeps its own pressed state: a press presses the control, and every way of ending the
// press (button up, lost capture, disabling, ReleasePress) releases it exactly once.

#include "FontSettings.h"
#include "IControlWindow.h"

#include <string>

namespace ZEL {

class IButtonWindow : public IControlWindow {
public:
    // Paths as stored in the panel file; an empty path frees that picture, a file that cannot be opened keeps it.
    virtual void SetPictures(const std::string& onPath, const std::string& offPath) = 0;
    virtual void SetCaptions(const std::string& on, const std::string& off) = 0;  // Windows-1252
    virtual void SetFont(const FontSettings& font) = 0;
    virtual FontSettings GetFontSettings() const = 0;
    // Entered look off, the state shown, the window enabled.
    virtual void SetState(bool on) = 0;
    virtual void Toggle() = 0;
    virtual bool GetState() const = 0;
    virtual void SetEnteredLook(bool on) = 0;
    // The shown state while the entered look is on, else its opposite.
    virtual bool GetStateToSend() const = 0;
    virtual void SetDoubleClickPresses(bool on) = 0;
    // Ends a press still held (the control releases); the control calls it before it deletes the window.
    virtual void ReleasePress() = 0;
};

}  // namespace ZEL
