#pragma once
// Posting a message to a window of another thread, as PostMessage does: the message is queued and
// the call returns at once. Targets are ids handed out by PostTargets, never pointers, so that a
// message to a window that is gone is dropped instead of reaching freed memory.

#include <cstdint>

namespace platform {

using PostTargetId = std::uint32_t;
constexpr PostTargetId kNoPostTarget = 0;

struct PostedMessage {
    PostTargetId target = kNoPostTarget;
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

class IMessagePoster {
public:
    virtual ~IMessagePoster() = default;

    // Queues the message for the target's thread; false when the target is not (or no longer) live.
    // Safe to call from any thread.
    virtual bool Post(PostTargetId target, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
};

}  // namespace platform
