#pragma once
// A digital output's button (kinds 10 to 13): it shows the output's state and a press asks for the other
// state. On a dialog panel the press only flips the button and the panel's OK sends the state chosen.

#include "FontSettings.h"
#include "IButtonWindow.h"
#include "NDynamicControl.h"

#include <memory>
#include <string>

namespace ZEL {

class NOutputControl final : public NDynamicControl {
public:
    static constexpr unsigned kWindowId = 515;
    static constexpr int kDigitalOutputItem = 8;

    explicit NOutputControl(int kind);
    NOutputControl(const NOutputControl& other);
    ~NOutputControl() override;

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
    bool CanToggle() const override { return true; }
    void Toggle() override;
    void Resubscribe() override;
    IControlWindow* GetWindow() const override { return m_window.get(); }

    const std::string& GetOnPicture() const { return m_onPicture; }
    const std::string& GetOffPicture() const { return m_offPicture; }
    const std::string& GetOnCaption() const { return m_onCaption; }
    const std::string& GetOffCaption() const { return m_offCaption; }
    const FontSettings& GetFontSettings() const { return m_font; }
    bool GetOutputState() const { return m_outputState; }

protected:
    void CreateKindWindow(const NRect& deviceRect) override;

private:
    bool IsTestMode() const { return m_window && m_window->IsTestMode(); }
    void ShowPicturesAndCaptions();

    std::unique_ptr<IButtonWindow> m_window;
    std::string m_onPicture;
    std::string m_offPicture;
    std::string m_onCaption = "Output On";
    std::string m_offCaption = "Output Off";
    // The state last read from the controller or last sent.
    mutable bool m_outputState = false;
    FontSettings m_font;
};

}  // namespace ZEL
