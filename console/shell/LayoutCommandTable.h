#pragma once
// The panel view's layout commands (Align Left ... Space Evenly Down) and the strategy each one makes.

#include "LayoutStrategy.h"

#include <memory>

namespace ZEL {

// Null for a command that is not a layout command.
std::unique_ptr<LayoutStrategy> CreateLayoutStrategy(int commandId);

// The alignments and same-size commands ask for two selected items, the spacing commands for three.
int MinimumItemsForLayout(int commandId);

}  // namespace ZEL
