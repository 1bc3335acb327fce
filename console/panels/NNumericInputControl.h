#pragma once
// A numeric entry (kind 8): it shows its value as the numeric display does, and a press asks for a new value
// on the keypad and sends it at once, in the controller's units. A value the controller's 32-bit field cannot
// hold is refused with a message and nothing is sent.

#include "NNumericControl.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ZEL {

class NNumericInputControl final : public NNumericControl {
public:
    static constexpr int kKind = 8;

    NNumericInputControl(int kind, const NRect& itemRect) : NNumericControl(kind, itemRect) {}
    NNumericInputControl(const NNumericInputControl& other) = default;
    static std::unique_ptr<NDynamicControl> Build(int kind, const NRect& itemRect);

    std::unique_ptr<NDynamicControl> Clone() const override;
    bool OnPress() override;

private:
    // The typed text as the command's value: a whole number for a tool or an integer variable, otherwise a
    // number in the user's units converted to the controller's; nothing when it is refused.
    std::optional<std::int32_t> CommandValue(const std::string& text) const;
    // A tool or an integer variable.
    bool TakesWholeNumber() const;
    // Overrides and variables name which one they set.
    bool SendsIndex() const;
};

}  // namespace ZEL
