#pragma once
// The window of a static text: its text drawn in its font, left-aligned from the top, broken at its line ends.

#include "FontSettings.h"
#include "IItemWindow.h"
#include "NSize.h"

#include <string>

namespace ZEL {

class ILabelWindow : public IItemWindow {
public:
    virtual void SetText(const std::string& text) = 0;  // Windows-1252, CR LF between lines
    virtual void SetFont(const FontSettings& font) = 0;
    virtual FontSettings GetFontSettings() const = 0;
    // The extent of the text drawn in the label's font.
    virtual NSize MeasureText() const = 0;
    // Makes the font as tall as the height shared among the text's lines.
    virtual void FitFontToHeight(int height) = 0;
};

}  // namespace ZEL
