/*
 * Queues posts for live targets under a mutex and hands them out oldest first, dropping any whose
 * target has unregistered since it was posted.
 */
#include "FifoPoster.h"

namespace platform {

bool FifoPoster::Post(PostTargetId target, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (!m_targets.IsLive(target))
        return false;
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back({target, message, wParam, lParam});
    }
    m_posted.notify_all();
    return true;
}

std::optional<PostedMessage> FifoPoster::WaitForMessage(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (std::optional<PostedMessage> message = TakeLive())
            return message;
        // The deadline is fixed before the loop, so wakeups that find only dropped messages do not
        // extend the wait; a timeout with a message just queued loops once more to take it.
        if (m_posted.wait_until(lock, deadline) == std::cv_status::timeout && m_queue.empty())
            return std::nullopt;
    }
}

// Called with the lock held.
std::optional<PostedMessage> FifoPoster::TakeLive()
{
    while (!m_queue.empty()) {
        const PostedMessage message = m_queue.front();
        m_queue.pop_front();
        if (m_targets.IsLive(message.target))
            return message;
    }
    return std::nullopt;
}

}  // namespace platform
