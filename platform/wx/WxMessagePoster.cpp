#include "WxMessagePoster.h"

namespace platform {

PostTargetId WxMessagePoster::Register(IPostedMessageHandler& handler)
{
    const PostTargetId target = m_targets.Register();
    std::lock_guard lock(m_mutex);
    m_handlers[target] = &handler;
    return target;
}

void WxMessagePoster::Unregister(PostTargetId target)
{
    m_targets.Unregister(target);
    std::lock_guard lock(m_mutex);
    m_handlers.erase(target);
}

bool WxMessagePoster::Post(PostTargetId target, std::uint32_t message, std::uintptr_t wParam,
                           std::intptr_t lParam)
{
    if (!m_targets.IsLive(target))
        return false;
    // CallAfter queues an event, which is safe from any thread and wakes the event loop.
    CallAfter(&WxMessagePoster::Deliver, PostedMessage{target, message, wParam, lParam});
    return true;
}

void WxMessagePoster::Deliver(const PostedMessage& message)
{
    IPostedMessageHandler* handler = nullptr;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_handlers.find(message.target);
        if (it != m_handlers.end())
            handler = it->second;
    }
    // Handlers unregister only on this thread, so the pointer stays good while it runs.
    if (handler)
        handler->OnPostedMessage(message);
}

}  // namespace platform
