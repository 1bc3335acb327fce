#pragma once
// Where a window registers to receive posted messages: it gets a target id that others post to, and
// unregisters before it goes, after which messages still queued for it are dropped. Windows of any
// folder register through this, without knowing the poster that delivers.

#include "IMessagePoster.h"
#include "IPostedMessageHandler.h"

namespace platform {

class IPostTargetRegistry {
public:
    virtual ~IPostTargetRegistry() = default;
    // The handler must stay alive until it unregisters. On the user-interface thread.
    virtual PostTargetId Register(IPostedMessageHandler& handler) = 0;
    virtual void Unregister(PostTargetId target) = 0;
};

}  // namespace platform
