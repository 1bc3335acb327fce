#pragma once
// An item's settings edited in its property sheet. Undo and redo swap the item's settings with the copy
// kept from before the edit; a cancelled sheet leaves no step.

#include "NInteractCommand.h"

#include <memory>

namespace ZEL {

class NEditItemCommand : public NInteractCommand {
public:
    NEditItemCommand(NPanelDoc& document, int itemId);
    ~NEditItemCommand() override;

protected:
    bool DoExecute() override;
    bool DoUnexecute() override;
    void EndUpdate() override;

    // The user's edit; true when it changed the item.
    virtual bool RunEdit(NWidget& item);
    // The item takes the kept copy's settings.
    virtual void TakeSettings(NWidget& item, const NWidget& kept);

private:
    int m_itemId;
    std::unique_ptr<NWidget> m_kept;
};

}  // namespace ZEL
