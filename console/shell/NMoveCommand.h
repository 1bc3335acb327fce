#pragma once
// A drag of the selection with the select tool. Its first run tracks the mouse from the grabbed item and
// keeps what the drag did (a move, or copies with Ctrl); undo and redo replay that without tracking.

#include "NInteractCommand.h"
#include "NPoint.h"
#include "PDragCommand.h"

#include <memory>
#include <vector>

namespace ZEL {

class NMoveCommand final : public NInteractCommand {
public:
    NMoveCommand(NPanelDoc& document, std::vector<int> itemIds, int grabbedId, NPoint start);
    ~NMoveCommand() override;

    // Null until the drag has been made.
    const PDragCommand* GetDrag() const { return m_drag.get(); }

protected:
    bool DoExecute() override;
    bool DoUnexecute() override;
    bool DoReexecute() override;

private:
    std::vector<int> m_itemIds;
    int m_grabbedId;
    NPoint m_start;
    NPoint m_distance;
    std::unique_ptr<PDragCommand> m_drag;
};

}  // namespace ZEL
