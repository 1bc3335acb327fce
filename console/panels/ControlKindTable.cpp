#include "ControlKindTable.h"

#include "CommandControlKinds.h"
#include "NPendingControl.h"

#include <utility>

namespace ZEL {

namespace {

std::unique_ptr<NDynamicControl> BuildPending(int kind, const NRect&)
{
    return std::make_unique<NPendingControl>(kind);
}

}  // namespace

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
    if (kind >= NDynamicControl::kFirstKind && kind <= NDynamicControl::kLastKind)
        m_builders[kind] = std::move(builders);
}

const ControlKindTable::Builders& ControlKindTable::Get(int kind) const
{
    return m_builders.at(kind);
}

void ControlKindTable::ResetForTests()
{
    m_builders.fill(Builders{BuildPending, BuildPending});
    AddCommandControlKinds(*this);
}

}  // namespace ZEL
