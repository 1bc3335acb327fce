/*
 * Paces test traffic per address and counts link events: GetTransmitData hands out at most one
 * message per interval per address, filled with bytes counting up from a per-address sequence,
 * while the connection, loss and echo counters are atomics read back through Connections, Losses
 * and Echoes.
 */
#include "DemoTrafficClient.h"

#include <algorithm>

namespace sim {

DemoTrafficClient::DemoTrafficClient(std::size_t size, std::chrono::milliseconds interval)
    : m_size(size), m_interval(interval)
{
}

void DemoTrafficClient::OnConnected(int address)
{
    ++m_connections[Index(address)];
}

void DemoTrafficClient::OnDisconnected(int address, bool lost)
{
    if (lost)
        ++m_losses[Index(address)];
}

int DemoTrafficClient::GetTransmitData(int address, std::uint8_t* buffer, int max)
{
    // Addresses share slots modulo 8, so address 9 uses the same timer, sequence and counters as
    // address 1.
    const std::size_t slot = Index(address);
    const auto now = Clock::now();
    // The time points start at the clock's epoch, so each address sends on its first call.
    if (now < m_nextSend[slot])
        return 0;
    m_nextSend[slot] = now + m_interval;
    const std::size_t size = std::min(m_size, static_cast<std::size_t>(max));
    const std::uint8_t sequence = m_sequence[slot]++;
    for (std::size_t i = 0; i < size; ++i)
        buffer[i] = static_cast<std::uint8_t>(sequence + i);
    return static_cast<int>(size);
}

void DemoTrafficClient::OnDataReceived(int address, const std::uint8_t*, int)
{
    ++m_echoes[Index(address)];
}

}  // namespace sim
