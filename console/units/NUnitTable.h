#pragma once
// The units the console knows: unit groups with their base unit (in which the status cache keeps values)
// and preferred unit (in which the user wants to see them), the units of each group and the direct
// conversions between them. Conversions found by a search are remembered in the group, so repeated
// look-ups are direct. One global table serves the console; tests may build their own.

#include "PUnitConversion.h"

#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace ZEL {

class NUnitTable {
public:
    static constexpr int kNoUnit = 0x7F01;              // also the answer for an unknown group
    static constexpr int kPreferredUnitOfOther = 0x7F02;
    static constexpr int kBaseUnitOfOther = 0x7F03;

    struct GroupRow {
        int group;
        const char* heading;   // empty for a group the Options sheet does not list
        int baseUnit;
        int preferredUnit;
    };
    struct UnitRow {
        int unit;
        int group;
        const char* name;      // empty for a unit the Options sheet does not offer
    };
    struct ConversionRow {
        int from;
        int to;
        double factor;         // to = factor * from, or factor / from when inverse
        bool inverse;
    };

    // The console's own table.
    NUnitTable();
    NUnitTable(std::span<const GroupRow> groups, std::span<const UnitRow> units,
               std::span<const ConversionRow> conversions);
    NUnitTable(const NUnitTable&) = delete;
    NUnitTable& operator=(const NUnitTable&) = delete;

    static NUnitTable& Instance();

    int UnitGroupOf(int unit) const;
    int GroupBaseUnit(int group) const;
    int GroupPreferredUnit(int group) const;
    void SetGroupPreferredUnit(int group, int unit);
    std::string GroupHeading(int group) const;
    std::string UnitName(int unit) const;
    // Conversions the group holds, the direct ones and those remembered from searches.
    std::size_t ConversionCount(int group) const;

    PUnitConversion Build(int from, int to, const PUnitConversion& middle) const;

private:
    struct Entry {
        int from;
        int to;
        PUnitConversion conversion;
    };
    struct Group {
        GroupRow row;
        std::vector<Entry> entries;
    };

    Group* FindGroup(int group) const;
    const UnitRow* FindUnit(int unit) const;
    PUnitConversion WithinGroup(int from, int to) const;
    PUnitConversion Search(Group& group, int from, int to, std::vector<bool>& used, std::size_t room) const;

    std::vector<UnitRow> m_units;
    // Searches append to the groups' lists; the lock makes the table usable from any thread.
    mutable std::recursive_mutex m_lock;
    mutable std::vector<Group> m_groups;
};

int UnitGroupOf(int unit);
int GroupBaseUnit(int group);
int GroupPreferredUnit(int group);
void SetGroupPreferredUnit(int group, int unit);

}  // namespace ZEL
