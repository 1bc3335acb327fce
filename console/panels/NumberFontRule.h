#pragma once
// The number window's font follows its height: a font given by cell height (positive) takes the client height
// as it is; one given by character height (negative) takes the client height less the font's internal leading,
// so that the characters, not the cell, fill the window the same way.

namespace ZEL {

class NumberFontRule {
public:
    // The font height for a new client height, from the settings' height and the internal leading of the font
    // now in use.
    static int HeightForClient(int settingsHeight, int internalLeading, int clientHeight);
};

}  // namespace ZEL
