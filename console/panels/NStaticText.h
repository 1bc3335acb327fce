#pragma once
// The static text: text in a font of its own, shown by a label window. Its font is saved as the label shows
// it, so what is saved is what is shown.

#include "FontSettings.h"
#include "ILabelWindow.h"
#include "NWidget.h"

#include <memory>
#include <string>

namespace ZEL {

class NStaticText : public NWidget {
public:
    static constexpr NSize kMinimumSize{40, 20};

    // A loaded or new static text's font starts as tall as the item.
    NStaticText(IItemHost* host, const NIniFile& store);
    NStaticText(IItemHost* host, const NRect& rect, std::string text);
    NStaticText(const NStaticText& other);

    const std::string& GetText() const { return m_text; }
    const FontSettings& GetFont() const { return m_font; }

    std::unique_ptr<NWidget> Clone() const override;
    void Save(NIniFile& store) override;
    void Load(const NIniFile& store) override;
    int GetType() const override;
    bool EditProperties() override;
    bool CanSizeToContent() const override { return true; }
    bool CanFitToHeight() const override { return true; }
    void SizeToContent() override;
    void FitToHeight() override;
    void UpdatePlacement() override;
    void AssignFrom(const NWidget& other) override;
    void CreateItemWindow(const NRect& deviceRect) override;
    void MoveItemWindow(const NRect& deviceRect) override;

private:
    void LoadOwnKeys(const NIniFile& store);
    void InitFont();
    // The font the label shows, or the item's own while it has no label.
    FontSettings ShownFont() const;

    std::string m_text;
    FontSettings m_font;
    std::unique_ptr<ILabelWindow> m_window;
};

}  // namespace ZEL
