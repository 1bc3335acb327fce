#pragma once
// An item's type changed in the Edit Type dialog. Undo and redo swap the whole control: the item gets back a
// copy of the control it had, settings included, rather than a control of one kind filled from another.

#include "NEditItemCommand.h"

namespace ZEL {

class NEditTypeCommand final : public NEditItemCommand {
public:
    using NEditItemCommand::NEditItemCommand;

protected:
    bool RunEdit(NWidget& item) override;
    void TakeSettings(NWidget& item, const NWidget& kept) override;
};

}  // namespace ZEL
