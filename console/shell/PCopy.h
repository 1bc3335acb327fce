#pragma once
// A drag with Ctrl: the items stay and copies with new ids are added at the distance. Undo removes the
// copies; redo makes them again from their sources with the same ids as before.

#include "PDragCommand.h"

#include <utility>
#include <vector>

namespace ZEL {

class PCopy final : public PDragCommand {
public:
    explicit PCopy(NPanelDoc& document) : PDragCommand(document) {}

    bool Apply(const std::vector<int>& itemIds, NPoint distance) override;
    bool Undo(const std::vector<int>& itemIds, NPoint distance) override;
    bool Redo(const std::vector<int>& itemIds, NPoint distance) override;

    // The ids of the copies made, in the order of their sources.
    std::vector<int> GetCopyIds() const;

private:
    // Each source's id with its copy's.
    std::vector<std::pair<int, int>> m_copies;
};

}  // namespace ZEL
