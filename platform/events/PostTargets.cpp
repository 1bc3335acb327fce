/*
 * Hands out target ids from a counter under a mutex and records which ids are live.
 */
#include "PostTargets.h"

namespace platform {

PostTargetId PostTargets::Register()
{
    std::lock_guard lock(m_mutex);
    // Skips 0 and any id still live, which matters once the counter wraps; the first id given out
    // is 1, and m_next then moves to 2.
    while (m_next == kNoPostTarget || m_live.contains(m_next))
        ++m_next;
    const PostTargetId target = m_next++;
    m_live.insert(target);
    return target;
}

void PostTargets::Unregister(PostTargetId target)
{
    std::lock_guard lock(m_mutex);
    m_live.erase(target);
}

bool PostTargets::IsLive(PostTargetId target) const
{
    std::lock_guard lock(m_mutex);
    return m_live.contains(target);
}

}  // namespace platform
