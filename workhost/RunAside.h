#pragma once
// Long work off the window thread: the work runs on a thread of its own while the calling thread goes on
// delivering its messages through the pump, so the windows stay responsive and the machine's events and
// timers keep running. The caller is told, about once an interval, how long the work has run so far.

#include <IMessagePump.h>

#include <chrono>
#include <functional>

using AsideProgress = std::function<void(std::chrono::seconds elapsed)>;

// What `work` returns; an exception that ends the work comes out here. Returns only once the work has ended,
// also when a message handler throws meanwhile (that exception then comes out after the work).
int RunAside(platform::IMessagePump& pump, const std::function<int()>& work, const AsideProgress& progress,
             std::chrono::milliseconds interval);
