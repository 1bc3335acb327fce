/*
 * Tracks one status item of a controller: its subscribers with their periods and post targets, the
 * request timing, and the last value presented. Poll requests the item at the shortest subscriber
 * period. ReadReply reads any reply that has arrived, in the width given by the wire type, and
 * Store converts it to the presented type. Notify then posts a change message to each subscriber
 * once that subscriber's own period has passed. The getters convert the stored value to the type
 * asked for, so a caller may read any item as a double, integer, bool or string.
 */
#include "PStatusItem.h"

#include "NController.h"
#include "PStatusCache.h"
#include "PUnitConversion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ZEL {

namespace {

// Reads exactly sizeof(T) bytes of the item into a T and widens it to double; returns false when
// ReadItem fails, which ReadReply treats as no reply yet.
template <typename T>
bool ReadTyped(NController& controller, int itemType, int index, bool& valid, double& number)
{
    T value{};
    if (!controller.ReadItem(itemType, index, valid, &value, sizeof value))
        return false;
    number = static_cast<double>(value);
    return true;
}

// A converted value may be anything a unit transform makes of the controller's counts.
std::int64_t SaturatedLong(double value)
{
    // NaN has no integer value, so it gives 0.
    if (std::isnan(value))
        return 0;
    // 9.2e18 lies just below INT64_MAX, so every value that reaches the cast fits; values between
    // the bound and INT64_MAX saturate as well.
    if (value >= 9.2e18)
        return INT64_MAX;
    if (value <= -9.2e18)
        return INT64_MIN;
    return static_cast<std::int64_t>(value);
}

}  // namespace

PStatusItem::PStatusItem(int itemType, int index, NController& controller)
    : m_itemType(itemType), m_index(index), m_controller(controller),
      m_wireType(GetStatusWireType(itemType, index)), m_presentedType(GetStatusValueType(itemType, index))
{
}

void PStatusItem::Subscribe(int subscriberId, double periodMs, platform::PostTargetId window, int mode)
{
    auto it = std::find_if(m_subscribers.begin(), m_subscribers.end(),
                           [subscriberId](const PStatusSubscriber& s) { return s.id == subscriberId; });
    // A new subscriber is added at the front; an existing one keeps its pending flag and last
    // notification time and only takes the new settings.
    if (it == m_subscribers.end()) {
        m_subscribers.push_front(PStatusSubscriber{});
        it = m_subscribers.begin();
        it->id = subscriberId;
    }
    it->periodMs = periodMs;
    it->window = window;
    it->mode = mode;
    RecomputePeriod();
}

void PStatusItem::Unsubscribe(int subscriberId)
{
    m_subscribers.remove_if([subscriberId](const PStatusSubscriber& s) { return s.id == subscriberId; });
    RecomputePeriod();
}

void PStatusItem::RecomputePeriod()
{
    // With no subscribers the period falls back to kUnsubscribedPeriodMs; otherwise it is the
    // smallest one, so subscribers at 20 and 100 ms make the item request every 20 ms.
    m_periodMs = kUnsubscribedPeriodMs;
    for (const auto& subscriber : m_subscribers)
        m_periodMs = std::min(m_periodMs, subscriber.periodMs);
}

void PStatusItem::Poll(double nowMs, platform::IMessagePoster& poster)
{
    if (m_subscribers.empty())
        return;
    // The first poll, and any poll with no recorded request, always sends a request; RequestItem
    // is told whether this is the first.
    if (m_firstPoll || !m_lastRequestMs || nowMs - *m_lastRequestMs >= m_periodMs) {
        m_lastRequestMs = nowMs;
        m_controller.RequestItem(m_itemType, m_index, m_firstPoll);
        m_firstPoll = false;
    }
    // A reply marks every subscriber pending even when it carried an invalid value, so a change in
    // validity is reported too.
    if (ReadReply())
        for (auto& subscriber : m_subscribers)
            subscriber.pending = true;
    Notify(nowMs, poster);
}

