#pragma once
// The console's poster: messages from any thread are carried to a window's handler on the wx event
// loop. Windows register under a target id; a message whose target has gone by the time it is
// delivered is dropped, as a window's queue goes with the window.

#include "IMessagePoster.h"
#include "IPostTargetRegistry.h"
#include "PostTargets.h"

#include <wx/event.h>

#include <map>
#include <mutex>

namespace ZEL {

class WxMessagePoster final : public wxEvtHandler,
                              public platform::IMessagePoster,
                              public platform::IPostTargetRegistry {
public:
    platform::PostTargetId Register(platform::IPostedMessageHandler& handler) override;
    void Unregister(platform::PostTargetId target) override;

    bool Post(platform::PostTargetId target, std::uint32_t message, std::uintptr_t wParam,
              std::intptr_t lParam) override;

private:
    void Deliver(const platform::PostedMessage& message);

    platform::PostTargets m_targets;
    std::mutex m_mutex;
    std::map<platform::PostTargetId, platform::IPostedMessageHandler*> m_handlers;
};

}  // namespace ZEL
