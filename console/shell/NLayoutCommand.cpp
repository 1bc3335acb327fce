/*
 * Stores each item's id and rectangle on construction, applies the layout strategy once, and
 * undoes by swapping the stored and current rectangles.
 */
#include "NLayoutCommand.h"

#include "LayoutStrategy.h"
#include "NWidget.h"

namespace ZEL {

NLayoutCommand::NLayoutCommand(NPanelDoc& document, std::unique_ptr<LayoutStrategy> strategy,
                               const std::vector<NWidget*>& items)
    : NInteractCommand(document), m_strategy(std::move(strategy))
{
    // Items are kept by id, so an item deleted later is skipped instead of being touched.
    m_rects.reserve(items.size());
    for (const NWidget* item : items)
        m_rects.emplace_back(item->GetId(), item->GetRect());
}

NLayoutCommand::~NLayoutCommand() = default;

bool NLayoutCommand::DoExecute()
{
    if (!m_strategy)
        return false;
    std::vector<NWidget*> items;
    for (const auto& [id, rect] : m_rects) {
        if (NWidget* item = FindItem(id))
            items.push_back(item);
    }
    const bool laidOut = m_strategy->Apply(items);
    // The strategy is dropped after one use, so a second DoExecute returns false.
    m_strategy.reset();
    if (laidOut)
        MarkChanged();
    return laidOut;
}

bool NLayoutCommand::DoUnexecute()
{
    for (auto& [id, rect] : m_rects) {
        if (NWidget* item = FindItem(id)) {
            const NRect current = item->GetRect();
            item->SetRect(rect, true);
            // The swap lets this one routine serve as both undo and redo, through the default
            // DoReexecute.
            rect = current;
        }
    }
    MarkChanged();
    return true;
}

}  // namespace ZEL
