#pragma once
// The controller side of the link demo on the master: at each address it hands the engine a message
// now and then and counts what comes back, so that the statistics move.

#include "NCCPClient.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>

namespace sim {

class DemoTrafficClient : public ZEL::NCCPClient {
public:
    static constexpr int kAddresses = 8;

    // One message of `size` bytes per address every `interval`.
    DemoTrafficClient(std::size_t size, std::chrono::milliseconds interval);

    unsigned Connections(int address) const { return m_connections[Index(address)].load(); }
    unsigned Losses(int address) const { return m_losses[Index(address)].load(); }
    unsigned Echoes(int address) const { return m_echoes[Index(address)].load(); }

    void OnConnected(int address) override;
    void OnDisconnected(int address, bool lost) override;
    int GetTransmitData(int address, std::uint8_t* buffer, int max) override;
    void OnDataReceived(int address, const std::uint8_t* data, int length) override;
    void OnTransmitDone(int address) override {}

private:
    using Clock = std::chrono::steady_clock;
    static std::size_t Index(int address) { return static_cast<std::size_t>(address) % kAddresses; }

    std::size_t m_size;
    std::chrono::milliseconds m_interval;
    std::array<Clock::time_point, kAddresses> m_nextSend{};
    std::array<std::uint8_t, kAddresses> m_sequence{};
    std::array<std::atomic<unsigned>, kAddresses> m_connections{};
    std::array<std::atomic<unsigned>, kAddresses> m_losses{};
    std::array<std::atomic<unsigned>, kAddresses> m_echoes{};
};

}  // namespace sim
