#pragma once
// The station side of the link benchmark: on the addresses switched to traffic it always has a
// payload of the largest size the engine takes, and it counts the payload bytes acknowledged and the
// payload bytes received from the controllers.

#include "NCCPClient.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace bench {

class BenchTrafficClient : public ZEL::NCCPClient {
public:
    static constexpr int kAddresses = 8;

    // The payload handed out (cut to the engine's limit when longer).
    explicit BenchTrafficClient(std::vector<std::uint8_t> payload);

    void SetSending(int address, bool on) { m_sending[Index(address)].store(on); }
    int ConnectedCount() const { return m_connected.load(); }
    std::uint64_t AcknowledgedBytes() const { return m_acknowledged.load(); }
    std::uint64_t ReceivedBytes() const { return m_received.load(); }

    void OnConnected(int address) override;
    void OnDisconnected(int address, bool lost) override;
    int GetTransmitData(int address, std::uint8_t* buffer, int max) override;
    void OnDataReceived(int address, const std::uint8_t* data, int length) override;
    void OnTransmitDone(int address) override;

private:
    static std::size_t Index(int address) { return static_cast<std::size_t>(address) % kAddresses; }

    std::vector<std::uint8_t> m_payload;
    std::array<std::atomic<bool>, kAddresses> m_sending{};
    std::array<int, kAddresses> m_inFlight{};   // comms thread only
    std::atomic<int> m_connected{0};
    std::atomic<std::uint64_t> m_acknowledged{0};
    std::atomic<std::uint64_t> m_received{0};
};

}  // namespace bench
