#pragma once
// The number's window: its text drawn right-aligned at the top, in a font whose height follows the window's
// height. A click outside design mode presses the control when the button comes up.

#include "FontSettings.h"
#include "NControlWindowBase.h"
#include "WxTextLine.h"

#include <wx/font.h>

#include <string>

namespace ZEL {

class NDigitalMeter final : public NControlWindowBase {
public:
    NDigitalMeter(PanelWindowHost& host, NDynamicControl& control, const NRect& deviceRect, const FontSettings& font);

    void SetText(const std::string& text);
    const std::string& GetText() const { return m_text; }
    void SetTestText(const std::string& text);
    void SetHighlight(bool on);
    void ResetBackground();
    // The settings record it was given, with the height the window's size gave it.
    const FontSettings& GetFontSettings() const { return m_settings; }
    const wxFont& GetDrawingFont() const { return m_font; }

    void Draw(wxDC& dc) override;

protected:
    void OnTestModeOn() override;

private:
    void OnSize(wxSizeEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void FitFontToClient();

    FontSettings m_settings;
    wxFont m_font;
    std::string m_text;
    std::string m_testText;
    bool m_highlight = false;
    platform::WxTextLine m_textLine;
};

}  // namespace ZEL
