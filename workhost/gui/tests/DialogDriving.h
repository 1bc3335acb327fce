#pragma once
// Driving WorkHost's dialogs in GUI tests as a user would: clicks on enabled controls only, and modal dialogs
// acted on from inside their own loop.

#include "MachineLoad.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <chrono>
#include <functional>

namespace dialogtest {

// A click on the control `id` of `parent`: a check box toggles, a radio button comes on, a button is pressed.
// A disabled or missing control cannot be clicked: that fails the test.
inline bool Click(wxWindow& parent, int id)
{
    wxWindow* control = parent.FindWindow(id);
    if (!control || !control->IsEnabled() || !control->IsShown()) {
        ADD_FAILURE() << "control " << id << (control ? " is disabled or hidden" : " is missing");
        return false;
    }
    wxEventType type = wxEVT_BUTTON;
    int value = 0;
    if (auto* check = dynamic_cast<wxCheckBox*>(control)) {
        check->SetValue(!check->GetValue());
        type = wxEVT_CHECKBOX;
        value = check->GetValue();
    } else if (auto* radio = dynamic_cast<wxRadioButton*>(control)) {
        radio->SetValue(true);
        type = wxEVT_RADIOBUTTON;
        value = 1;
    }
    wxCommandEvent event(type, id);
    event.SetEventObject(control);
    event.SetInt(value);
    control->GetEventHandler()->ProcessEvent(event);
    return true;
}

inline bool Checked(wxWindow& parent, int id)
{
    wxWindow* control = parent.FindWindow(id);
    if (auto* check = dynamic_cast<wxCheckBox*>(control))
        return check->GetValue();
    if (auto* radio = dynamic_cast<wxRadioButton*>(control))
        return radio->GetValue();
    ADD_FAILURE() << "control " << id << " is no check box or radio button";
    return false;
}

inline bool Enabled(wxWindow& parent, int id)
{
    wxWindow* control = parent.FindWindow(id);
    return control && control->IsEnabled();
}

template <typename Dialog>
Dialog* OpenModal()
{
    for (wxWindowList::compatibility_iterator node = wxTopLevelWindows.GetFirst(); node; node = node->GetNext()) {
        auto* dialog = dynamic_cast<Dialog*>(node->GetData());
        if (dialog && dialog->IsModal())
            return dialog;
    }
    return nullptr;
}

// Runs `open`, which shows a modal `Dialog`; `act` runs inside the dialog's loop every 10 ms until it returns
// true. A dialog still open after a generous limit is cancelled, so that a failing test cannot hang. Each call
// has a timer of its own, so that a dialog opened from within `act` can be driven the same way.
template <typename Dialog>
void DriveModal(const std::function<void()>& open, const std::function<bool(Dialog&)>& act)
{
    using namespace std::chrono;
    wxTimer timer;
    const auto deadline = steady_clock::now() + platform::LoadScaled(seconds(30));
    bool done = false;
    bool acting = false;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        Dialog* dialog = OpenModal<Dialog>();
        if (done || acting || !dialog)
            return;
        if (steady_clock::now() > deadline) {
            ADD_FAILURE() << "the dialog was still open";
            done = true;
            dialog->EndModal(wxID_CANCEL);
            return;
        }
        acting = true;
        done = act(*dialog);
        acting = false;
    });
    timer.Start(10);
    open();
    timer.Stop();
    EXPECT_TRUE(done) << "the dialog closed before the test was done with it";
}

}  // namespace dialogtest
