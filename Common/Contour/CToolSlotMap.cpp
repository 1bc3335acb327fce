/*
 * Scans entries in insertion order; the first match wins, else 0.
 */
#include "CToolSlotMap.h"

int CToolSlotMap::Lookup(int toolNumber) const
{
    for (const auto& [tool, slot] : m_slots) {
        if (tool == toolNumber)
            return slot;
    }
    return 0;
}
