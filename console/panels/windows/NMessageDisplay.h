#pragma once
// The message text's window: its text wrapped into the window from the top left.

#include "FontSettings.h"
#include "NControlWindowBase.h"

#include <wx/font.h>

#include <string>

namespace ZEL {

class NMessageDisplay final : public NControlWindowBase {
public:
    NMessageDisplay(PanelWindowHost& host, NDynamicControl& control, const NRect& deviceRect, const FontSettings& font);

    void SetText(const std::string& text);
    // A text already as it is shown (UTF-8), such as a job's name as the user wrote it.
    void SetShownText(const std::string& utf8);
    // Whether the text is UTF-8 (SetShownText), not the controller's code page.
    bool IsShownText() const { return m_shownText; }
    const std::string& GetText() const { return m_text; }
    void SetTestText(const std::string& text);
    void SetFontSettings(const FontSettings& font);
    const FontSettings& GetFontSettings() const { return m_settings; }
    // On: the texts are in code page 437, whose box lines and shades the controller's display shows.
    void SetCodePage437(bool on);

    void Draw(wxDC& dc) override;

protected:
    void OnTestModeOn() override;

private:
    FontSettings m_settings;
    wxFont m_font;
    std::string m_text;
    std::string m_testText;
    bool m_codePage437 = false;
    bool m_shownText = false;
};

}  // namespace ZEL
