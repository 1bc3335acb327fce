#pragma once
// Deleting the selected items. Undo puts copies of them back, with their ids and settings, at the end of
// the panel's item list.

#include "NCWCommand.h"

#include <memory>
#include <vector>

namespace ZEL {

class NRemoveItemCommand final : public NCWCommand {
public:
    // Copies of the items, in selection order.
    NRemoveItemCommand(NPanelDoc& document, const std::vector<NWidget*>& items);
    ~NRemoveItemCommand() override;

protected:
    bool DoExecute() override;
    bool DoUnexecute() override;

private:
    std::vector<std::unique_ptr<NWidget>> m_copies;
};

}  // namespace ZEL
