#pragma once
// An alignment, same size or even spacing of the selected items, as one step however many items it moved.
// Undo and redo swap every item's rectangle with the one stored for it.

#include "NInteractCommand.h"
#include "NRect.h"

#include <memory>
#include <utility>
#include <vector>

namespace ZEL {

class LayoutStrategy;

class NLayoutCommand final : public NInteractCommand {
public:
    // The items in selection order, the primary item first.
    NLayoutCommand(NPanelDoc& document, std::unique_ptr<LayoutStrategy> strategy, const std::vector<NWidget*>& items);
    ~NLayoutCommand() override;

protected:
    bool DoExecute() override;
    bool DoUnexecute() override;

private:
    // Owned until it has been applied.
    std::unique_ptr<LayoutStrategy> m_strategy;
    std::vector<std::pair<int, NRect>> m_rects;
};

}  // namespace ZEL
