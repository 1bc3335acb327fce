/*
 * Defines the notify event type; each event takes its id from the notification's sending control.
 */
#include "ControlNotifyEvent.h"

namespace ZEL {

wxDEFINE_EVENT(EVT_CONTROL_NOTIFY, ControlNotifyEvent);

ControlNotifyEvent::ControlNotifyEvent(const NControlNotify& notify)
    : wxCommandEvent(EVT_CONTROL_NOTIFY, static_cast<int>(notify.idFrom)), m_notify(notify)
{
}

}  // namespace ZEL
