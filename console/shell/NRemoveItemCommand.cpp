/*
 * Removes items from the panel document, working from clones taken when the command is made; undo
 * inserts clones of those clones.
 */
#include "NRemoveItemCommand.h"

#include "NPanelDoc.h"
#include "NWidget.h"

namespace ZEL {

NRemoveItemCommand::NRemoveItemCommand(NPanelDoc& document, const std::vector<NWidget*>& items)
    : NCWCommand(document)
{
    m_copies.reserve(items.size());
    for (const NWidget* item : items)
        m_copies.push_back(item->Clone());
}

NRemoveItemCommand::~NRemoveItemCommand() = default;

bool NRemoveItemCommand::DoExecute()
{
    for (const auto& copy : m_copies) {
        if (FindItem(copy->GetId()))
            Document().RemoveItem(copy->GetId());
    }
    return true;
}

bool NRemoveItemCommand::DoUnexecute()
{
    // Clones again so m_copies keeps its copies for the next undo after a redo.
    for (const auto& copy : m_copies)
        Document().InsertItemWithWindow(copy->Clone());
    return true;
}

}  // namespace ZEL
