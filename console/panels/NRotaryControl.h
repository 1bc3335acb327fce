#pragma once
// A rotary knob (kind 19): a window that keeps the angle it is turned to, and nothing else. It shows no
// value, sends no command, stores no keys of its own and has no property pages.

#include "IRotaryWindow.h"
#include "NDynamicControl.h"

#include <memory>

namespace ZEL {

class NRotaryControl final : public NDynamicControl {
public:
    explicit NRotaryControl(int kind) : NDynamicControl(kind) {}
    NRotaryControl(const NRotaryControl& other) : NDynamicControl(other) {}

    std::unique_ptr<NDynamicControl> Clone() const override;
    void MoveWindow(const NRect& deviceRect) override;
    // No sheet is shown and nothing changes.
    bool EditProperties(NControlProperties& sheet, const std::function<bool()>& runSheet) override;
    void Resubscribe() override {}
    IControlWindow* GetWindow() const override { return m_window.get(); }

protected:
    void CreateKindWindow(const NRect& deviceRect) override;

private:
    std::unique_ptr<IRotaryWindow> m_window;
};

}  // namespace ZEL
