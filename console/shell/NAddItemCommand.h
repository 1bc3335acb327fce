#pragma once
// A new item placed with a design tool. Undo deletes it; redo puts a copy of it back with the same id.

#include "NInteractCommand.h"
#include "NRect.h"

#include <memory>

namespace ZEL {

class NAddItemCommand final : public NInteractCommand {
public:
    NAddItemCommand(NPanelDoc& document, int itemType, const NRect& rect);
    ~NAddItemCommand() override;

protected:
    bool DoExecute() override;
    bool DoUnexecute() override;
    bool DoReexecute() override;

private:
    int m_itemType;
    NRect m_rect;
    std::unique_ptr<NWidget> m_copy;
};

}  // namespace ZEL
