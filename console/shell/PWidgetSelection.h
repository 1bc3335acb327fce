#pragma once
// The items selected on a panel view, in order. The first is the primary item, the reference of every
// alignment; each item shows whether it is selected and whether it is the primary one. The document owns
// the items: the selection only points at them and must drop them before they are deleted.

#include "NPoint.h"

#include <vector>

namespace ZEL {

class NWidget;

class PWidgetSelection {
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    bool Contains(const NWidget& item) const;
    NWidget* GetPrimary() const { return m_items.empty() ? nullptr : m_items.front(); }
    const std::vector<NWidget*>& GetItems() const { return m_items; }

    // Appends an absent item, selected, as primary when the list was empty.
    void Add(NWidget& item);
    // Deselects and removes a present item; the new first item becomes primary.
    void Remove(NWidget& item);
    // Deselects every item and empties the list.
    void Clear();
    // Empties the list without touching the items (they are going).
    void Forget() { m_items.clear(); }
    // Every other item deselected and removed; the item selected as primary, appended when absent.
    void SelectOnly(NWidget& item);
    // The item becomes first and primary; the old primary takes its place in the list.
    void MakePrimary(NWidget& item);

    // The last selected item whose hit test takes the point (logical units), or null.
    NWidget* ItemAt(NPoint point) const;
    // Lets the first selected item under the point show its tracker's cursor; false when none did.
    bool SetCursorFor(NPoint point) const;

private:
    std::vector<NWidget*> m_items;
};

}  // namespace ZEL
