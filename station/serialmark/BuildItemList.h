#pragma once
// The item list of an engraving run, from an open job file.

#include "CJobDatabase.h"
#include "CJobItem.h"

namespace serialmark {

// Fills an empty list: the serial-number item first, then each text and graphic item with a text (or file)
// placed before the first item of lower or equal priority, so the list runs from the highest priority down and,
// among equal priorities, a later row stands before an earlier one and a graphic before a text.
void BuildItemList(CJobDatabase& job, CJobItemList& items);

}  // namespace serialmark
