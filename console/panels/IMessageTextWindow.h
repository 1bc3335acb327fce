#pragma once
// The message text's window: a text wrapped into the window from the top left. In test mode it shows its
// test text.

#include "FontSettings.h"
#include "IControlWindow.h"

#include <string>

namespace ZEL {

class IMessageTextWindow : public IControlWindow {
public:
    // Ignored in test mode.
    virtual void SetText(const std::string& text) = 0;  // Windows-1252
    // A text already as it is shown (UTF-8), such as a job's name as the user wrote it. Ignored in test mode.
    virtual void SetShownText(const std::string& utf8) = 0;
    virtual const std::string& GetText() const = 0;
    virtual void SetTestText(const std::string& text) = 0;
    virtual void SetFont(const FontSettings& font) = 0;
    // On: the texts are in code page 437 (the controller's own display), not Windows-1252.
    virtual void SetCodePage437(bool on) = 0;
    // The font of the settings in points on the window's screen, and back: the cell height of a font of
    // that many points with the settings' face, which is the settings' new (positive) height.
    virtual int HeightToPoints(const FontSettings& settings) = 0;
    virtual int PointsToHeight(const FontSettings& settings, int points) = 0;
};

}  // namespace ZEL
