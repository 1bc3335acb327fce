#pragma once
// One status item in a controller's status cache: its subscribers, the rate at which it is asked
// for, and its last value in the presented type.

#include "IMessagePoster.h"
#include "PStatusSubscriber.h"
#include "StatusItemTypeTable.h"

#include <cstdint>
#include <list>
#include <optional>
#include <string>

namespace ZEL {

class NController;

class PStatusItem {
public:
    static constexpr double kUnsubscribedPeriodMs = 1e8;

    PStatusItem(int itemType, int index, NController& controller);

    int ItemType() const { return m_itemType; }
    int Index() const { return m_index; }
    double PeriodMs() const { return m_periodMs; }
    bool HasSubscribers() const { return !m_subscribers.empty(); }

    // Adds the subscriber (newest first) or updates its period, window and mode.
    void Subscribe(int subscriberId, double periodMs, platform::PostTargetId window, int mode);
    void Unsubscribe(int subscriberId);

    // Requests the item when due, takes a reply that arrived and tells the subscribers that are due.
    void Poll(double nowMs, platform::IMessagePoster& poster);

    bool IsValid() const { return m_valid; }
    double GetDouble() const;
    std::int64_t GetLong() const;
    bool GetBool() const;
    std::string GetString() const;

private:
    void RecomputePeriod();
    bool ReadReply();
    void Store(double number, const std::string& text);
    void Notify(double nowMs, platform::IMessagePoster& poster);

    int m_itemType;
    int m_index;
    NController& m_controller;
    StatusValueType m_wireType;
    StatusValueType m_presentedType;
    double m_periodMs = kUnsubscribedPeriodMs;
    std::optional<double> m_lastRequestMs;
    bool m_valid = false;
    bool m_firstPoll = true;
    double m_double = 0.0;
    std::int64_t m_long = 0;
    bool m_bool = false;
    std::string m_string;
    std::list<PStatusSubscriber> m_subscribers;
};

}  // namespace ZEL
