#include "FrameModalState.h"

#include <wx/utils.h>
#include <wx/window.h>

namespace ZEL {

FrameModalState::FrameModalState(wxWindow& frame) : m_frame(frame) {}

FrameModalState::~FrameModalState()
{
    End();
}

// The windows already disabled (by a modal dialog, say) are left to whoever disabled them.
void FrameModalState::Begin()
{
    if (!m_disabler)
        m_disabler = std::make_unique<wxWindowDisabler>(&m_frame);
}

void FrameModalState::End()
{
    m_disabler.reset();
}

}  // namespace ZEL
