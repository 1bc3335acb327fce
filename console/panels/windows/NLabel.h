#pragma once
// The static text's window: its text in its font, left-aligned from the top, broken only at its line ends.

#include "FontSettings.h"
#include "NItemWindowBase.h"
#include "NSize.h"

#include <wx/font.h>

#include <string>

namespace ZEL {

class NStaticText;

class NLabel final : public NItemWindowBase {
public:
    static constexpr int kWindowId = 530;

    NLabel(PanelWindowHost& host, NStaticText& item, const NRect& deviceRect);

    void SetText(const std::string& text);
    void SetFontSettings(const FontSettings& font);
    const FontSettings& GetFontSettings() const { return m_settings; }
    int CountLines() const;
    NSize MeasureText();
    void FitFontToHeight(int height);
    const wxFont& GetDrawingFont() const { return m_font; }

    void Draw(wxDC& dc) override;

protected:
    bool IsDesignMode() const override;

private:
    wxString ShownText() const;

    NStaticText& m_item;
    std::string m_text;
    FontSettings m_settings;
    wxFont m_font;
};

}  // namespace ZEL
