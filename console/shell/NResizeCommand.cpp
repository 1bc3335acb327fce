/*
 * Resizes one item, found by id, through a handle drag; undo and redo swap its rectangle with the
 * stored one.
 */
#include "NResizeCommand.h"

#include "NWidget.h"

namespace ZEL {

NResizeCommand::NResizeCommand(NPanelDoc& document, int itemId, NPoint start)
    : NInteractCommand(document), m_itemId(itemId), m_start(start)
{
}

bool NResizeCommand::DoExecute()
{
    NWidget* item = FindItem(m_itemId);
    if (!item)
        return false;
    m_otherRect = item->GetRect();
    NRect resized;
    // No rectangle from the drag, or an unchanged one, counts as no change.
    if (!item->TrackResize(m_start, resized) || resized == m_otherRect)
        return false;
    item->SetRect(resized, true);
    MarkChanged();
    return true;
}

bool NResizeCommand::DoUnexecute()
{
    NWidget* item = FindItem(m_itemId);
    if (!item)
        return false;
    const NRect current = item->GetRect();
    item->SetRect(m_otherRect, true);
    // Stores the rectangle just left, so the next call swaps back to it.
    m_otherRect = current;
    MarkChanged();
    return true;
}

}  // namespace ZEL
