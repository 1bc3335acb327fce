/*
 * Copies items by a drag distance, recording each source id with its copy's new id, so undo
 * removes the copies by id and redo rebuilds them under the same ids.
 */
#include "PCopy.h"

#include "NPanelDoc.h"

namespace ZEL {

bool PCopy::Apply(const std::vector<int>& itemIds, NPoint distance)
{
    // Each apply starts a fresh record.
    m_copies.clear();
    for (int id : itemIds) {
        const NWidget* source = Document().FindItemById(id);
        if (!source)
            continue;
        auto copy = source->CloneWithNewId();
        copy->MoveBy(distance, false);
        m_copies.emplace_back(id, copy->GetId());
        Document().InsertItemWithWindow(std::move(copy));
    }
    return true;
}

bool PCopy::Undo(const std::vector<int>&, NPoint)
{
    for (const auto& [source, copy] : m_copies)
        Document().RemoveItem(copy);
    return true;
}

bool PCopy::Redo(const std::vector<int>&, NPoint distance)
{
    for (const auto& [sourceId, copyId] : m_copies) {
        const NWidget* source = Document().FindItemById(sourceId);
        if (!source)
            continue;
        // Clone keeps the source's id, so the recorded copy id replaces it; the copy starts from
        // the source's state at redo time.
        auto copy = source->Clone();
        copy->SetId(copyId);
        copy->MoveBy(distance, false);
        Document().InsertItemWithWindow(std::move(copy));
    }
    return true;
}

std::vector<int> PCopy::GetCopyIds() const
{
    std::vector<int> ids;
    for (const auto& [source, copy] : m_copies)
        ids.push_back(copy);
    return ids;
}

}  // namespace ZEL
