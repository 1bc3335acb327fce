/*
 * Holds the console's unit groups, units and direct conversions, and builds a conversion between
 * two units. The constructor files each conversion row under the group of its source unit. Build
 * resolves placeholder units, then converts within one group, or chains the source to its group's
 * base unit, the caller's middle step and the target group's base unit to the target. Within a
 * group a depth-first search finds a path, remembers at most two composed answers per search and
 * throws NUnitException when none exists. The free functions at the end forward to one shared
 * instance.
 */
#include "NUnitTable.h"

#include "NUnitException.h"

#include <algorithm>

namespace ZEL {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

constexpr NUnitTable::GroupRow kGroups[] = {
    {3, "Dimension", 3, 1},
    {4, "Angle", 256, 256},
    {5, "Linear Velocity", 515, 641},
    {6, "Rotary Velocity", 768, 898},
    {7, "Time", 1024, 1025},
    {8, "", 1280, 1280},
    {9, "Voltage", 1536, 1536},
    {10, "Current", 1792, 1792},
};

constexpr NUnitTable::UnitRow kUnits[] = {
    {0, 3, "Inches"},
    {1, 3, "Millimetres"},
    {2, 3, "Centimetres"},
    {3, 3, "Metres"},
    {256, 4, "Degrees"},
    {257, 4, ""},
    {258, 4, "Radians"},
    {259, 4, "Revolutions"},
    {512, 5, "Inches per second"},
    {513, 5, "Millimetres per second"},
    {514, 5, "Centimetres per second"},
    {515, 5, "Metres per second"},
    {640, 5, "Inches per minute"},
    {641, 5, "Millimetres per minute"},
    {642, 5, "Centimetres per minute"},
    {643, 5, "Metres per minute"},
    {768, 6, "Degrees per second"},
    {769, 6, "Radians per second"},
    {896, 6, "Degrees per minute"},
    {897, 6, "Radians per minute"},
    {898, 6, "Revolutions per minute"},
    {1024, 7, "Seconds"},
    {1025, 7, "Milliseconds"},
    {1026, 7, "Minutes"},
    {1027, 7, ""},
    {1280, 8, "Percentage of max velocity"},
    {1281, 8, ""},
    {1282, 8, ""},
    {1536, 9, "Volts"},
    {1537, 9, "Millivolts"},
    {1792, 10, "Amps"},
    {1793, 10, "Milliamps"},
};

// In this order: the search tries entries in list order, so the order decides which path is found.
constexpr NUnitTable::ConversionRow kConversions[] = {
    {0, 1, 25.4, false},
    {2, 1, 10, false},
    {3, 2, 100, false},
    {256, 257, 1, false},
    {258, 256, kDegreesPerRadian, false},
    {259, 256, 360, false},
    {512, 513, 25.4, false},
    {514, 513, 10, false},
    {515, 514, 100, false},
    {640, 641, 25.4, false},
    {642, 641, 10, false},
    {643, 642, 100, false},
    {512, 640, 60, false},
    {769, 768, kDegreesPerRadian, false},
    {897, 896, kDegreesPerRadian, false},
    {898, 896, 360, false},
    {768, 896, 60, false},
    {1024, 1025, 1000, false},
    {1026, 1024, 60, false},
    {1027, 1026, 60, false},
    {1281, 1280, 100, false},
    {1280, 1282, 100, true},
    {1536, 1537, 1000, false},
    {1792, 1793, 1000, false},
};

// Turns a table row into a conversion: its factor and inverse flag go through, with zero for the
// other two arguments.
PUnitConversion RowConversion(const NUnitTable::ConversionRow& row)
{
    PUnitConversion conversion;
    conversion.Set(0.0, row.factor, 0.0, row.inverse);
    return conversion;
}

}  // namespace

NUnitTable::NUnitTable() : NUnitTable(kGroups, kUnits, kConversions) {}

NUnitTable::NUnitTable(std::span<const GroupRow> groups, std::span<const UnitRow> units,
                       std::span<const ConversionRow> conversions)
    : m_units(units.begin(), units.end())
{
    // Every group starts with no entries; a conversion whose source unit is unknown, or whose
    // group has no row, is dropped.
    for (const GroupRow& row : groups)
        m_groups.push_back(Group{row, {}});
    for (const ConversionRow& row : conversions) {
        if (Group* group = FindGroup(UnitGroupOf(row.from)))
            group->entries.push_back(Entry{row.from, row.to, RowConversion(row)});
    }
}

NUnitTable& NUnitTable::Instance()
{
    // Built on first use; C++ makes this static's initialisation thread-safe.
    static NUnitTable table;
    return table;
}

// Returns a writable pointer from a const method because m_groups is mutable, which lets const
// look-ups remember searched conversions.
NUnitTable::Group* NUnitTable::FindGroup(int group) const
{
    auto it = std::find_if(m_groups.begin(), m_groups.end(), [group](const Group& g) { return g.row.group == group; });
    return it == m_groups.end() ? nullptr : &*it;
}

const NUnitTable::UnitRow* NUnitTable::FindUnit(int unit) const
{
    auto it = std::find_if(m_units.begin(), m_units.end(), [unit](const UnitRow& u) { return u.unit == unit; });
    return it == m_units.end() ? nullptr : &*it;
}

// Gives 0 for an unknown unit; no group in the console's table is numbered 0.
int NUnitTable::UnitGroupOf(int unit) const
{
    const UnitRow* row = FindUnit(unit);
    return row ? row->group : 0;
}

