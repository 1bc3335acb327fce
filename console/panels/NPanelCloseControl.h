#pragma once
// A button that closes the panel it stands on (kind 20), as the panel frame's close box does. Nothing is
// routed or sent.

#include "NButtonControl.h"

namespace ZEL {

class NPanelCloseControl final : public NButtonControl {
public:
    explicit NPanelCloseControl(int kind) : NButtonControl(kind) {}
    NPanelCloseControl(const NPanelCloseControl& other) = default;

    std::unique_ptr<NDynamicControl> Clone() const override;
    bool OnPress() override;
};

}  // namespace ZEL
