/*
 * Moves a set of items by a fixed offset, looking each up by id; undo moves them back by the
 * negated offset.
 */
#include "NStepCommand.h"

#include "NWidget.h"

namespace ZEL {

NStepCommand::NStepCommand(NPanelDoc& document, std::vector<int> itemIds, int dx, int dy)
    : NInteractCommand(document), m_itemIds(std::move(itemIds)), m_dx(dx), m_dy(dy)
{
}

bool NStepCommand::MoveAll(int dx, int dy)
{
    bool moved = false;
    for (int id : m_itemIds) {
        if (NWidget* item = FindItem(id)) {
            item->MoveBy({dx, dy}, true);
            moved = true;
        }
    }
    if (moved)
        MarkChanged();
    return moved;
}

// A nudge of nothing leaves no step.
bool NStepCommand::DoExecute()
{
    return MoveAll(m_dx, m_dy);
}

bool NStepCommand::DoUnexecute()
{
    // Items that are gone are skipped, yet undo still succeeds: a step of 4,0 undone moves the
    // present items by -4,0.
    MoveAll(-m_dx, -m_dy);
    return true;
}

bool NStepCommand::DoReexecute()
{
    MoveAll(m_dx, m_dy);
    return true;
}

}  // namespace ZEL
