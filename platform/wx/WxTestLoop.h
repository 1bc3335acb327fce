#pragma once
// The event loop of a GUI test: the test starts wx itself (no MainLoop), then pumps the loop until
// what it waits for shows, within a generous limit; and saves what a window draws.

#include <wx/evtloop.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class wxDialog;
class wxTopLevelWindow;
class wxWindow;

namespace platform {

class WxTestLoop {
public:
    // After wxEntryStart: makes a loop of the application's kind the active one.
    WxTestLoop();
    ~WxTestLoop();
    WxTestLoop(const WxTestLoop&) = delete;
    WxTestLoop& operator=(const WxTestLoop&) = delete;

    // Dispatches events, posted messages and idle work until the condition holds or the limit, stretched by
    // the machine's load, passes.
    bool PumpUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds limit = std::chrono::seconds(20));
    void PumpFor(std::chrono::milliseconds time);
    void Pump();

    // Saves what a window draws in its client area now as a PNG in the folder; returns the path, empty on
    // failure.
    static std::string SaveScreenshot(wxWindow& window, const std::string& folder, const std::string& name);

    // The modal dialog or message box on the screen now (the last one opened where several are); none: nullptr.
    static wxDialog* ShownModalDialog();

    // The window manager's close request for a shown top-level window (its close box clicked), queued with
    // GDK's events from the X server; false when the window has no GDK window yet.
    static bool QueueCloseRequest(wxTopLevelWindow& window);

private:
    std::unique_ptr<wxEventLoopBase> m_loop;
    std::unique_ptr<wxEventLoopActivator> m_activator;
};

}  // namespace platform
