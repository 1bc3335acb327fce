/*
 * Gives the rotary knob its window from the panel's control window factory and moves that window
 * on request; the knob has no sheet, so EditProperties always reports no change.
 */
#include "NRotaryControl.h"

#include "IControlWindowFactory.h"
#include "IPanelHost.h"

namespace ZEL {

std::unique_ptr<NDynamicControl> NRotaryControl::Clone() const
{
    return std::make_unique<NRotaryControl>(*this);
}

void NRotaryControl::CreateKindWindow(const NRect& deviceRect)
{
    m_window = GetPanel()->GetControlWindowFactory().CreateRotaryWindow(*this, deviceRect);
}

void NRotaryControl::MoveWindow(const NRect& deviceRect)
{
    if (m_window)
        m_window->Move(deviceRect);
}

bool NRotaryControl::EditProperties(NControlProperties&, const std::function<bool()>&)
{
    return false;
}

}  // namespace ZEL
