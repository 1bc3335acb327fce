#pragma once
// A button held down for as long as its function should last (kind 17): a press sends the command code with
// 1 and the release with 0, each unless the shell's routing takes it. A press still held when the control
// deletes its window is released first, so the function never stays on.

#include "NButtonControl.h"

namespace ZEL {

class NMomentButtonControl final : public NButtonControl {
public:
    explicit NMomentButtonControl(int kind) : NButtonControl(kind) {}
    NMomentButtonControl(const NMomentButtonControl& other) = default;
    ~NMomentButtonControl() override;

    std::unique_ptr<NDynamicControl> Clone() const override;
    bool OnPress() override;
    bool OnRelease() override;

private:
    void SendState(int state) const;
};

}  // namespace ZEL
