#pragma once
// Creates panel items of any type: from an item section of a panel file, or new at a rectangle.

#include "NRect.h"
#include "NWidget.h"

#include <memory>

namespace ZEL {

class IItemHost;
class NIniFile;

// The item whose "Type" the store's current section names, loaded from that section. Null for an unknown
// type or when building the item fails, so that a bad section drops that item alone.
std::unique_ptr<NWidget> CreateWidgetFromStore(IItemHost* host, const NIniFile& store);

// A new item of the type at the rectangle (fitted to its minimum size), its window created at once; null for
// an unknown type, and for a controller-bound item whose Edit Type dialog is cancelled.
std::unique_ptr<NWidget> CreateNewWidget(IItemHost* host, int type, const NRect& rect);

}  // namespace ZEL
