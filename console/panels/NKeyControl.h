#pragma once
// A key of the controller's keypad (kind 9): a press sends key down (9) and the release key up (19) with the
// key's number, and a double click counts as a second press, as on the keypad itself. A press still held when
// the control deletes its window is released first, so the controller never sees a key stuck down.

#include "FontSettings.h"
#include "IButtonWindow.h"
#include "NDynamicControl.h"

#include <memory>
#include <string>

namespace ZEL {

class NKeyControl final : public NDynamicControl {
public:
    static constexpr unsigned kWindowId = 502;
    static constexpr int kKeyDown = 9;
    static constexpr int kKeyUp = 19;

    // fresh: a new key, whose text names its number once the index is known; otherwise the text is read.
    NKeyControl(int kind, bool fresh);
    NKeyControl(const NKeyControl& other);
    ~NKeyControl() override;

    std::unique_ptr<NDynamicControl> Clone() const override;
    void MoveWindow(const NRect& deviceRect) override;
    void OnSecondaryUpdate() override;
    bool OnPress() override;
    bool OnRelease() override;
    void Save(NIniFile& store) const override;
    void Load(const NIniFile& store) override;
    void RestoreFromMemento(const NMemento& memento) override;
    void SaveToMemento(NMemento& memento) const override;
    bool EditProperties(NControlProperties& sheet, const std::function<bool()>& runSheet) override;
    void ApplySettings() override;
    void CopyFrom(const NDynamicControl& other) override;
    void AppendCommandArgs(NCCPMessage& message) const override;
    void Resubscribe() override;
    void OnTypeLoaded(const NDynamicTypeInfo& type) override;
    IControlWindow* GetWindow() const override { return m_window.get(); }

    const std::string& GetText() const { return m_text; }
    const FontSettings& GetFontSettings() const { return m_font; }

protected:
    void CreateKindWindow(const NRect& deviceRect) override;

private:
    int KeyNumber() const;
    void SendKey(int code) const;

    std::unique_ptr<IButtonWindow> m_window;
    std::string m_text;
    FontSettings m_font;
    bool m_textFromIndex;
};

}  // namespace ZEL
