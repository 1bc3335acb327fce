/*
 * Holds, for each slot from 0 to kLastKind, the pair of builders the factories call. The slots are
 * filled first with the display kinds' builders, then AddCommandControlKinds writes the command
 * kinds'. The same filling runs at construction and in ResetForTests.
 */
#include "ControlKindTable.h"

#include "CommandControlKinds.h"
#include "NBitmapControl.h"
#include "NMessageControl.h"
#include "NMeterControl.h"
#include "NNumericControl.h"
#include "NProgressControl.h"

#include <utility>

namespace ZEL {

namespace {

// The builders of the display kinds; the command kinds add theirs after.
ControlKindTable::Builders BuiltInBuilders(int kind)
{
    // Kinds without a display builder, slot 0 included, get an empty pair here.
    switch (kind) {
    case NNumericControl::kKind: return {NNumericControl::Build, NNumericControl::Build};
    case NProgressControl::kKind: return {NProgressControl::BuildFromStore, NProgressControl::BuildNew};
    case NBitmapControl::kKind: return {NBitmapControl::Build, NBitmapControl::Build};
    case NMeterControl::kKind: return {NMeterControl::Build, NMeterControl::Build};
    case NMessageControl::kKind: return {NMessageControl::BuildFromStore, NMessageControl::BuildNew};
    default: return {};
    }
}

}  // namespace

// A function-local static, built on first use.
ControlKindTable& ControlKindTable::Instance()
{
    static ControlKindTable table;
    return table;
}

ControlKindTable::ControlKindTable()
{
    ResetForTests();
}

void ControlKindTable::Set(int kind, Builders builders)
{
    // A kind out of range is dropped silently instead of indexing past the array.
    if (kind >= NDynamicControl::kFirstKind && kind <= NDynamicControl::kLastKind)
        m_builders[kind] = std::move(builders);
}

const ControlKindTable::Builders& ControlKindTable::Get(int kind) const
{
    // at() throws std::out_of_range for a kind beyond the array; both factories check the range
    // before calling.
    return m_builders.at(kind);
}

void ControlKindTable::ResetForTests()
{
    // Every slot is rewritten, so any builder a test put in is discarded.
    for (int kind = 0; kind < static_cast<int>(m_builders.size()); ++kind)
        m_builders[kind] = BuiltInBuilders(kind);
    // Must follow the loop above, since that loop overwrites every slot.
    AddCommandControlKinds(*this);
}

}  // namespace ZEL
