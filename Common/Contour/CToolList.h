#pragma once
// The tool entries of one conversion, in the order the reader made them. The list owns them; contours point
// at them, so the list must outlive the contours.

#include "CToolEntry.h"

#include <memory>
#include <vector>

class CToolList {
public:
    // The added entry; a null one is not added.
    CToolEntry* Add(std::unique_ptr<CToolEntry> entry);
    // The first entry with the tool number, or null.
    CToolEntry* Find(int toolNumber) const;
    std::size_t Count() const { return m_entries.size(); }
    CToolEntry& operator[](std::size_t index) const { return *m_entries[index]; }

private:
    std::vector<std::unique_ptr<CToolEntry>> m_entries;
};
