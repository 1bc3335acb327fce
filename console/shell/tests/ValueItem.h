#pragma once
// A panel item for dialog-panel tests: it may hold an entered value, which it appends to a message as an
// integer, and remembers whether it was enabled.

#include "NCCPMessage.h"
#include "NIniFile.h"
#include "NWidget.h"
#include "WidgetType.h"

#include <memory>
#include <optional>

namespace ZEL::test {

class ValueItem final : public NWidget {
public:
    ValueItem(IItemHost* host, const NRect& rect, std::optional<int> entered)
        : NWidget(host, rect, {10, 10}), entered(entered)
    {
    }

    std::unique_ptr<NWidget> Clone() const override { return std::make_unique<ValueItem>(*this); }
    int GetType() const override { return kWidgetDynamic; }
    bool EditProperties() override { return false; }
    bool IsActive() const override { return entered.has_value(); }
    void ResetActive() override { entered.reset(); }
    void AppendValue(NCCPMessage& message) override
    {
        if (entered)
            message.PutInt(*entered);
    }
    void Enable(bool on) override { enabled = on; }
    void CreateItemWindow(const NRect&) override {}
    void MoveItemWindow(const NRect&) override {}

    std::optional<int> entered;
    bool enabled = true;
};

}  // namespace ZEL::test
