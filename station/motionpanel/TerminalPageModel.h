#pragma once
// The Terminal Settings page: four check boxes (stored as their button state 0, 1 or 2), the terminal font and
// the three text colours (0x00BBGGRR). The font and colour dialogs mark the page modified when they close, also
// when cancelled.

#include "TerminalFont.h"

#include <array>
#include <optional>

class CConfigRegistry;

namespace motionpanel {

class TerminalPageModel {
public:
    enum Option { kQuickfeed, kStripComments, kNvramRefresh, kSecureDownloads, kOptionCount };
    enum Colour { kNormal, kErrors, kNonPrint, kColourCount };

    struct FontChoice {
        TerminalFont font;
        int colour = 0;
    };

    void Open(const CConfigRegistry& workspace);
    bool Opened() const { return m_opened; }
    bool Modified() const { return m_modified; }

    int OptionState(Option option) const { return m_options[option]; }
    void SetOptionState(Option option, int state);
    const TerminalFont& Font() const { return m_font; }
    int ColourOf(Colour colour) const { return m_colours[colour]; }

    // The font dialog closed: its font and colour, or nothing when cancelled. The colour is the normal one.
    void FontDialogClosed(const std::optional<FontChoice>& choice);
    // A colour dialog closed: its colour, or nothing when cancelled.
    void ColourDialogClosed(Colour colour, std::optional<int> chosen);

    void Write(CConfigRegistry& workspace) const;

private:
    std::array<int, kOptionCount> m_options{};
    TerminalFont m_font;
    std::array<int, kColourCount> m_colours{};
    bool m_modified = false;
    bool m_opened = false;
};

}  // namespace motionpanel
