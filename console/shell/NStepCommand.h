#pragma once
// The selected items nudged with the arrow keys. Items that are gone are skipped.

#include "NInteractCommand.h"

#include <vector>

namespace ZEL {

class NStepCommand final : public NInteractCommand {
public:
    NStepCommand(NPanelDoc& document, std::vector<int> itemIds, int dx, int dy);

protected:
    bool DoExecute() override;
    bool DoUnexecute() override;
    bool DoReexecute() override;

private:
    // True when at least one item was there to move.
    bool MoveAll(int dx, int dy);

    std::vector<int> m_itemIds;
    int m_dx;
    int m_dy;
};

}  // namespace ZEL
