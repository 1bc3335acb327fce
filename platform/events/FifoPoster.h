#pragma once
// A poster for tests: posts go into one queue in the order they were made, from any thread, and the
// test takes them out with a time limit. A message whose target has unregistered by the time it is
// taken is dropped, as a window's queue goes with the window.

#include "IMessagePoster.h"
#include "PostTargets.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace platform {

class FifoPoster final : public IMessagePoster {
public:
    explicit FifoPoster(const PostTargets& targets) : m_targets(targets) {}

    bool Post(PostTargetId target, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

    // The oldest message for a live target; nullopt when none comes within the limit.
    std::optional<PostedMessage> WaitForMessage(std::chrono::milliseconds limit);

private:
    std::optional<PostedMessage> TakeLive();

    const PostTargets& m_targets;
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<PostedMessage> m_queue;
};

}  // namespace platform
