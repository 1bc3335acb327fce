#pragma once
// Cancel of a dialog panel: pressed, it has the panel drop the entered values.

#include "NMDIMediator.h"

namespace ZEL {

class NCancelButton : public NMDIMediator {
public:
    static constexpr int kCommandId = 141;

    NCancelButton(IItemHost* host, const NIniFile& store) : NMDIMediator(host, store) {}
    NCancelButton(IItemHost* host, const NRect& rect, std::string caption)
        : NMDIMediator(host, rect, std::move(caption))
    {
    }

    std::unique_ptr<NWidget> Clone() const override { return std::make_unique<NCancelButton>(*this); }
    int GetType() const override;

protected:
    int GetCommandId() const override { return kCommandId; }
};

}  // namespace ZEL
