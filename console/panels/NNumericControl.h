#pragma once
// Kind 1: a number of the controller in the user's units, a job time or a whole number, drawn by a number
// window. On a dialog panel it is also an entry: a position or feed is typed on the keypad, an output is
// toggled between 0 and 1, and the panel's OK sends what was entered. The numeric entry (kind 8) shows its
// value the same way and differs only in what a press does.

#include "FontSettings.h"
#include "INumberWindow.h"
#include "NDynamicControl.h"

#include <memory>
#include <optional>
#include <string>

namespace ZEL {

class NNumericControl : public NDynamicControl {
public:
    static constexpr int kKind = 1;
    static constexpr int kDefaultPrecision = 1;
    static constexpr const char* kDefaultTestText = "1234.5";

    // The font follows the item rectangle's height.
    NNumericControl(int kind, const NRect& itemRect);
    NNumericControl(const NNumericControl& other);
    static std::unique_ptr<NDynamicControl> Build(int kind, const NRect& itemRect);

    std::unique_ptr<NDynamicControl> Clone() const override;
    void MoveWindow(const NRect& deviceRect) override;
    void OnPrimaryUpdate() override;
    bool OnPress() override;
    void Save(NIniFile& store) const override;
    void Load(const NIniFile& store) override;
    void RestoreFromMemento(const NMemento& memento) override;
    void SaveToMemento(NMemento& memento) const override;
    bool EditProperties(NControlProperties& sheet, const std::function<bool()>& runSheet) override;
    void ApplySettings() override;
    void CopyFrom(const NDynamicControl& other) override;
    void Reset() override;
    void AppendCommandArgs(NCCPMessage& message) const override;
    void Resubscribe() override { SubscribePrimary(true); }
    IControlWindow* GetWindow() const override { return m_window.get(); }

    int GetPrecision() const { return m_precision; }
    void SetPrecision(int precision) { m_precision = precision; }
    const std::string& GetTestText() const { return m_testText; }
    void SetTestText(std::string text) { m_testText = std::move(text); }
    const FontSettings& GetFontSettings() const { return m_font; }
    INumberWindow* GetNumberWindow() const { return m_window.get(); }

    // The live value as the window shows it, or nothing when the value type shows nothing; "" when the read
    // fails.
    std::optional<std::string> LiveText() const;
    // The test text as the window shows it in test mode: read as a number and given the precision.
    std::string FormattedTestText() const;

protected:
    void CreateKindWindow(const NRect& deviceRect) override;
    // Runs the keypad at the value the window shows, with the range the entry takes in its title (whole
    // numbers for a tool or an integer variable): the entered text, or nothing on Cancel.
    std::optional<std::string> RunKeyPadAtValue(bool wholeNumber) const;

private:
    bool EnterOnKeyPad();
    void ToggleOutput();

    std::unique_ptr<INumberWindow> m_window;
    FontSettings m_font;
    int m_precision = kDefaultPrecision;
    std::string m_testText = kDefaultTestText;
};

}  // namespace ZEL
