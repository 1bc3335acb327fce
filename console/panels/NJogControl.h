#pragma once
// A jog arrow (kind 7): while it is held the axis moves at the speed of the point pressed, faster towards
// the tip, and every change of that speed is sent; the release sends speed 0. A press still held when the
// control deletes its window is released first, so an axis never keeps moving behind a panel that changed.

#include "IJogWindow.h"
#include "NDynamicControl.h"

#include <memory>

namespace ZEL {

class NJogControl final : public NDynamicControl {
public:
    // The stored direction.
    enum Direction { kLeft = 0, kRight = 1, kUp = 2, kDown = 3 };

    // A new arrow points up when its rectangle is narrower than high, else right.
    NJogControl(int kind, const NRect& itemRect);
    NJogControl(const NJogControl& other);
    ~NJogControl() override;

    std::unique_ptr<NDynamicControl> Clone() const override;
    void MoveWindow(const NRect& deviceRect) override;
    void OnSecondaryUpdate() override;
    bool OnPress() override;
    bool OnDrag() override;
    bool OnRelease() override;
    void Save(NIniFile& store) const override;
    void Load(const NIniFile& store) override;
    bool EditProperties(NControlProperties& sheet, const std::function<bool()>& runSheet) override;
    void ApplySettings() override;
    void CopyFrom(const NDynamicControl& other) override;
    void AppendCommandArgs(NCCPMessage& message) const override;
    void Resubscribe() override;
    IControlWindow* GetWindow() const override { return m_window.get(); }

    int GetDirection() const { return m_direction; }
    bool IsPositive() const { return m_positive; }
    // The window's arrow (0 up, 1 down, 2 left, 3 right) for a stored direction; anything else points up.
    static int ArrowOfDirection(int direction);
    static int DirectionOfArrow(int arrow);

protected:
    void CreateKindWindow(const NRect& deviceRect) override;

private:
    bool IsTestMode() const { return m_window && m_window->IsTestMode(); }

    std::unique_ptr<IJogWindow> m_window;
    int m_direction = kUp;
    bool m_positive = true;
};

}  // namespace ZEL
