#pragma once
// A window's side of posted messages: what the poster calls when a message for the window's target is
// delivered on the user-interface thread.

#include "IMessagePoster.h"

namespace platform {

class IPostedMessageHandler {
public:
    virtual ~IPostedMessageHandler() = default;
    // On the user-interface thread.
    virtual void OnPostedMessage(const PostedMessage& message) = 0;
};

}  // namespace platform
