/*
 * Builds the Units page's model from a fixed list of seven unit groups and marks in each group the
 * unit the unit table prefers now. SelectGroup and SelectUnit then move the choices, ignoring
 * indexes out of range. Apply writes back only the groups whose choice differs from the table's
 * preferred unit.
 */
#include "PUnitPreferences.h"

#include "NUnitTable.h"

namespace ZEL {

namespace {

// Each group is its name, its group code and its units as name and unit code, in the page's order.
// A unit code may appear in more than one group, because each group is matched on its own.
std::vector<PUnitGroupChoice> OfferedGroups()
{
    return {
        {"Dimension", 3, {{"Inches", 0}, {"Millimetres", 1}, {"Centimetres", 2}, {"Metres", 3}}},
        {"Angle", 4, {{"Degrees", 256}, {"Radians", 258}, {"Revolutions", 259}}},
        {"Linear Velocity",
         5,
         {{"Inches per second", 512},
          {"Millimetres per second", 513},
          {"Centimetres per second", 514},
          {"Metres per second", 515},
          {"Inches per minute", 640},
          {"Millimetres per minute", 641},
          {"Centimetres per minute", 642},
          {"Metres per minute", 643},
          {"Percentage of max velocity", 1280}}},
        {"Rotary Velocity",
         6,
         {{"Degrees per second", 768},
          {"Radians per second", 769},
          {"Degrees per minute", 896},
          {"Radians per minute", 897},
          {"Revolutions per minute", 898},
          {"Percentage of max velocity", 1280}}},
        {"Time", 7, {{"Milliseconds", 1025}, {"Seconds", 1024}, {"Minutes", 1026}}},
        {"Voltage", 9, {{"Volts", 1536}, {"Millivolts", 1537}}},
        {"Current", 10, {{"Amps", 1792}, {"Milliamps", 1793}}},
    };
}

}  // namespace

PUnitPreferences::PUnitPreferences(const NUnitTable& table) : m_groups(OfferedGroups())
{
    // When the preferred unit is not in the group's list, chosen keeps its default 0, which is the
    // group's first unit.
    for (PUnitGroupChoice& choice : m_groups) {
        const int preferred = table.GroupPreferredUnit(choice.group);
        for (std::size_t i = 0; i < choice.units.size(); ++i) {
            if (choice.units[i].second == preferred) {
                choice.chosen = i;
                break;
            }
        }
    }
}

void PUnitPreferences::SelectGroup(std::size_t index)
{
    if (index < m_groups.size())
        m_selected = index;
}

void PUnitPreferences::SelectUnit(std::size_t index)
{
    // Works on the group that SelectGroup last set, which is the first group until then.
    PUnitGroupChoice& choice = m_groups[m_selected];
    if (index < choice.units.size())
        choice.chosen = index;
}

bool PUnitPreferences::Apply(NUnitTable& table) const
{
    bool changed = false;
    for (const PUnitGroupChoice& choice : m_groups) {
        if (choice.ChosenUnit() != table.GroupPreferredUnit(choice.group)) {
            table.SetGroupPreferredUnit(choice.group, choice.ChosenUnit());
            changed = true;
        }
    }
    return changed;
}

}  // namespace ZEL
