/*
 * Lets a thread block on per-record slots: Set marks one under the mutex and notifies unless it
 * was already set, and Wait rechecks the slots through Ready on each wakeup until the any or all
 * condition holds or the limit passes.
 */
#include "PTransactionWaiter.h"

namespace ZEL {

void PTransactionWaiter::Set(std::size_t slot)
{
    {
        std::lock_guard lock(m_mutex);
        if (slot >= m_set.size() || m_set[slot])
            return;
        m_set[slot] = true;
    }
    m_changed.notify_all();
}

int PTransactionWaiter::Ready(bool all) const
{
    for (std::size_t i = 0; i < m_set.size(); ++i) {
        if (all && !m_set[i])
            return -1;
        if (!all && m_set[i])
            return static_cast<int>(i);
    }
    return all ? 0 : -1;
}

int PTransactionWaiter::Wait(bool all, std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    int ready = -1;
    m_changed.wait_for(lock, limit, [&] { return (ready = Ready(all)) >= 0; });
    return ready;
}

}  // namespace ZEL
