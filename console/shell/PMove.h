#pragma once
// A drag that moved the items: undo and redo move them by the distance back and again.

#include "PDragCommand.h"

namespace ZEL {

class PMove final : public PDragCommand {
public:
    explicit PMove(NPanelDoc& document) : PDragCommand(document) {}

    bool Apply(const std::vector<int>& itemIds, NPoint distance) override;
    bool Undo(const std::vector<int>& itemIds, NPoint distance) override;
    bool Redo(const std::vector<int>& itemIds, NPoint distance) override;

private:
    void MoveAll(const std::vector<int>& itemIds, NPoint distance) const;
};

}  // namespace ZEL
