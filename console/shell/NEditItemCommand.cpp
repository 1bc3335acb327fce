/*
 * Finds its item by id on each run. DoExecute keeps a clone and then runs the edit. DoUnexecute
 * swaps the item's settings with the kept clone.
 */
#include "NEditItemCommand.h"

#include "NWidget.h"

namespace ZEL {

NEditItemCommand::NEditItemCommand(NPanelDoc& document, int itemId) : NInteractCommand(document), m_itemId(itemId) {}

NEditItemCommand::~NEditItemCommand() = default;

bool NEditItemCommand::DoExecute()
{
    NWidget* item = FindItem(m_itemId);
    if (!item)
        return false;
    m_kept = item->Clone();
    if (!RunEdit(*item))
        return false;
    MarkChanged();
    return true;
}

bool NEditItemCommand::DoUnexecute()
{
    NWidget* item = FindItem(m_itemId);
    if (!item || !m_kept)
        return false;
    // The live state is cloned before it is overwritten. For example, with A kept and B live, A
    // becomes live and B is kept for the next swap.
    std::unique_ptr<NWidget> current = item->Clone();
    TakeSettings(*item, *m_kept);
    m_kept = std::move(current);
    MarkChanged();
    return true;
}

void NEditItemCommand::EndUpdate()
{
    if (NWidget* item = FindItem(m_itemId))
        item->UpdatePlacement();
}

bool NEditItemCommand::RunEdit(NWidget& item)
{
    return item.EditProperties();
}

void NEditItemCommand::TakeSettings(NWidget& item, const NWidget& kept)
{
    item.AssignFrom(kept);
}

}  // namespace ZEL
