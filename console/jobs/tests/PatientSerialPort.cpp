#include "PatientSerialPort.h"

#include <climits>

namespace ZEL::test {

PatientSerialPort::PatientSerialPort(std::unique_ptr<platform::ISerialPort> port, int patience)
    : m_port(std::move(port)), m_patience(patience)
{
}

std::size_t PatientSerialPort::Write(const std::uint8_t* data, std::size_t length, int timeoutMs)
{
    return m_port->Write(data, length, Stretched(timeoutMs));
}

platform::ReadResult PatientSerialPort::Read(std::uint8_t* buffer, std::size_t maxCount,
                                             const platform::ReadTimeouts& timeouts)
{
    // Only the wait for the first byte: once an answer flows, the simulator is running.
    return m_port->Read(buffer, maxCount, {Stretched(timeouts.firstByteMs), timeouts.intervalMs});
}

int PatientSerialPort::Stretched(int milliseconds) const
{
    if (milliseconds <= 0)
        return milliseconds;
    return milliseconds > INT_MAX / m_patience ? INT_MAX : milliseconds * m_patience;
}

}  // namespace ZEL::test
