#pragma once
// Kind 2: a bar between a minimum and a maximum showing a whole number or a value in the user's units,
// horizontal or vertical.

#include "IBarWindow.h"
#include "NDynamicControl.h"

#include <memory>

namespace ZEL {

class NProgressControl final : public NDynamicControl {
public:
    static constexpr int kKind = 2;

    // A new bar lies horizontal when its rectangle is at least as wide as high.
    NProgressControl(int kind, const NRect& itemRect);
    NProgressControl(const NProgressControl& other);
    static std::unique_ptr<NDynamicControl> BuildNew(int kind, const NRect& itemRect);
    static std::unique_ptr<NDynamicControl> BuildFromStore(int kind, const NRect& itemRect);

    std::unique_ptr<NDynamicControl> Clone() const override;
    void MoveWindow(const NRect& deviceRect) override;
    void OnPrimaryUpdate() override;
    void Save(NIniFile& store) const override;
    void Load(const NIniFile& store) override;
    void RestoreFromMemento(const NMemento& memento) override;
    void SaveToMemento(NMemento& memento) const override;
    bool EditProperties(NControlProperties& sheet, const std::function<bool()>& runSheet) override;
    void ApplySettings() override;
    void CopyFrom(const NDynamicControl& other) override;
    void Resubscribe() override { SubscribePrimary(true); }
    IControlWindow* GetWindow() const override { return m_window.get(); }

    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    bool IsHorizontal() const { return m_horizontal; }
    double GetTestValue() const { return m_testValue; }
    void SetRange(double minimum, double maximum);
    void SetTestValue(double value) { m_testValue = value; }

protected:
    void CreateKindWindow(const NRect& deviceRect) override;

private:
    void ShowSettings();

    std::unique_ptr<IBarWindow> m_window;
    double m_minimum = 0.0;
    double m_maximum = 100.0;
    bool m_horizontal = true;
    double m_testValue = 50.0;
};

}  // namespace ZEL
