#pragma once
// Kind 3: a lamp showing one of two pictures by the truth of its status item; a lamp whose value cannot be
// read shows nothing. A press on it does nothing.

#include "ILampWindow.h"
#include "NDynamicControl.h"

#include <memory>
#include <string>

namespace ZEL {

class NBitmapControl final : public NDynamicControl {
public:
    static constexpr int kKind = 3;

    explicit NBitmapControl(int kind) : NDynamicControl(kind) {}
    NBitmapControl(const NBitmapControl& other);
    static std::unique_ptr<NDynamicControl> Build(int kind, const NRect& itemRect);

    std::unique_ptr<NDynamicControl> Clone() const override;
    void MoveWindow(const NRect& deviceRect) override;
    void OnPrimaryUpdate() override;
    // The click-blocked flag is set for this kind, so a press never acts.
    bool OnPress() override { return false; }
    void Save(NIniFile& store) const override;
    void Load(const NIniFile& store) override;
    void RestoreFromMemento(const NMemento& memento) override;
    void SaveToMemento(NMemento& memento) const override;
    bool EditProperties(NControlProperties& sheet, const std::function<bool()>& runSheet) override;
    void ApplySettings() override;
    void CopyFrom(const NDynamicControl& other) override;
    void Reset() override;
    bool CanToggle() const override { return true; }
    void Toggle() override;
    void Resubscribe() override { SubscribePrimary(true); }
    IControlWindow* GetWindow() const override { return m_window.get(); }

    const std::string& GetOnPicture() const { return m_onPicture; }
    const std::string& GetOffPicture() const { return m_offPicture; }
    void SetPictures(std::string onPicture, std::string offPicture);
    bool GetShownState() const { return m_shownState; }

protected:
    void CreateKindWindow(const NRect& deviceRect) override;

private:
    std::unique_ptr<ILampWindow> m_window;
    std::string m_onPicture;   // Windows-1252, as stored
    std::string m_offPicture;
    bool m_shownState = false;
};

}  // namespace ZEL
