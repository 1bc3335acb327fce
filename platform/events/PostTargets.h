#pragma once
// The live targets of posted messages. A window registers when it is created and unregisters when it
// is destroyed; ids are not handed out again while live, and not reused until the counter wraps.
// Thread-safe.

#include "IMessagePoster.h"

#include <mutex>
#include <unordered_set>

namespace platform {

class PostTargets {
public:
    PostTargetId Register();
    void Unregister(PostTargetId target);
    bool IsLive(PostTargetId target) const;

private:
    mutable std::mutex m_mutex;
    std::unordered_set<PostTargetId> m_live;
    PostTargetId m_next = kNoPostTarget + 1;
};

}  // namespace platform
