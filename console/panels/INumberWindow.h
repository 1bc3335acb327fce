#pragma once
// The number's window: a text drawn right-aligned at the top in a font whose height follows the window's
// height. A click outside design mode presses the control. In test mode it shows its test text.

#include "FontSettings.h"
#include "IControlWindow.h"

#include <string>

namespace ZEL {

class INumberWindow : public IControlWindow {
public:
    // Ignored in test mode.
    virtual void SetText(const std::string& text) = 0;  // Windows-1252
    virtual const std::string& GetText() const = 0;
    virtual void SetTestText(const std::string& text) = 0;
    // On: the window colour (the entered look); off: the button face.
    virtual void SetHighlight(bool on) = 0;
    virtual void ResetBackground() = 0;
    // The font the window draws with now (its height follows the window).
    virtual FontSettings GetFontSettings() const = 0;
};

}  // namespace ZEL
