#pragma once
// Kind 5: a text sent by the controller (a machine comment, a job name, the controller's own display),
// wrapped into a message window in the control's font. The font is zoomed with the panel from its design
// font; "Kelvane Display" uses the controller display's fixed font, of which only the height is chosen.

#include "FontSettings.h"
#include "IMessageTextWindow.h"
#include "NDynamicControl.h"

#include <memory>
#include <string>

namespace ZEL {

class NMessageControl final : public NDynamicControl {
public:
    static constexpr int kKind = 5;
    static constexpr int kKelvaneDisplayItem = 15;
    static constexpr int kDefaultHeight = 25;

    // newControl: the font then follows the dynamic type once it is known; a control read from a panel file
    // starts from the "Arial" form and reads its font keys.
    NMessageControl(int kind, bool newControl);
    NMessageControl(const NMessageControl& other);
    static std::unique_ptr<NDynamicControl> BuildNew(int kind, const NRect& itemRect);
    static std::unique_ptr<NDynamicControl> BuildFromStore(int kind, const NRect& itemRect);
    // The default font of the kind: the controller display's "Terminal" form, or the "Arial" form.
    static FontSettings DefaultFont(bool kelvaneDisplay);

    std::unique_ptr<NDynamicControl> Clone() const override;
    void MoveWindow(const NRect& deviceRect) override;
    void OnPrimaryUpdate() override;
    void Save(NIniFile& store) const override;
    void Load(const NIniFile& store) override;
    void RestoreFromMemento(const NMemento& memento) override;
    void SaveToMemento(NMemento& memento) const override;
    void Scale(double factor, bool apply) override;
    bool EditProperties(NControlProperties& sheet, const std::function<bool()>& runSheet) override;
    void ApplySettings() override;
    void CopyFrom(const NDynamicControl& other) override;
    void Resubscribe() override { SubscribePrimary(true); }
    void OnTypeLoaded(const NDynamicTypeInfo& type) override;
    IControlWindow* GetWindow() const override { return m_window.get(); }

    const FontSettings& GetFontSettings() const { return m_font; }
    void SetFontSettings(const FontSettings& font) { m_font = font; }
    const FontSettings& GetDesignFont() const { return m_designFont; }
    double GetScaleFactor() const { return m_scaleFactor; }
    const std::string& GetTestText() const { return m_testText; }
    void SetTestText(std::string text) { m_testText = std::move(text); }

protected:
    void CreateKindWindow(const NRect& deviceRect) override;

private:
    bool IsKelvaneDisplay() const { return GetStatusItem() == kKelvaneDisplayItem; }
    void ApplyScaleToFont();
    bool EditKelvaneDisplayFont(NControlProperties& sheet, const std::function<bool()>& runSheet);
    bool EditFont(NControlProperties& sheet, const std::function<bool()>& runSheet);

    std::unique_ptr<IMessageTextWindow> m_window;
    FontSettings m_font;
    // What the panel was designed with: zooming scales its height. A save makes the saved font the design.
    mutable FontSettings m_designFont;
    double m_scaleFactor = 1.0;
    std::string m_testText;
    bool m_fontFollowsType;
};

}  // namespace ZEL
