#pragma once
// A panel control's press on its way through the main window's routing: the event's id is the control
// window's id (501 to 528 for the job and panel commands), and a handler that takes it stops the control from
// sending its own command. Handlers bind to it by id, as to a menu command.

#include "NControlNotify.h"

#include <wx/event.h>

namespace ZEL {

class ControlNotifyEvent final : public wxCommandEvent {
public:
    explicit ControlNotifyEvent(const NControlNotify& notify);

    const NControlNotify& GetNotify() const { return m_notify; }
    wxEvent* Clone() const override { return new ControlNotifyEvent(*this); }

private:
    NControlNotify m_notify;
};

wxDECLARE_EVENT(EVT_CONTROL_NOTIFY, ControlNotifyEvent);

}  // namespace ZEL
