/*
 * Counts a text's CR-separated lines and shares a wanted height among them.
 */
#include "LabelFitRule.h"

#include <algorithm>

namespace ZEL {

int LabelFitRule::CountLines(const std::string& text)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\r'));
}

std::optional<int> LabelFitRule::FittedFontHeight(const std::string& text, int wantedHeight, int measuredHeight)
{
    if (wantedHeight == measuredHeight)
        return std::nullopt;
    // Truncates: a wanted 50 over 3 lines gives 16.
    return wantedHeight / CountLines(text);
}

}  // namespace ZEL
