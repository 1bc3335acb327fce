#pragma once
// The font settings operations that the text-drawing items share: the initial font, its keys in a panel
// file section and its ids in a settings memento.

#include "FontSettings.h"

namespace ZEL {

class NIniFile;
class NMemento;

class NFont {
public:
    // Arial, height 0 (the font system's default), weight 400, character set 0, output precision 4, clip
    // precision 32, pitch and family 18; everything else 0.
    static void InitSettings(FontSettings& settings);

    // "Height", "Weight", "CharSet", "Family", "Name" in the store's current section; reading takes the
    // current values as defaults.
    static void SaveSettings(const FontSettings& settings, NIniFile& store);
    static void LoadSettings(FontSettings& settings, const NIniFile& store);

    // Across Edit Type: character set and pitch and family come back only when nonzero, the face name only
    // when not empty.
    static void PutSettings(const FontSettings& settings, NMemento& memento);
    static void GetSettings(FontSettings& settings, const NMemento& memento);

    static bool SettingsDiffer(const FontSettings& a, const FontSettings& b);
};

}  // namespace ZEL
