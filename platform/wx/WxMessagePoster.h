#pragma once
// The GUI programs' poster: messages from any thread are carried to a window's handler on the wx event
// loop. Windows register under a target id; a message whose target has gone by the time it is
// delivered is dropped, as a window's queue goes with the window.

#include "IMessagePoster.h"
#include "IPostTargetRegistry.h"
#include "PostTargets.h"

#include <wx/event.h>

#include <map>
#include <mutex>

namespace platform {

class WxMessagePoster final : public wxEvtHandler, public IMessagePoster, public IPostTargetRegistry {
public:
    PostTargetId Register(IPostedMessageHandler& handler) override;
    void Unregister(PostTargetId target) override;

    bool Post(PostTargetId target, std::uint32_t message, std::uintptr_t wParam,
              std::intptr_t lParam) override;

private:
    void Deliver(const PostedMessage& message);

    PostTargets m_targets;
    std::mutex m_mutex;
    std::map<PostTargetId, IPostedMessageHandler*> m_handlers;
};

}  // namespace platform
