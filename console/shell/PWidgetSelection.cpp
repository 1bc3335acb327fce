/*
 * Keeps the selection as a vector of pointers whose first entry is primary. It tells each NWidget
 * through Select whenever its state changes; the second argument marks the primary item.
 */
#include "PWidgetSelection.h"

#include "NWidget.h"

#include <algorithm>

namespace ZEL {

bool PWidgetSelection::Contains(const NWidget& item) const
{
    return std::find(m_items.begin(), m_items.end(), &item) != m_items.end();
}

void PWidgetSelection::Add(NWidget& item)
{
    if (Contains(item))
        return;
    // The second argument is true only for an item added to an empty list.
    item.Select(true, m_items.empty());
    m_items.push_back(&item);
}

void PWidgetSelection::Remove(NWidget& item)
{
    const auto found = std::find(m_items.begin(), m_items.end(), &item);
    if (found == m_items.end())
        return;
    item.Select(false, false);
    m_items.erase(found);
    // After the primary item is removed, the next item in order becomes primary.
    if (!m_items.empty())
        m_items.front()->Select(true, true);
}

void PWidgetSelection::Clear()
{
    for (NWidget* item : m_items)
        item->Select(false, false);
    m_items.clear();
}

void PWidgetSelection::SelectOnly(NWidget& item)
{
    for (NWidget* other : m_items)
        if (other != &item)
            other->Select(false, false);
    m_items.assign(1, &item);
    item.Select(true, true);
}

void PWidgetSelection::MakePrimary(NWidget& item)
{
    if (!m_items.empty() && m_items.front() == &item)
        return;
    // Trace for an absent C with [A, B]: Add makes [A, B, C] with C not primary, Select marks C
    // primary, A is unmarked, and the swap gives [C, B, A].
    Add(item);
    item.Select(true, true);
    if (m_items.size() < 2)
        return;
    NWidget* oldPrimary = m_items.front();
    oldPrimary->Select(true, false);
    std::iter_swap(m_items.begin(), std::find(m_items.begin(), m_items.end(), &item));
}

NWidget* PWidgetSelection::ItemAt(NPoint point) const
{
    // Searching from the back lets the item added last win among overlapping items.
    const auto found =
        std::find_if(m_items.rbegin(), m_items.rend(), [point](const NWidget* item) { return item->HitTest(point); });
    return found == m_items.rend() ? nullptr : *found;
}

bool PWidgetSelection::SetCursorFor(NPoint point) const
{
    return std::any_of(m_items.begin(), m_items.end(),
                       [this, point](NWidget* item) { return item->SetTrackerCursor(point, Count()); });
}

}  // namespace ZEL
