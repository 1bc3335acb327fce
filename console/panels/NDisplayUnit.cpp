#include "NDisplayUnit.h"

#include <wx/settings.h>

namespace ZEL {

NDisplayUnit::NDisplayUnit(wxWindow* parent, wxWindowID id)
    : wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY)
{
    // A read-only edit control would look disabled; the number is the pad's main content.
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    SetCursor(*wxSTANDARD_CURSOR);
    // A click would give the native control the focus (and a caret and a selection): the press is taken here
    // and goes no further.
    for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_DCLICK,
                                   wxEVT_RIGHT_DOWN, wxEVT_RIGHT_DCLICK})
        Bind(type, &NDisplayUnit::OnMouseDown, this);
    Bind(wxEVT_SET_FOCUS, &NDisplayUnit::OnSetFocus, this);
}

void NDisplayUnit::OnMouseDown(wxMouseEvent&) {}

// The native control may still be given the focus when its window first shows: it hands it on to the next
// control at once, so that no caret stays and the keys reach the pad's buttons.
void NDisplayUnit::OnSetFocus(wxFocusEvent& event)
{
    event.Skip();
    CallAfter([this] {
        if (HasFocus())
            Navigate(wxNavigationKeyEvent::IsForward);
    });
}

}  // namespace ZEL
