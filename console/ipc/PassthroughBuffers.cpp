/*
 * Keeps a byte queue for each controller id. The queue is filled from passthrough messages whose
 * first integer is the data marker, and callers can peek at it, take from it, test it or drop it.
 * Every method holds the one mutex while it touches the map, so an append and a take on the same
 * buffer never interleave.
 */
#include "PassthroughBuffers.h"

#include "NCCPMessage.h"
#include "NController.h"
#include "NRealKelvane.h"

#include <algorithm>

namespace ZEL {
bool PassthroughBuffers::AppendPassthroughData(NRealKelvane& controller, NCCPMessage& message)
{
    if (message.GetType() != kMessagePassthrough)
        return false;
    // The position is saved so that a passthrough message of another kind is left unread for
    // whatever reads it next.
    const std::size_t start = message.GetPosition();
    if (message.GetInt() != kPassthroughData) {
        message.SetPosition(start);
        return false;
    }
    std::string block;
    message.GetBytes(block);
    std::lock_guard lock(m_lock);
    // operator[] creates an empty buffer for a controller that is seen for the first time.
    auto& buffer = m_buffers[controller.GetId()];
    buffer.insert(buffer.end(), block.begin(), block.end());
    return true;
}

std::vector<std::uint8_t> PassthroughBuffers::PeekPassthroughData(const NController& controller, std::size_t n) const
{
    std::lock_guard lock(m_lock);
    const auto it = m_buffers.find(controller.GetId());
    if (it == m_buffers.end())
        return {};
    const std::size_t count = std::min(n, it->second.size());
    return std::vector<std::uint8_t>(it->second.begin(), it->second.begin() + static_cast<std::ptrdiff_t>(count));
}

std::vector<std::uint8_t> PassthroughBuffers::TakePassthroughData(const NController& controller, std::size_t n)
{
    std::lock_guard lock(m_lock);
    const auto it = m_buffers.find(controller.GetId());
    if (it == m_buffers.end())
        return {};
    auto& buffer = it->second;
    // Asking for more than is queued takes everything. For example, n of 10 on 4 queued bytes
    // takes 4 and leaves the buffer empty but still in the map.
    const auto end = buffer.begin() + static_cast<std::ptrdiff_t>(std::min(n, buffer.size()));
    std::vector<std::uint8_t> taken(buffer.begin(), end);
    buffer.erase(buffer.begin(), end);
    return taken;
}

bool PassthroughBuffers::HasPassthroughData(const NController& controller) const
{
    std::lock_guard lock(m_lock);
    const auto it = m_buffers.find(controller.GetId());
    return it != m_buffers.end() && !it->second.empty();
}

void PassthroughBuffers::Forget(const NController& controller)
{
    std::lock_guard lock(m_lock);
    m_buffers.erase(controller.GetId());
}

}  // namespace ZEL