bool PStatusItem::ReadReply()
{
    bool valid = false;
    double number = 0.0;
    std::string text;
    bool arrived = false;
    switch (m_wireType) {
    case kValueLong: arrived = ReadTyped<std::int32_t>(m_controller, m_itemType, m_index, valid, number); break;
    case kValueUnsignedLong: arrived = ReadTyped<std::uint32_t>(m_controller, m_itemType, m_index, valid, number); break;
    case kValueShort: arrived = ReadTyped<std::int16_t>(m_controller, m_itemType, m_index, valid, number); break;
    case kValueUnsignedShort: arrived = ReadTyped<std::uint16_t>(m_controller, m_itemType, m_index, valid, number); break;
    case kValueChar: {
        char c = 0;
        arrived = m_controller.ReadItem(m_itemType, m_index, valid, &c, sizeof c);
        // The number takes the byte as signed, so 0xFF gives -1; the byte is also kept as
        // one-character text for string items.
        number = static_cast<signed char>(c);
        text.assign(1, c);
        break;
    }
    case kValueUnsignedChar: arrived = ReadTyped<unsigned char>(m_controller, m_itemType, m_index, valid, number); break;
    case kValueBool: arrived = ReadTyped<bool>(m_controller, m_itemType, m_index, valid, number); break;
    case kValueDouble: arrived = ReadTyped<double>(m_controller, m_itemType, m_index, valid, number); break;
    case kValueFloat: arrived = ReadTyped<float>(m_controller, m_itemType, m_index, valid, number); break;
    case kValueString: arrived = m_controller.ReadItem(m_itemType, m_index, valid, &text, sizeof text); break;
    }
    if (!arrived)
        return false;
    m_valid = valid;
    // An invalid reply updates m_valid but leaves the previous value in place.
    if (valid)
        Store(number, text);
    return true;
}

void PStatusItem::Store(double number, const std::string& text)
{
    // The presented type can differ from the wire type; it decides which member holds the value.
    switch (m_presentedType) {
    case kValueDouble:
    case kValueFloat:
        // The controller sends raw counts; the item's transform goes from the base unit to counts.
        m_double = PUnitConversion::Inverse(m_controller.GetStatusCache().GetItemTransform(m_itemType, m_index))
                       .Apply(number);
        break;
    case kValueBool:
        m_bool = number != 0.0;
        break;
    case kValueString:
        m_string = text;
        break;
    default:
        // A fractional number would be truncated toward zero here.
        m_long = static_cast<std::int64_t>(number);
        break;
    }
}

void PStatusItem::Notify(double nowMs, platform::IMessagePoster& poster)
{
    for (auto& subscriber : m_subscribers) {
        if (!subscriber.pending)
            continue;
        // A subscriber still inside its own period keeps pending set and is reported on a later
        // poll, even if no newer reply comes; at 100 ms it gets at most one message per 100 ms.
        if (subscriber.lastNotifyMs && nowMs - *subscriber.lastNotifyMs < subscriber.periodMs)
            continue;
        // Subscribers without a post target are still marked as notified; mode travels as the
        // message's first parameter.
        if (subscriber.window != platform::kNoPostTarget)
            poster.Post(subscriber.window, WM_STATUS_CHANGED, static_cast<std::uintptr_t>(subscriber.mode), 0);
        subscriber.lastNotifyMs = nowMs;
        subscriber.pending = false;
    }
}

double PStatusItem::GetDouble() const
{
    switch (m_presentedType) {
    case kValueDouble:
    case kValueFloat: return m_double;
    case kValueBool: return m_bool ? 1.0 : 0.0;
    case kValueString: return 0.0;
    default: return static_cast<double>(m_long);
    }
}

std::int64_t PStatusItem::GetLong() const
{
    switch (m_presentedType) {
    case kValueDouble:
    // Converted values can exceed the 64-bit range, so they saturate instead of being cast
    // directly.
    case kValueFloat: return SaturatedLong(m_double);
    case kValueBool: return m_bool ? 1 : 0;
    case kValueString: return 0;
    default: return m_long;
    }
}

bool PStatusItem::GetBool() const
{
    switch (m_presentedType) {
    case kValueDouble:
    case kValueFloat: return m_double != 0.0;
    case kValueBool: return m_bool;
    case kValueString: return !m_string.empty();
    default: return m_long != 0;
    }
}

std::string PStatusItem::GetString() const
{
    // Only string items carry text; other types give an empty string, not a formatted number.
    return m_presentedType == kValueString ? m_string : std::string();
}

}  // namespace ZEL
