#pragma once
// A handle of the one selected item dragged. Undo and redo swap the item's rectangle with the other one.

#include "NInteractCommand.h"
#include "NPoint.h"
#include "NRect.h"

namespace ZEL {

class NResizeCommand final : public NInteractCommand {
public:
    NResizeCommand(NPanelDoc& document, int itemId, NPoint start);

protected:
    bool DoExecute() override;
    bool DoUnexecute() override;

private:
    int m_itemId;
    NPoint m_start;
    NRect m_otherRect;
};

}  // namespace ZEL
