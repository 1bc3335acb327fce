/*
 * Pressing Edit Type while the sheet runs applies the pages like OK; a failing page check is
 * returned and posts nothing.
 */
#include "NDynamicProperties.h"

namespace ZEL {

PageCheck NDynamicProperties::PressSheetButton(int buttonId)
{
    if (buttonId != kEditTypeButton || GetState() != State::Running)
        return std::nullopt;
    if (PageCheck failure = PressOk())
        return failure;
    if (m_postCommand)
        m_postCommand(kEditTypeCommand);
    return std::nullopt;
}

}  // namespace ZEL
