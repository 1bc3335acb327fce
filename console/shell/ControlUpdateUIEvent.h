#pragma once
// Whether a panel control's command window is enabled, asked of the main window's routing: a handler bound
// to the window's id answers with Enable; without an answer the control's secondary value decides.

#include "NControlCmdUI.h"

#include <wx/event.h>

#include <optional>

namespace ZEL {

class ControlUpdateUIEvent final : public wxCommandEvent {
public:
    explicit ControlUpdateUIEvent(const NControlCmdUI& update);

    const NControlCmdUI& GetUpdate() const { return *m_update; }
    void Enable(bool enable) { m_answer = enable; }
    std::optional<bool> GetAnswer() const { return m_answer; }
    wxEvent* Clone() const override { return new ControlUpdateUIEvent(*this); }

private:
    const NControlCmdUI* m_update;
    std::optional<bool> m_answer;
};

wxDECLARE_EVENT(EVT_CONTROL_UPDATE_UI, ControlUpdateUIEvent);

// Event-table entries for one id or a range of ids.
using ControlUpdateUIEventFunction = void (wxEvtHandler::*)(ControlUpdateUIEvent&);
#define EVT_CONTROL_UPDATE_UI_ID(id, func) \
    wx__DECLARE_EVT1(EVT_CONTROL_UPDATE_UI, id, wxEVENT_HANDLER_CAST(ZEL::ControlUpdateUIEventFunction, func))
#define EVT_CONTROL_UPDATE_UI_RANGE(id1, id2, func) \
    wx__DECLARE_EVT2(EVT_CONTROL_UPDATE_UI, id1, id2, wxEVENT_HANDLER_CAST(ZEL::ControlUpdateUIEventFunction, func))

}  // namespace ZEL
