#include "WxMessagePump.h"

#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/app.h>

#include <algorithm>
#include <memory>

namespace platform {

namespace {

constexpr std::chrono::milliseconds kSlice(20);

// Everything that waits now: native events, then the events queued by CallAfter and QueueEvent.
bool DispatchWaiting(wxEventLoopBase& loop)
{
    bool delivered = false;
    while (loop.Pending()) {
        loop.Dispatch();
        delivered = true;
    }
    if (wxTheApp->HasPendingEvents()) {
        wxTheApp->ProcessPendingEvents();
        delivered = true;
    }
    // Idle time is where wx hands out what other threads queued when their wake-up found no loop
    // waiting for it; it also runs the windows' idle work, as the main loop would between events.
    wxTheApp->ProcessIdle();
    return delivered;
}

}  // namespace

void WxMessagePump::PumpFor(std::chrono::milliseconds limit)
{
    if (!wxTheApp)
        return;
    // Before the main loop runs (start-up) there is no active loop: a loop of our own stands in.
    std::unique_ptr<wxEventLoopBase> ownLoop;
    std::unique_ptr<wxEventLoopActivator> activator;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!loop) {
        ownLoop.reset(wxTheApp->GetTraits()->CreateEventLoop());
        activator = std::make_unique<wxEventLoopActivator>(ownLoop.get());
        loop = ownLoop.get();
    }

    const auto deadline = std::chrono::steady_clock::now() + std::max(limit, std::chrono::milliseconds(0));
    for (;;) {
        if (DispatchWaiting(*loop))
            break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        // Sleeps until a native event comes or a short slice is up: a post from another thread queues
        // its event with the application, which the next round picks up even when its wake-up went
        // to idle processing instead of this wait.
        if (loop->DispatchTimeout(static_cast<unsigned long>(std::min(left, kSlice).count())) == 1) {
            DispatchWaiting(*loop);
            break;
        }
    }
}

}  // namespace platform
