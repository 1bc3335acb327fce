#pragma once
// What the end-to-end tests of panels on the simulated machine do and read as an operator would: find a
// panel's control windows, press them with the mouse, answer the numeric keypad, read what a display shows,
// and read the integers a message from the console carries.

#include "NCCPMessage.h"
#include "NDigitalMeter.h"
#include "SimMessage.h"
#include "MachineLoad.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/window.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ZEL::test {

// The children of a window of that class, in the order the items made them.
template <class Window>
std::vector<Window*> WindowsOf(wxWindow& parent)
{
    std::vector<Window*> found;
    for (wxWindow* child : parent.GetChildren())
        if (auto* window = dynamic_cast<Window*>(child))
            found.push_back(window);
    return found;
}

// A mouse event as the desktop gives it to the window, at a point of its own.
inline void SendMouse(wxWindow& window, wxEventType type, wxPoint point)
{
    wxMouseEvent event(type);
    event.SetPosition(point);
    event.SetEventObject(&window);
    event.SetLeftDown(type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION);
    window.ProcessWindowEvent(event);
}

inline wxPoint Centre(const wxWindow& window)
{
    return {window.GetClientSize().x / 2, window.GetClientSize().y / 2};
}

inline void Click(wxWindow& window)
{
    SendMouse(window, wxEVT_LEFT_DOWN, Centre(window));
    SendMouse(window, wxEVT_LEFT_UP, Centre(window));
}

// The modal keypad that is up, if any (its title may go on with the entry's range).
inline wxDialog* OpenKeyPad()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window);
            dialog && dialog->IsModal() && dialog->GetTitle().StartsWith("Enter A Number"))
            return dialog;
    return nullptr;
}

inline void PressKeyPadButton(wxDialog& pad, const wxString& caption)
{
    for (wxWindow* child : pad.GetChildren()) {
        if (auto* button = dynamic_cast<wxButton*>(child); button && button->GetLabel() == caption) {
            wxCommandEvent press(wxEVT_BUTTON, button->GetId());
            press.SetEventObject(button);
            button->ProcessWindowEvent(press);
            return;
        }
    }
    ADD_FAILURE() << "the keypad has no key " << caption;
}

// Runs the action on the keypad once it is up (it runs inside the click that opens it), looking again at each
// turn of the event loop until the deadline.
inline void WhenKeyPadUpBefore(std::function<void(wxDialog&)> act, std::chrono::steady_clock::time_point until)
{
    wxTheApp->CallAfter([act = std::move(act), until] {
        if (wxDialog* pad = OpenKeyPad())
            act(*pad);
        else if (std::chrono::steady_clock::now() < until)
            WhenKeyPadUpBefore(act, until);
    });
}

// The same within a generous deadline.
inline void WhenKeyPadUp(std::function<void(wxDialog&)> act)
{
    WhenKeyPadUpBefore(std::move(act), std::chrono::steady_clock::now() + platform::LoadScaled(std::chrono::seconds(20)));
}

// The integers a message carries, in order.
inline std::vector<int> Fields(const sim::SimMessage& message)
{
    NCCPMessage read(message.type);
    read.Allocate(message.body.size());
    read.Append(message.body.data(), message.body.size());
    std::vector<int> fields;
    while (read.Remaining() > 0)
        fields.push_back(read.GetInt());
    return fields;
}

// The number a display shows; nothing while it shows no number.
inline std::optional<double> Shown(const NDigitalMeter& display)
{
    const std::string& text = display.GetText();
    if (text.empty())
        return std::nullopt;
    return std::strtod(text.c_str(), nullptr);
}

// The seconds a time display shows as h:mm:ss.
inline std::optional<int> ShownSeconds(const NDigitalMeter& display)
{
    int hours = 0, minutes = 0, seconds = 0;
    if (std::sscanf(display.GetText().c_str(), "%d:%d:%d", &hours, &minutes, &seconds) != 3)
        return std::nullopt;
    return (hours * 60 + minutes) * 60 + seconds;
}

}  // namespace ZEL::test
