#pragma once
// How each control kind (1 to 20) is built, for both control factories: a fresh control of the kind with
// its defaults, made for a section of a panel file or for a new item, at the item's rectangle (the kinds
// whose font or shape follows the rectangle use it). Tests may put builders of their own in place of a kind's.
// The table is process-wide and filled on the user-interface thread.

#include "NDynamicControl.h"
#include "NRect.h"

#include <array>
#include <functional>
#include <memory>

namespace ZEL {

class ControlKindTable {
public:
    using Builder = std::function<std::unique_ptr<NDynamicControl>(int kind, const NRect& itemRect)>;
    struct Builders {
        Builder fromStore;  // the control then loads the section
        Builder newControl;
    };

    static ControlKindTable& Instance();

    // Kinds outside 1 to 20 are ignored.
    void Set(int kind, Builders builders);
    // The builders of a kind from 1 to 20.
    const Builders& Get(int kind) const;
    // Every kind back to its own builders (tests only).
    void ResetForTests();

private:
    ControlKindTable();

    std::array<Builders, NDynamicControl::kLastKind + 1> m_builders;
};

}  // namespace ZEL
