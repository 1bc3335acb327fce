/*
 * Holds a count read from a store together with its limit and turns it into a number of entries a
 * loop may safely read, marking a count below 0 or above the limit as damaged and wording the
 * user's message for that case.
 */
#include "StoredCount.h"

#include <fmt/format.h>

#include <algorithm>

namespace platform {

StoredCount::StoredCount(std::int64_t stored, std::size_t limit)
    : m_stored(stored),
      m_limit(limit),
      m_usable(0),
      m_damaged(stored < 0 || static_cast<std::uint64_t>(stored) > limit)
{
    // Only a positive count yields entries, capped at the limit: stored 300 with limit 256 gives
    // 256, while stored -5 leaves 0.
    if (stored > 0)
        m_usable = static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(stored), limit));
}

std::string StoredCount::DamageText(const std::string& what) const
{
    // A negative count reads nothing, so the message says so instead of naming the limit.
    if (m_stored < 0)
        return fmt::format("The stored count of {} ({}) is damaged: it is below 0. Nothing of it is used.", what,
                           m_stored);
    return fmt::format("The stored count of {} ({}) is damaged: it is beyond {}. Only the first {} are used.", what,
                       m_stored, m_limit, m_limit);
}

}  // namespace platform
