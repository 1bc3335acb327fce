/*
 * Defines the update event type; each event carries the id of, and a pointer to, the caller's
 * command UI.
 */
#include "ControlUpdateUIEvent.h"

namespace ZEL {

wxDEFINE_EVENT(EVT_CONTROL_UPDATE_UI, ControlUpdateUIEvent);

ControlUpdateUIEvent::ControlUpdateUIEvent(const NControlCmdUI& update)
    : wxCommandEvent(EVT_CONTROL_UPDATE_UI, static_cast<int>(update.GetId())), m_update(&update)
{
}

}  // namespace ZEL
