#pragma once
// What the main window asks of the panel manager: the commands its own routing left unhandled,
// design mode, and the user's log-on and log-off around start and close. The panel manager proper
// (NPanelManager) plugs in here.

#include "IPanelEvents.h"

#include <string>

class wxEvent;

namespace ZEL {

class IPanelManager : public IPanelEvents {
public:
    // A command or command-UI event that nothing else handled; true when handled.
    virtual bool RouteEvent(wxEvent& event) = 0;
    virtual bool IsDesignMode() const = 0;
    virtual void LogOnLastUser() = 0;
    // closing: the program is about to end. False keeps it running.
    virtual bool CanLogOffUser(bool closing) = 0;
    virtual void LogOffUser() = 0;
    // The design tools' lock-tool choice; setting it tells the open panel views.
    virtual bool GetLockTool() const { return false; }
    virtual void SetLockTool(bool /*on*/) {}
    // The user logged on; empty while nobody is.
    virtual std::string GetUserName() const { return {}; }
};

}  // namespace ZEL
