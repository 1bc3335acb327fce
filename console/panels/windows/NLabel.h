#pragma once
// The static text's window: its text in its font, left-aligned from the top, broken only at its line ends and
// cut at its rectangle. Like the divider box it has no window of its own and is drawn by the panel view, over
// the boxes and beneath the item windows: a panel may carry thousands of captions, and a native child window
// each made such a panel take seconds to open and to close while nothing else was answered.

#include "FontSettings.h"
#include "ILabelWindow.h"
#include "PanelWindowHost.h"

#include <wx/font.h>

#include <string>

class wxDC;

namespace ZEL {

class NLabel final : public ILabelWindow {
public:
    NLabel(PanelWindowHost& host, const NRect& deviceRect);
    ~NLabel() override;
    NLabel(const NLabel&) = delete;
    NLabel& operator=(const NLabel&) = delete;

    void SetText(const std::string& text) override;
    void SetFont(const FontSettings& font) override;
    FontSettings GetFontSettings() const override { return m_settings; }
    NSize MeasureText() const override;
    void FitFontToHeight(int height) override;
    void Move(const NRect& deviceRect) override;
    void Enable(bool enable) override { m_enabled = enable; }
    bool IsEnabled() const override { return m_enabled; }

    const NRect& GetRect() const { return m_rect; }
    // The view scrolled its pixels, the label's with them: it takes its new place without a repaint.
    void Shift(int dx, int dy) { m_rect = m_rect.Offset(dx, dy); }
    // The text on the view's background, in the view's client coordinates, nothing outside the rectangle.
    void Paint(wxDC& dc) const;

private:
    wxString ShownText() const;
    void Invalidate() const;

    PanelWindowHost& m_host;
    PanelWindowHost::LabelEntry m_entry;
    NRect m_rect;
    std::string m_text;
    FontSettings m_settings;
    wxFont m_font;
    bool m_enabled = true;
};

}  // namespace ZEL
