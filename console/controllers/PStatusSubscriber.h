#pragma once
// One subscriber of a status item: how often it wants to hear of new values, and where to post.

#include "IMessagePoster.h"

#include <optional>

namespace ZEL {

struct PStatusSubscriber {
    int id = 0;
    double periodMs = 0.0;
    std::optional<double> lastNotifyMs;   // none: never notified
    bool pending = false;
    platform::PostTargetId window = platform::kNoPostTarget;
    int mode = 0;
};

}  // namespace ZEL
