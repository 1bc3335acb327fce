#pragma once
// The entries of a drop-down list on a property page: texts with a number each, and the selected entry.

#include <string>
#include <vector>

namespace ZEL {

struct NListEntry {
    std::string text;
    long data = 0;
};

struct NChoiceList {
    std::vector<NListEntry> entries;
    int selected = -1;  // -1: nothing selected
};

// Adds a text with its number.
void AddListEntry(NChoiceList& list, std::string text, long data);
// Selects the first entry whose number equals the value, or the first entry when none does.
void SelectListEntry(NChoiceList& list, long value);
// The selected entry's number into `value`; nothing selected leaves it unchanged.
void GetSelectedListData(const NChoiceList& list, long& value);

}  // namespace ZEL
