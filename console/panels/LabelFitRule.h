#pragma once
// A label fitted to a height: when its text, measured in the label's font, is not as high as wanted, the font
// becomes the wanted height shared out over the text's lines (lines end at CR characters).

#include <optional>
#include <string>

namespace ZEL {

class LabelFitRule {
public:
    // 1 + the number of CR characters.
    static int CountLines(const std::string& text);
    // The new font height, or nothing when the measured height already is the wanted one.
    static std::optional<int> FittedFontHeight(const std::string& text, int wantedHeight, int measuredHeight);
};

}  // namespace ZEL
