#pragma once
// What the end-to-end tests of panels on the simulated machine do and read as an operator would: find a
// panel's control windows, press them with the mouse, read what a display shows, and read the integers a
// message from the console carries.

#include "NCCPMessage.h"
#include "NDigitalMeter.h"
#include "SimMessage.h"

#include <wx/window.h>

#include <cstdio>
#include <cstdlib>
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
