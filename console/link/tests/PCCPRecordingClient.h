/*
 * Stands in for the link's client in tests. Each callback appends a text event such as "connected
 * 3", "lost 3", "data 3" or "done 3" under one mutex. Payloads queued per address are handed out
 * by GetTransmitData one at a time. A handed-out payload stays at the front of its queue until
 * OnTransmitDone pops it. A test can therefore queue payloads, let the link run, and then read
 * copies through Events() and Received().
 */
#pragma once
// A station for tests: records every callback and hands out queued payloads.

#include "NCCPClient.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace ZEL::test {

class PCCPRecordingClient : public NCCPClient {
public:
    void QueuePayload(int address, std::vector<std::uint8_t> payload)
    {
        std::lock_guard lock(m_mutex);
        m_outgoing[address].push_back(std::move(payload));
    }

    void OnConnected(int address) override { Record("connected " + std::to_string(address)); }
    void OnDisconnected(int address, bool lost) override
    {
        Record((lost ? "lost " : "closed ") + std::to_string(address));
    }
    // Copies the front payload cut to max bytes and marks the address as busy. With 600 bytes
    // queued and max 523, it returns 523 and the payload stays queued.
    int GetTransmitData(int address, std::uint8_t* buffer, int max) override
    {
        std::lock_guard lock(m_mutex);
        auto& queue = m_outgoing[address];
        if (queue.empty() || m_handedOut[address])
            return 0;  // one payload at a time, as a controller does until it is acknowledged
        const std::vector<std::uint8_t>& payload = queue.front();
        const int length = static_cast<int>(payload.size()) < max ? static_cast<int>(payload.size()) : max;
        std::copy(payload.begin(), payload.begin() + length, buffer);
        m_handedOut[address] = true;
        return length;
    }
    void OnDataReceived(int address, const std::uint8_t* data, int length) override
    {
        std::lock_guard lock(m_mutex);
        m_received.emplace_back(data, data + length);
        m_events.push_back("data " + std::to_string(address));
    }
    // Pops the front payload and clears the busy mark, so the next GetTransmitData hands out the
    // following payload.
    void OnTransmitDone(int address) override
    {
        std::lock_guard lock(m_mutex);
        if (!m_outgoing[address].empty())
            m_outgoing[address].pop_front();
        m_handedOut[address] = false;
        m_events.push_back("done " + std::to_string(address));
    }

    std::vector<std::string> Events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    std::vector<std::vector<std::uint8_t>> Received() const
    {
        std::lock_guard lock(m_mutex);
        return m_received;
    }

private:
    void Record(std::string event)
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back(std::move(event));
    }

    // Mutable so that the const readers can lock it.
    mutable std::mutex m_mutex;
    std::deque<std::vector<std::uint8_t>> m_outgoing[8];
    bool m_handedOut[8] = {};
    std::vector<std::vector<std::uint8_t>> m_received;
    std::vector<std::string> m_events;
};

}  // namespace ZEL::test
