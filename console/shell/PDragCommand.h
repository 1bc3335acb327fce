#pragma once
// What a drag of the selection did with its items: moved them (PMove) or left them and added copies
// (PCopy). The move command keeps it to take the drag back and do it again.

#include "NPoint.h"

#include <vector>

namespace ZEL {

class NPanelDoc;

class PDragCommand {
public:
    virtual ~PDragCommand() = default;

    // The drag as the user made it, over the items with these ids.
    virtual bool Apply(const std::vector<int>& itemIds, NPoint distance) = 0;
    // Taken back; the distance is the one to go back by.
    virtual bool Undo(const std::vector<int>& itemIds, NPoint distance) = 0;
    virtual bool Redo(const std::vector<int>& itemIds, NPoint distance) = 0;

protected:
    explicit PDragCommand(NPanelDoc& document) : m_document(document) {}
    NPanelDoc& Document() const { return m_document; }

private:
    NPanelDoc& m_document;
};

}  // namespace ZEL
