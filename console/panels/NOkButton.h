#pragma once
// OK of a dialog panel: pressed, it has the panel send the entered values.

#include "NMDIMediator.h"

namespace ZEL {

class NOkButton : public NMDIMediator {
public:
    static constexpr int kCommandId = 140;

    NOkButton(IItemHost* host, const NIniFile& store) : NMDIMediator(host, store) {}
    NOkButton(IItemHost* host, const NRect& rect, std::string caption)
        : NMDIMediator(host, rect, std::move(caption))
    {
    }

    std::unique_ptr<NWidget> Clone() const override { return std::make_unique<NOkButton>(*this); }
    int GetType() const override;

protected:
    int GetCommandId() const override { return kCommandId; }
};

}  // namespace ZEL