int NUnitTable::GroupBaseUnit(int group) const
{
    std::lock_guard lock(m_lock);
    const Group* g = FindGroup(group);
    return g ? g->row.baseUnit : kNoUnit;
}

int NUnitTable::GroupPreferredUnit(int group) const
{
    std::lock_guard lock(m_lock);
    const Group* g = FindGroup(group);
    return g ? g->row.preferredUnit : kNoUnit;
}

void NUnitTable::SetGroupPreferredUnit(int group, int unit)
{
    std::lock_guard lock(m_lock);
    if (Group* g = FindGroup(group))
        g->row.preferredUnit = unit;
}

std::string NUnitTable::GroupHeading(int group) const
{
    const Group* g = FindGroup(group);
    return g ? g->row.heading : "";
}

std::string NUnitTable::UnitName(int unit) const
{
    const UnitRow* row = FindUnit(unit);
    return row ? row->name : "";
}

std::size_t NUnitTable::ConversionCount(int group) const
{
    std::lock_guard lock(m_lock);
    const Group* g = FindGroup(group);
    return g ? g->entries.size() : 0;
}

PUnitConversion NUnitTable::Build(int from, int to, const PUnitConversion& middle) const
{
    // The mutex is recursive because GroupBaseUnit and GroupPreferredUnit, called below, take the
    // same lock again.
    std::lock_guard lock(m_lock);
    // Placeholders are resolved from the other side: from first, using to's group, then to, using
    // the already resolved from.
    if (from == kBaseUnitOfOther)
        from = GroupBaseUnit(UnitGroupOf(to));
    else if (from == kPreferredUnitOfOther)
        from = GroupPreferredUnit(UnitGroupOf(to));
    if (to == kBaseUnitOfOther)
        to = GroupBaseUnit(UnitGroupOf(from));
    else if (to == kPreferredUnitOfOther)
        to = GroupPreferredUnit(UnitGroupOf(from));

    const int fromGroup = UnitGroupOf(from);
    const int toGroup = UnitGroupOf(to);
    // Within one group the middle conversion is not used.
    if (fromGroup == toGroup)
        return WithinGroup(from, to);
    // For example, Millimetres (1) to a unit of another group starts with Millimetres to Metres,
    // the Dimension group's base unit 3, then middle, then that group's base to the target.
    PUnitConversion result = WithinGroup(from, GroupBaseUnit(fromGroup));
    result.Compose(middle);
    result.Compose(WithinGroup(GroupBaseUnit(toGroup), to));
    return result;
}

PUnitConversion NUnitTable::WithinGroup(int from, int to) const
{
    Group* group = FindGroup(UnitGroupOf(from));
    // Equal units, a unit whose group has no row, or units of different groups give a
    // default-constructed conversion.
    if (from == to || !group || UnitGroupOf(to) != group->row.group)
        return PUnitConversion();
    // Room for two remembered answers per search, and no more, so the list stays small.
    const std::size_t room = group->entries.size() + 2;
    // One flag per entry present now marks the entries on the current chain, so no chain walks an
    // entry twice and the depth stays bounded.
    std::vector<bool> used(group->entries.size(), false);
    return Search(*group, from, to, used, room);
}

PUnitConversion NUnitTable::Search(Group& group, int from, int to, std::vector<bool>& used, std::size_t room) const
{
    const std::size_t count = used.size();   // entries remembered during this search are not walked
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& entry = group.entries[i];
        if (used[i])
            continue;
        // First pass: a single entry joining the two units in either direction, inverted when it
        // runs the other way.
        if (entry.from == from && entry.to == to)
            return entry.conversion;
        if (entry.from == to && entry.to == from)
            return PUnitConversion::Inverse(entry.conversion);
    }
    // Second pass: each unused entry touching from becomes a first step, and the rest is searched
    // from its other end.
    for (std::size_t i = 0; i < count; ++i) {
        if (used[i] || (group.entries[i].from != from && group.entries[i].to != from))
            continue;
        const bool forwards = group.entries[i].from == from;
        const int next = forwards ? group.entries[i].to : group.entries[i].from;
        const PUnitConversion step =
            forwards ? group.entries[i].conversion : PUnitConversion::Inverse(group.entries[i].conversion);
        used[i] = true;
        try {
            // Trace, Inches (0) to Metres (3): entry 0→1 leads to 1, entry 2→1 run backwards to 2,
            // and 3→2 matches inverted; returning, 1→3 and then 0→3 are remembered, filling the
            // room of two.
            PUnitConversion answer = PUnitConversion::ComposeConversions(step, Search(group, next, to, used, room));
            used[i] = false;
            // Stored for this level's pair only while the room fixed at the start of the search
            // allows.
            if (group.entries.size() < room)
                group.entries.push_back(Entry{from, to, answer});
            return answer;
        } catch (const NUnitException&) {
            // A dead end: the entry is freed and the next candidate is tried.
            used[i] = false;
        }
    }
    // Nothing leads on from from; a calling level catches this, and from the top level it leaves
    // Build.
    throw NUnitException();
}

int UnitGroupOf(int unit)
{
    return NUnitTable::Instance().UnitGroupOf(unit);
}

int GroupBaseUnit(int group)
{
    return NUnitTable::Instance().GroupBaseUnit(group);
}

int GroupPreferredUnit(int group)
{
    return NUnitTable::Instance().GroupPreferredUnit(group);
}

void SetGroupPreferredUnit(int group, int unit)
{
    NUnitTable::Instance().SetGroupPreferredUnit(group, unit);
}

}  // namespace ZEL
