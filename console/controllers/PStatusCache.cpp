/*
 * Holds one PStatusItem for each item type and index pair of a controller. An item is created on
 * the first subscription that enables it and kept in a list that Find searches newest first.
 * Subscribe and Unsubscribe pass subscriber changes on to the items. Poll takes one time from the
 * clock and lets every item request, read and notify with it. The getters look up the item and
 * return a neutral value (zero, false, empty, or the given default) when it does not exist;
 * otherwise they delegate to the item.
 */
#include "PStatusCache.h"

#include "NController.h"

#include <algorithm>
#include <chrono>
#include <climits>

namespace ZEL {

PStatusCache::PStatusCache(NController& controller, platform::IMessagePoster& poster, platform::IClock& clock)
    : m_controller(controller), m_poster(poster), m_clock(clock)
{
    // The items the console itself watches on every controller.
    constexpr double kDefaultPeriodMs = 20.0;
    // These subscriptions use kDefaultSubscriber with no post target, so the values are requested
    // and cached but no message is posted for them.
    for (const auto& [itemType, index] : {std::pair{28, 1}, {41, 0}, {37, 0}, {42, 0}})
        Subscribe(itemType, index, kDefaultSubscriber, kDefaultPeriodMs, true, platform::kNoPostTarget, 0);
}

int PStatusCache::NewSubscriberId()
{
    // The count goes through unsigned so the increment itself cannot overflow, and zero is
    // skipped: from -1 the unsigned sum is 0, so the id becomes 1.
    const auto next = static_cast<unsigned>(m_nextSubscriberId) + 1u;   // wraps without overflow
    m_nextSubscriberId = next == 0 ? 1 : static_cast<int>(next);
    return m_nextSubscriberId;
}

void PStatusCache::Subscribe(int itemType, int index, int subscriberId, double periodMs, bool enable,
                             platform::PostTargetId window, int mode)
{
    auto it = std::find_if(m_items.begin(), m_items.end(), [&](const auto& item) {
        return item->ItemType() == itemType && item->Index() == index;
    });
    if (it == m_items.end()) {
        // Disabling a subscription on an item that does not exist creates nothing.
        if (!enable)
            return;
        m_items.push_front(std::make_unique<PStatusItem>(itemType, index, m_controller));
        it = m_items.begin();
    }
    if (enable)
        (*it)->Subscribe(subscriberId, periodMs, window, mode);
    else
        (*it)->Unsubscribe(subscriberId);
}

void PStatusCache::Unsubscribe(int subscriberId)
{
    // Items left without subscribers stay in the list; their Poll returns at once, and the getters
    // still return their last values.
    for (auto& item : m_items)
        item->Unsubscribe(subscriberId);
}

void PStatusCache::Poll()
{
    // One timestamp, in milliseconds since the clock's epoch, serves every item in this pass.
    const double now = NowMs();
    for (auto& item : m_items)
        item->Poll(now, m_poster);
}

double PStatusCache::NowMs() const
{
    return std::chrono::duration<double, std::milli>(m_clock.Now().time_since_epoch()).count();
}

const PStatusItem* PStatusCache::Find(int itemType, int index) const
{
    for (const auto& item : m_items)
        if (item->ItemType() == itemType && item->Index() == index)
            return item.get();
    return nullptr;
}

double PStatusCache::GetDouble(int itemType, int index) const
{
    const PStatusItem* item = Find(itemType, index);
    return item ? item->GetDouble() : 0.0;
}

long PStatusCache::GetLong(int itemType, int index) const
{
    const PStatusItem* item = Find(itemType, index);
    return item ? static_cast<long>(item->GetLong()) : 0;
}

int PStatusCache::GetInt(int itemType, int index) const
{
    const PStatusItem* item = Find(itemType, index);
    if (!item)
        return 0;
    // The 64-bit value is clamped to the int range: 5000000000 gives INT_MAX rather than a wrapped
    // number.
    return static_cast<int>(std::clamp<std::int64_t>(item->GetLong(), INT_MIN, INT_MAX));
}

bool PStatusCache::GetBool(int itemType, int index) const
{
    const PStatusItem* item = Find(itemType, index);
    return item && item->GetBool();
}

std::string PStatusCache::GetString(int itemType, int index) const
{
    const PStatusItem* item = Find(itemType, index);
    return item ? item->GetString() : std::string();
}

bool PStatusCache::IsValid(int itemType, int index) const
{
    const PStatusItem* item = Find(itemType, index);
    return item && item->IsValid();
}

bool PStatusCache::GetFlag(int itemType, int index, bool defaultValue) const
{
    const PStatusItem* item = Find(itemType, index);
    // Unlike GetBool, an item whose last reply was invalid gives the default here, not its stale
    // value.
    return item && item->IsValid() ? item->GetBool() : defaultValue;
}

PUnitConversion PStatusCache::GetItemTransform(int itemType, int index) const
{
    // Taken from the controller's configuration on each call; PStatusItem::Store inverts it to
    // turn raw counts into base units.
    return m_controller.GetConfig().GetItemTransform(itemType, index);
}

}  // namespace ZEL
