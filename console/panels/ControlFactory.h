#pragma once
// The two factories of controller-bound controls. Both build through the table of kinds and end with the
// control looking its dynamic type up in the catalogue.

#include "NDynamicControl.h"
#include "NRect.h"

#include <memory>

namespace ZEL {

class NIniFile;

// The control of the kind loaded from the store's current section. A kind outside 1 to 20 throws
// std::invalid_argument ("Unsupported Dynamic Control Type").
std::unique_ptr<NDynamicControl> CreateControlFromStore(const NIniFile& store, int kind, const NRect& itemRect);

// A new control of the kind with its defaults, the index and the dynamic type; null for a kind outside 1 to 20.
std::unique_ptr<NDynamicControl> CreateNewControl(int dynamicTypeId, int kind, const NRect& rect, int index);

}  // namespace ZEL
