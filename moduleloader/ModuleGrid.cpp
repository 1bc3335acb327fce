/*
 * Restores the grid's three fixed rows with no marking, and finds a row by its exact column-0
 * text.
 */
#include "ModuleGrid.h"

void ModuleGrid::Reset() {
    m_rows = {Row{"", "Machine Tool", "Local Disk"}, Row{"FAMILY CODE", kMissing, kMissing},
              Row{"FIRMWARE", kMissing, kMissing}};
    m_familyMarked = false;
    m_currentRow = kFamilyRow;
}

std::optional<std::size_t> ModuleGrid::FindRow(const std::string& text) const {
    // Row 0, the titles, is skipped.
    for (std::size_t row = kFamilyRow; row < m_rows.size(); ++row)
        if (m_rows[row][0] == text) return row;
    return std::nullopt;
}
