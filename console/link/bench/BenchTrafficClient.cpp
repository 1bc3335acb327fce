/*
 * The benchmark's station: each address switched to sending hands out the payload, and each
 * completed transmission adds that address's last handed-out length to the acknowledged total.
 */
#include "BenchTrafficClient.h"

#include <algorithm>
#include <cstring>

namespace bench {

BenchTrafficClient::BenchTrafficClient(std::vector<std::uint8_t> payload) : m_payload(std::move(payload)) {}

void BenchTrafficClient::OnConnected(int address)
{
    ++m_connected;
}

void BenchTrafficClient::OnDisconnected(int address, bool lost)
{
    --m_connected;
}

int BenchTrafficClient::GetTransmitData(int address, std::uint8_t* buffer, int max)
{
    if (!m_sending[Index(address)].load())
        return 0;
    const int length = std::min(static_cast<int>(m_payload.size()), max);
    std::memcpy(buffer, m_payload.data(), static_cast<std::size_t>(length));
    // Kept per address so OnTransmitDone credits the bytes of the CDM it finishes; Index wraps
    // addresses modulo eight.
    m_inFlight[Index(address)] = length;
    return length;
}

void BenchTrafficClient::OnDataReceived(int, const std::uint8_t*, int length)
{
    m_received += static_cast<std::uint64_t>(length);
}

void BenchTrafficClient::OnTransmitDone(int address)
{
    m_acknowledged += static_cast<std::uint64_t>(m_inFlight[Index(address)]);
}

}  // namespace bench
