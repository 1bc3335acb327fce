/*
 * Wraps a serial port so that write waits and the wait for a reply's first byte are multiplied by
 * the patience factor, capped at INT_MAX. Once the shared cut flag holds, writes claim every byte
 * without touching the port. Reads that neither fail nor are woken come back empty.
 */
#include "PatientSerialPort.h"

#include <climits>

namespace ZEL::test {

PatientSerialPort::PatientSerialPort(std::unique_ptr<platform::ISerialPort> port, int patience,
                                     std::shared_ptr<const std::atomic<bool>> cut)
    : m_port(std::move(port)), m_patience(patience), m_cut(std::move(cut))
{
}

std::size_t PatientSerialPort::Write(const std::uint8_t* data, std::size_t length, int timeoutMs)
{
    if (IsCut())
        return length;   // gone nowhere
    return m_port->Write(data, length, Stretched(timeoutMs));
}

platform::ReadResult PatientSerialPort::Read(std::uint8_t* buffer, std::size_t maxCount,
                                             const platform::ReadTimeouts& timeouts)
{
    // Only the wait for the first byte: once an answer flows, the simulator is running.
    platform::ReadResult result = m_port->Read(buffer, maxCount, {Stretched(timeouts.firstByteMs), timeouts.intervalMs});
    // The read still reaches the wrapped port while cut, so whatever arrived is consumed; Failed
    // and Woken keep their status so the master still sees errors and wake-ups.
    if (IsCut() && result.status != platform::ReadStatus::Failed && result.status != platform::ReadStatus::Woken)
        result = platform::ReadResult{};   // heard by nobody
    return result;
}

int PatientSerialPort::Stretched(int milliseconds) const
{
    if (milliseconds <= 0)
        return milliseconds;
    // Dividing INT_MAX by the factor before multiplying avoids overflow: with patience 10, 300 ms
    // becomes 3000 ms, while any wait above INT_MAX/10 becomes INT_MAX. Zero and negative waits
    // pass through unchanged.
    return milliseconds > INT_MAX / m_patience ? INT_MAX : milliseconds * m_patience;
}

}  // namespace ZEL::test
