/*
 * Performs a select-tool drag. The first run tracks the mouse from the bounds of the whole
 * selection, then hands the item ids and the distance to a PMove or a PCopy. Undo and redo go to
 * that same object, with no tracking.
 */
#include "NMoveCommand.h"

#include "IPanelView.h"
#include "NWidget.h"
#include "PCopy.h"
#include "PMove.h"

namespace ZEL {

NMoveCommand::NMoveCommand(NPanelDoc& document, std::vector<int> itemIds, int grabbedId, NPoint start)
    : NInteractCommand(document), m_itemIds(std::move(itemIds)), m_grabbedId(grabbedId), m_start(start)
{
}

NMoveCommand::~NMoveCommand() = default;

// A grabbed item that is gone, or a drag that moved nothing, leaves no step: there is nothing to take back.
bool NMoveCommand::DoExecute()
{
    NWidget* grabbed = FindItem(m_grabbedId);
    if (!grabbed)
        return false;
    // The group starts from the grabbed item and grows to bound every selected item still present,
    // so tracking covers the whole selection.
    NRect group = grabbed->GetRect();
    if (m_itemIds.size() > 1) {
        for (int id : m_itemIds) {
            if (const NWidget* item = FindItem(id); item && item != grabbed)
                item->AddToBounds(group, true);
        }
    }
    bool copy = false;
    // TrackMove fills m_distance and sets copy; a false return means no drag object is made, so
    // undo and redo do nothing.
    if (!grabbed->TrackMove(m_start, group, m_distance, copy))
        return false;
    if (copy)
        m_drag = std::make_unique<PCopy>(Document());
    else
        m_drag = std::make_unique<PMove>(Document());
    const bool applied = m_drag->Apply(m_itemIds, m_distance);
    MarkChanged();
    // After copies are made, the selection is cleared when a view exists.
    if (copy && View())
        View()->ClearSelection(false);
    return applied;
}

bool NMoveCommand::DoUnexecute()
{
    if (!m_drag)
        return false;
    // Undo gets the distance negated: (30, -10) becomes (-30, 10).
    const bool undone = m_drag->Undo(m_itemIds, {-m_distance.x, -m_distance.y});
    MarkChanged();
    return undone;
}

bool NMoveCommand::DoReexecute()
{
    if (!m_drag)
        return false;
    const bool redone = m_drag->Redo(m_itemIds, m_distance);
    MarkChanged();
    return redone;
}

}  // namespace ZEL
