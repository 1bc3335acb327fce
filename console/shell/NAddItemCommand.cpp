/*
 * Adds one item of the given type at the rectangle and keeps a clone of it, taken after the add,
 * as the record that undo and redo work from: undo removes the item by the clone's id, and redo
 * inserts a fresh clone.
 */
#include "NAddItemCommand.h"

#include "IPanelView.h"
#include "NPanelDoc.h"
#include "NWidget.h"

namespace ZEL {

NAddItemCommand::NAddItemCommand(NPanelDoc& document, int itemType, const NRect& rect)
    : NInteractCommand(document), m_itemType(itemType), m_rect(rect)
{
}

NAddItemCommand::~NAddItemCommand() = default;

bool NAddItemCommand::DoExecute()
{
    NWidget* item = Document().AddNewItem(m_itemType, m_rect);
    if (!item)
        return false;
    if (View())
        View()->SelectItem(*item);
    m_copy = item->Clone();
    return m_copy != nullptr;
}

bool NAddItemCommand::DoUnexecute()
{
    // Undo fails when no item with that id is on the panel.
    if (!FindItem(m_copy->GetId()))
        return false;
    Document().RemoveItem(m_copy->GetId());
    return true;
}

bool NAddItemCommand::DoReexecute()
{
    Document().InsertItemWithWindow(m_copy->Clone());
    return true;
}

}  // namespace ZEL
