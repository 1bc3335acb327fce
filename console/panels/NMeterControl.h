/*
 * Declares the needle-meter control, whose Settings value holds the arc's start and stop angles,
 * the value range, the tick count, a test value and three colours. The control owns its needle
 * window through a unique pointer, and GetWindow hands out that pointer without giving up
 * ownership. Resubscribe only renews the primary subscription. GetSettings and SetSettings read
 * and replace the whole Settings value at once.
 */
#pragma once
// Kind 4: a needle on an arc scale between a minimum and a maximum, showing a whole number or a value in the
// user's units. Its colours are set only in the panel file.

#include "ColourRef.h"
#include "INeedleMeterWindow.h"
#include "NDynamicControl.h"

#include <memory>

namespace ZEL {

class NMeterControl final : public NDynamicControl {
public:
    static constexpr int kKind = 4;

    struct Settings {
        // The defaults give a 90-degree arc from 45 to 135 for values from 0 to 100.
        double startAngle = 45.0;
        double stopAngle = 135.0;
        double maximum = 100.0;
        double minimum = 0.0;
        int ticks = 10;
        double testValue = 50.0;
        ColourRef back = 0xFFFFFF;
        ColourRef scale = 0;
        ColourRef needle = 255;
        // The defaulted operator compares all nine fields member by member, so two Settings values
        // are equal only if every angle, limit, count and colour matches.
        friend bool operator==(const Settings&, const Settings&) = default;
    };

    explicit NMeterControl(int kind) : NDynamicControl(kind) {}
    NMeterControl(const NMeterControl& other);
    static std::unique_ptr<NDynamicControl> Build(int kind, const NRect& itemRect);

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

    const Settings& GetSettings() const { return m_settings; }
    // Only stores the new value; nothing in this call touches the window.
    void SetSettings(const Settings& settings) { m_settings = settings; }

protected:
    void CreateKindWindow(const NRect& deviceRect) override;

private:
    void ShowSettings();

    std::unique_ptr<INeedleMeterWindow> m_window;
    Settings m_settings;
};

}  // namespace ZEL
