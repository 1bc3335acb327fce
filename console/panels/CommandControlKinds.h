#pragma once
// The builders of the command kinds (buttons, jog arrow, key, outputs, panel buttons, rotary knob) for the
// table of kinds.

namespace ZEL {

class ControlKindTable;

void AddCommandControlKinds(ControlKindTable& table);

}  // namespace ZEL
