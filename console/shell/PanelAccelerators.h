#pragma once
// The keys of the panel windows: Delete, the arrow keys (nudge), Escape and Alt+Enter (Edit Properties).

#include <wx/accel.h>

namespace ZEL {

wxAcceleratorTable CreatePanelAccelerators();

}  // namespace ZEL
