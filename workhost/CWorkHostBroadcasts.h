#pragma once
// The two messages another program broadcasts to every WorkHost of this user, "WM_WORKHOST_SLEEP" and
// "WM_WORKHOST_WAKEUP": one local socket each per WorkHost, which accepts this user only. Each WorkHost
// then looks whether SleepConn / WakeupConn names its connection (the main window's handlers).

#include <LocalSocketServer.h>

#include <functional>
#include <memory>
#include <string>

class CWorkHostBroadcasts {
public:
    static constexpr const char* kSleepMessage = "WM_WORKHOST_SLEEP";
    static constexpr const char* kWakeupMessage = "WM_WORKHOST_WAKEUP";

    using Dispatcher = platform::LocalSocketServer::Dispatcher;

    // The handlers run through the dispatcher (the GUI's thread).
    CWorkHostBroadcasts(Dispatcher dispatcher, std::function<void()> onSleep, std::function<void()> onWakeup);

    // False with the reason when a socket cannot be had (WorkHost runs on without the broadcasts).
    bool Start(std::string& error);

    // Sends the message to every WorkHost of this user that listens; how many answered.
    static int Broadcast(const std::string& messageName);

private:
    std::unique_ptr<platform::LocalSocketServer> m_sleep;
    std::unique_ptr<platform::LocalSocketServer> m_wakeup;
};
