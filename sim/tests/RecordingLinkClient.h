#pragma once
// The station side of the end-to-end tests: hands the engine queued payloads and records what the
// engine reports, with waits that tests use to follow the comms thread.

#include "NCCPClient.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace sim::test {

class RecordingLinkClient : public ZEL::NCCPClient {
public:
    using Bytes = std::vector<std::uint8_t>;
    static constexpr int kAddresses = 8;

    struct Disconnection {
        int address;
        bool lost;
    };

    void Queue(int address, Bytes payload);

    // Waits until `done` holds (checked under the client's lock after every callback, so it must not
    // call the client).
    bool WaitUntil(std::chrono::milliseconds timeout, const std::function<bool()>& done);
    bool WaitForPayloads(int address, std::size_t count, std::chrono::milliseconds timeout);
    bool WaitForDisconnection(int address, std::chrono::milliseconds timeout);
    bool WaitForConnections(int address, int count, std::chrono::milliseconds timeout);
    bool WaitForTransmitDone(int address, int count, std::chrono::milliseconds timeout);

    std::vector<Bytes> Received(int address) const;
    std::vector<Disconnection> Disconnections() const;
    int Connections(int address) const;
    // The thread the engine called back on last (its kernel thread id), 0 before the first connection.
    int CallbackThread() const;

    void OnConnected(int address) override;
    void OnDisconnected(int address, bool lost) override;
    int GetTransmitData(int address, std::uint8_t* buffer, int max) override;
    void OnDataReceived(int address, const std::uint8_t* data, int length) override;
    void OnTransmitDone(int address) override;

private:
    void Changed();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::array<std::deque<Bytes>, kAddresses> m_outbox;
    std::array<std::vector<Bytes>, kAddresses> m_received;
    std::array<int, kAddresses> m_connections{};
    std::array<int, kAddresses> m_transmitDone{};
    std::vector<Disconnection> m_disconnections;
    int m_callbackThread = 0;
};

}  // namespace sim::test
