/*
 * Fills, selects in and reads drop-down lists, working by entry number rather than by position.
 */
#include "NChoiceList.h"

#include <utility>

namespace ZEL {

void AddListEntry(NChoiceList& list, std::string text, long data)
{
    list.entries.push_back({std::move(text), data});
}

void SelectListEntry(NChoiceList& list, long value)
{
    // Only the first match counts, so duplicate numbers can never select a later entry.
    for (std::size_t i = 0; i < list.entries.size(); ++i) {
        if (list.entries[i].data == value) {
            list.selected = static_cast<int>(i);
            return;
        }
    }
    // No match selects entry 0, or -1 for an empty list.
    list.selected = list.entries.empty() ? -1 : 0;
}

void GetSelectedListData(const NChoiceList& list, long& value)
{
    // The range check lets -1 or a stale index leave the caller's value untouched.
    if (list.selected >= 0 && static_cast<std::size_t>(list.selected) < list.entries.size())
        value = list.entries[static_cast<std::size_t>(list.selected)].data;
}

}  // namespace ZEL
