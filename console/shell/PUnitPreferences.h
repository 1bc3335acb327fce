#pragma once
// The Units page's model: the seven unit groups the user picks a display unit for, the group selected in
// the Type list, and OK, which makes every changed choice the group's preferred unit. The unit table keeps
// the choice in memory only; nothing is stored.

#include "PUnitGroupChoice.h"

#include <vector>

namespace ZEL {

class NUnitTable;

class PUnitPreferences {
public:
    // Each group's chosen unit is its current preferred unit, or its first unit when that is none of them.
    explicit PUnitPreferences(const NUnitTable& table);

    const std::vector<PUnitGroupChoice>& GetGroups() const { return m_groups; }
    std::size_t GetSelectedGroup() const { return m_selected; }
    void SelectGroup(std::size_t index);
    // The unit at that index of the selected group becomes its choice.
    void SelectUnit(std::size_t index);

    // Sets the preferred unit of every group whose choice differs from it; true when any did.
    bool Apply(NUnitTable& table) const;

private:
    std::vector<PUnitGroupChoice> m_groups;
    std::size_t m_selected = 0;
};

}  // namespace ZEL
