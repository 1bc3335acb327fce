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

// Event-table entries for one id or a range of ids.
using ControlNotifyEventFunction = void (wxEvtHandler::*)(ControlNotifyEvent&);
#define EVT_CONTROL_NOTIFY_ID(id, func) \
    wx__DECLARE_EVT1(EVT_CONTROL_NOTIFY, id, wxEVENT_HANDLER_CAST(ZEL::ControlNotifyEventFunction, func))
#define EVT_CONTROL_NOTIFY_RANGE(id1, id2, func) \
    wx__DECLARE_EVT2(EVT_CONTROL_NOTIFY, id1, id2, wxEVENT_HANDLER_CAST(ZEL::ControlNotifyEventFunction, func))

}  // namespace ZEL
