#pragma once
// The property sheet of a controller-bound item: the item sheet with an "Edit Type..." button. The button
// applies the pages as OK does and then asks for the Edit Type dialog of the same item, which opens once the
// sheet has ended.

#include "NControlProperties.h"

#include <functional>

namespace ZEL {

class NDynamicProperties : public NControlProperties {
public:
    static constexpr int kEditTypeButton = 1073;
    static constexpr int kEditTypeCommand = 103;

    // postCommand queues a command to the panel view, handled after the sheet has ended.
    explicit NDynamicProperties(std::function<void(int)> postCommand)
        : NControlProperties("Edit Properties"), m_postCommand(std::move(postCommand))
    {
    }

    std::vector<SheetButton> GetSheetButtons() const override { return {{kEditTypeButton, "Edit Type..."}}; }
    PageCheck PressSheetButton(int buttonId) override;

private:
    std::function<void(int)> m_postCommand;
};

}  // namespace ZEL
