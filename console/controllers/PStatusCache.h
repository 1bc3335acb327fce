#pragma once
// A controller's status cache: panel controls subscribe to the items they show; Poll asks the
// controller for each subscribed item at the rate of its fastest subscriber, keeps the presented
// values and posts WM_STATUS_CHANGED to subscribers that are due. User-interface thread only.

#include "IClock.h"
#include "IMessagePoster.h"
#include "PStatusItem.h"
#include "PUnitConversion.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

namespace ZEL {

constexpr std::uint32_t WM_STATUS_CHANGED = 0x8002;

class NController;

class PStatusCache {
public:
    static constexpr int kDefaultSubscriber = 1;

    PStatusCache(NController& controller, platform::IMessagePoster& poster, platform::IClock& clock);

    int NewSubscriberId();
    void Subscribe(int itemType, int index, int subscriberId, double periodMs, bool enable,
                   platform::PostTargetId window, int mode);
    void Unsubscribe(int subscriberId);
    void Poll();

    double GetDouble(int itemType, int index) const;
    long GetLong(int itemType, int index) const;
    int GetInt(int itemType, int index) const;
    bool GetBool(int itemType, int index) const;
    std::string GetString(int itemType, int index) const;
    bool IsValid(int itemType, int index) const;
    bool GetFlag(int itemType, int index, bool defaultValue) const;

    // From the base unit of the item's unit group to the controller's raw value.
    PUnitConversion GetItemTransform(int itemType, int index) const;

private:
    const PStatusItem* Find(int itemType, int index) const;
    double NowMs() const;

    NController& m_controller;
    platform::IMessagePoster& m_poster;
    platform::IClock& m_clock;
    int m_nextSubscriberId = kDefaultSubscriber;
    std::list<std::unique_ptr<PStatusItem>> m_items;   // newest first
};

}  // namespace ZEL
