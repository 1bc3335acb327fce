/*
 * Moves every listed item that the document still holds by the given distance. Apply, Undo and
 * Redo all perform the same move with the distance they are passed.
 */
#include "PMove.h"

#include "NPanelDoc.h"

namespace ZEL {

void PMove::MoveAll(const std::vector<int>& itemIds, NPoint distance) const
{
    for (int id : itemIds) {
        // An id that the document no longer holds is skipped without failing the command.
        if (NWidget* item = Document().FindItemById(id))
            item->MoveBy(distance, true);
    }
}

bool PMove::Apply(const std::vector<int>& itemIds, NPoint distance)
{
    MoveAll(itemIds, distance);
    return true;
}

bool PMove::Undo(const std::vector<int>& itemIds, NPoint distance)
{
    MoveAll(itemIds, distance);
    return true;
}

bool PMove::Redo(const std::vector<int>& itemIds, NPoint distance)
{
    MoveAll(itemIds, distance);
    return true;
}

}  // namespace ZEL
