#pragma once
// The simulated Kelvane controller as the master sees it on one line: the CCP slave at up to eight
// addresses. It works on bytes alone (no port, no thread), so tests can drive it directly; the line
// driver runs it on a pseudo-terminal. Thread-safe: the line thread feeds it while tests and programs
// queue payloads, read what arrived and set faults.

#include "SimFaultSettings.h"
#include "SimFrameReader.h"
#include "SimSlaveStation.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace sim {

// One answer and where it belongs in the master's stream: after the first `after` bytes of the chunk fed.
struct SimReply {
    std::size_t after = 0;
    std::vector<std::uint8_t> bytes;
    std::chrono::milliseconds delay{0};   // held back beyond the line's own time (a fault)
};

class SimKelvaneController {
public:
    using Bytes = std::vector<std::uint8_t>;
    static constexpr int kAddressCount = 8;

    // The addresses (0..7) at which a controller answers; others stay silent.
    explicit SimKelvaneController(const std::vector<int>& addresses);

    // Parses master bytes and returns the answers, in line order.
    std::vector<SimReply> Feed(const std::uint8_t* data, std::size_t length);

    // Queues a payload for the master. Payloads of 1..2000 bytes; false for others or an unknown address.
    bool Send(int address, Bytes payload);
    // Keeps the address sending this payload whenever nothing else is queued (traffic for benchmarks);
    // an empty payload stops it. False for a payload Send would refuse or an unknown address.
    bool Stream(int address, Bytes payload);
    // The next master payload received at the address, waiting up to `timeout` for it.
    std::optional<Bytes> WaitReceived(int address, std::chrono::milliseconds timeout);
    // Called on the line thread for each master payload instead of queueing it (before any Wait).
    void SetReceiveHandler(std::function<void(int address, const Bytes& payload)> handler);

    bool HasAddress(int address) const;
    bool IsConnected(int address) const;
    std::size_t QueuedCount(int address) const;
    SimStationCounters Counters(int address) const;

    // Changes the faults of one address under the controller's lock.
    void ChangeFaults(int address, const std::function<void(SimFaultSettings&)>& change);

private:
    std::optional<Bytes> Dispatch(const SimMasterFrame& frame, std::vector<SimReply>& replies, std::size_t after);
    void Deliver(int address, Bytes payload);
    SimSlaveStation* Station(int address) const;

    mutable std::mutex m_mutex;
    std::condition_variable m_received;
    SimFrameReader m_reader;
    std::array<std::unique_ptr<SimSlaveStation>, kAddressCount> m_stations;
    std::array<std::deque<Bytes>, kAddressCount> m_inbox;
    std::function<void(int, const Bytes&)> m_handler;
};

}  // namespace sim
