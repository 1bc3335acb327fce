/*
 * Owns tool entries in a vector of unique pointers, so returned pointers stay valid as more
 * entries are added; lookups scan linearly.
 */
#include "CToolList.h"

CToolEntry* CToolList::Add(std::unique_ptr<CToolEntry> entry)
{
    if (!entry)
        return nullptr;
    m_entries.push_back(std::move(entry));
    return m_entries.back().get();
}

CToolEntry* CToolList::Find(int toolNumber) const
{
    for (const auto& entry : m_entries) {
        if (entry->toolNumber == toolNumber)
            return entry.get();
    }
    return nullptr;
}
