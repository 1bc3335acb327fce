/*
 * Records what the link engine reports through its callbacks: connections, disconnections,
 * received payloads and transmit completions. It also hands out payloads queued per address when
 * the engine asks for data to send. All state sits under one mutex. Each callback updates that
 * state under the lock, releases it, then notifies the condition variable, so waiting test threads
 * wake and check again. The Wait methods block until a predicate over the recorded state holds or
 * the timeout passes, and return whether it held.
 */
#include "RecordingLinkClient.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace sim::test {

void RecordingLinkClient::Queue(int address, Bytes payload)
{
    std::lock_guard lock(m_mutex);
    m_outbox[address].push_back(std::move(payload));
}

bool RecordingLinkClient::WaitUntil(std::chrono::milliseconds timeout, const std::function<bool()>& done)
{
    std::unique_lock lock(m_mutex);
    // The predicate runs with the lock held and is rechecked after every wake-up, spurious ones
    // included; on timeout its last value is returned.
    return m_changed.wait_for(lock, timeout, done);
}

bool RecordingLinkClient::WaitForPayloads(int address, std::size_t count, std::chrono::milliseconds timeout)
{
    return WaitUntil(timeout, [&] { return m_received[address].size() >= count; });
}

bool RecordingLinkClient::WaitForDisconnection(int address, std::chrono::milliseconds timeout)
{
    return WaitUntil(timeout, [&] {
        return std::any_of(m_disconnections.begin(), m_disconnections.end(),
                           [&](const Disconnection& d) { return d.address == address; });
    });
}

bool RecordingLinkClient::WaitForConnections(int address, int count, std::chrono::milliseconds timeout)
{
    return WaitUntil(timeout, [&] { return m_connections[address] >= count; });
}

bool RecordingLinkClient::WaitForTransmitDone(int address, int count, std::chrono::milliseconds timeout)
{
    return WaitUntil(timeout, [&] { return m_transmitDone[address] >= count; });
}

std::vector<RecordingLinkClient::Bytes> RecordingLinkClient::Received(int address) const
{
    std::lock_guard lock(m_mutex);
    // Returns a copy, so the caller can inspect the payloads after the lock is released.
    return m_received[address];
}

std::vector<RecordingLinkClient::Disconnection> RecordingLinkClient::Disconnections() const
{
    std::lock_guard lock(m_mutex);
    return m_disconnections;
}

int RecordingLinkClient::Connections(int address) const
{
    std::lock_guard lock(m_mutex);
    return m_connections[address];
}

int RecordingLinkClient::CallbackThread() const
{
    std::lock_guard lock(m_mutex);
    return m_callbackThread;
}

void RecordingLinkClient::Changed()
{
    // Callers release the lock before this call, so woken waiters can take it at once.
    m_changed.notify_all();
}

void RecordingLinkClient::OnConnected(int address)
{
    {
        std::lock_guard lock(m_mutex);
        ++m_connections[address];
        // Remembers which thread delivers the engine's callbacks, so tests can read that thread's
        // per-thread counters.
        m_callbackThread = static_cast<int>(::gettid());
    }
    Changed();
}

void RecordingLinkClient::OnDisconnected(int address, bool lost)
{
    {
        std::lock_guard lock(m_mutex);
        m_disconnections.push_back({address, lost});
    }
    Changed();
}

int RecordingLinkClient::GetTransmitData(int address, std::uint8_t* buffer, int max)
{
    std::lock_guard lock(m_mutex);
    auto& outbox = m_outbox[address];
    // A front payload larger than max is not split: it stays queued and 0 is returned, so later
    // payloads for this address wait behind it.
    if (outbox.empty() || outbox.front().size() > static_cast<std::size_t>(max))
        return 0;
    // The payload is moved out before pop_front so its bytes outlive the deque entry for the
    // memcpy.
    const Bytes payload = std::move(outbox.front());
    outbox.pop_front();
    std::memcpy(buffer, payload.data(), payload.size());
    return static_cast<int>(payload.size());
}

void RecordingLinkClient::OnDataReceived(int address, const std::uint8_t* data, int length)
{
    {
        std::lock_guard lock(m_mutex);
        m_received[address].emplace_back(data, data + length);
    }
    Changed();
}

void RecordingLinkClient::OnTransmitDone(int address)
{
    {
        std::lock_guard lock(m_mutex);
        ++m_transmitDone[address];
    }
    Changed();
}

}  // namespace sim::test
