/*
 * Wraps a platform serial port made by a factory (termios by default) and opened under the name a
 * resolver gives (the port map by default). Each platform call that can fail goes through Record,
 * which keeps the Win32-style call name and the errno for LastCall and LastError. ApplyState is
 * the one path that configures the line, and m_state changes only when it succeeds; Control reads
 * and changes that state by code. A device-gone error while open sets a flag that LineLost keeps
 * reporting until Close.
 */
#include "CSerialPort.h"

#include <PortMap.h>
#include <TermiosSerialPort.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

namespace station {

namespace {

// Writes get 10 ms per byte, so 64 bytes get 640 ms; the product is taken in long long and capped
// at INT_MAX so a huge length cannot overflow.
constexpr int kWriteMsPerByte = 10;
constexpr int kTransmitCharMs = 10;

SerialPortFactory OrTermiosPorts(SerialPortFactory factory)
{
    if (factory)
        return factory;
    return [] { return std::make_unique<platform::TermiosSerialPort>(); };
}

PortResolver OrPortMap(PortResolver resolve)
{
    if (resolve)
        return resolve;
    return [](const std::string& name) { return platform::PortMap().Resolve(name); };
}

bool ToParity(int parity, platform::Parity& out)
{
    switch (parity) {
    case 0: out = platform::Parity::None; return true;
    case 1: out = platform::Parity::Odd; return true;
    case 2: out = platform::Parity::Even; return true;
    default: return false;   // mark and space parity: termios has none
    }
}

// What a call on a device that has hung up or been unplugged fails with.
bool DeviceGone(std::uint32_t error)
{
    return error == EIO || error == ENXIO || error == ENODEV;
}

int IntAt(const void* value)
{
    return value ? *static_cast<const int*>(value) : 0;
}

}  // namespace

CSerialPort::CSerialPort(SerialPortFactory factory, PortResolver resolve)
    : m_factory(OrTermiosPorts(std::move(factory))), m_resolve(OrPortMap(std::move(resolve)))
{
}

CSerialPort::~CSerialPort()
{
    Close();
}

// Gives true only for error 0, so callers can return it as their own success.
bool CSerialPort::Record(const char* call, std::uint32_t error)
{
    m_lastCall = call;
    m_lastError = error;
    return error == 0;
}

bool CSerialPort::Open(const std::string& name, int baud, int parity)
{
    // Any earlier port is closed first; on failure m_port is reset and m_open stays false.
    Close();
    m_port = m_factory();
    if (!m_port->Open(m_resolve(name))) {
        Record("CreateFile()", m_port->LastError());
        m_port.reset();
        return false;
    }
    // Every field the record has is set here; XON/XOFF and the like stay off, as the raw line has them.
    PortState state;
    state.baud = baud;
    state.dataBits = 8;
    state.parity = parity;
    // Stop bits of 0 mean one stop bit: ApplyState gives two only for 2.
    state.stopBits = 0;
    state.checkParity = true;
    state.ctsOutputFlow = true;
    state.dsrOutputFlow = true;
    state.dtrControl = LineControl::Handshake;
    state.rtsControl = LineControl::Handshake;
    state.discardNul = true;
    // m_open is still false here, so a device-gone failure during Open does not set the lost flag.
    if (!ApplyState(state)) {
        m_port->Close();
        m_port.reset();
        return false;
    }
    m_name = name;
    m_open = true;
    return true;
}

void CSerialPort::Close()
{
    if (m_port)
        m_port->Close();
    m_port.reset();
    m_name.clear();
    m_open = false;
    m_deviceGone = false;
}

bool CSerialPort::ApplyState(const PortState& state)
{
    platform::LineSettings line;
    line.baud = state.baud;
    line.dataBits = state.dataBits;
    line.stopBits = state.stopBits == 2 ? 2 : 1;
    line.checkParity = state.checkParity;
    // Parity 3 or 4 fails with EINVAL before the port is touched.
    if (!ToParity(state.parity, line.parity))
        return Record("SetCommState()", EINVAL);
    if (!m_port->Configure(line) || !m_port->SetHardwareFlowControl(state.ctsOutputFlow) ||
        !m_port->SetModemLines(state.dtrControl != LineControl::Disable, state.rtsControl != LineControl::Disable)) {
        const std::uint32_t error = m_port->LastError();
        // The flag only ever goes from false to true here; only Close clears it.
        m_deviceGone = m_deviceGone || (m_open && DeviceGone(error));
        return Record("SetCommState()", error);
    }
    // Reached only on success, so a failed Control(17) or handshake change leaves the previous
    // settings recorded.
    m_state = state;
    return true;
}

int CSerialPort::Read(std::string& data, int size, int waitMs)
{
    data.clear();
    // One byte of size is held back: size 2 reads at most one byte, as WaitFor asks, and size 1 or
    // less reads nothing.
    if (!m_open || size <= 1)
        return 0;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::max(size - 1, 0)));
    const platform::ReadResult result = m_port->Read(buffer.data(), buffer.size(), {std::max(waitMs, 0), 0});
    const bool failed = result.status == platform::ReadStatus::Failed;
    Record("ReadFile()", failed ? m_port->LastError() : 0);
    if (failed)
        return 0;
    // With discardNul on, 0x00 bytes are dropped, so the count returned is the bytes kept, which
    // can be fewer than were read.
    for (std::size_t i = 0; i < result.count; ++i)
        if (buffer[i] != 0 || !m_state.discardNul)
            data.push_back(static_cast<char>(buffer[i]));
    return static_cast<int>(data.size());
}

int CSerialPort::Write(const std::uint8_t* bytes, int length)
{
    if (!m_open || length <= 0)
        return 0;
    const int timeoutMs = static_cast<int>(std::min<long long>(1LL * kWriteMsPerByte * length, INT_MAX));
    const std::size_t written = m_port->Write(bytes, static_cast<std::size_t>(length), timeoutMs);
    // An error is recorded only for a short write; a full write clears the last error.
    Record("WriteFile()", written < static_cast<std::size_t>(length) ? m_port->LastError() : 0);
    return static_cast<int>(written);
}

bool CSerialPort::LineLost() const
{
    return m_open && (m_deviceGone || m_port->HasHungUp());
}

// Termios has no queue to jump: with the handshake off the byte goes straight out.
int CSerialPort::TransmitChar(std::uint8_t byte)
{
    if (!m_open)
        return 0;
    return m_port->Write(&byte, 1, kTransmitCharMs) == 1 ? 1 : 0;
}

int CSerialPort::SetHandshake(const void* value)
{
    PortState state = m_state;
    const bool on = IntAt(value) != 0;
    state.ctsOutputFlow = on;
    state.dsrOutputFlow = on;
    // Only DTR follows the switch; RTS keeps its setting from m_state.
    state.dtrControl = on ? LineControl::Handshake : LineControl::Disable;
    return ApplyState(state) ? 1 : 0;
}

int CSerialPort::Control(int code, void* value)
{
    if (!m_open)
        return 0;
    switch (code) {
    case 1: return static_cast<int>(m_port->InputWaiting());
    case 2: return static_cast<int>(m_port->OutputWaiting());
    case 3: m_port->Purge(true, false); return 0;
    case 4: m_port->Purge(false, true); return 0;
    case 5: return SetHandshake(value);
    // Only bit 0 of the int counts: 1 drops NULs, 0 keeps them.
    case 9: m_state.discardNul = (IntAt(value) & 1) != 0; return 0;
    case 16:
        if (value)
            *static_cast<PortState*>(value) = m_state;
        return 0;
    case 17:
        if (value)
            ApplyState(*static_cast<const PortState*>(value));
        return 0;
    // These answer 1 when output is not held by that line.
    case 20: return m_port->OutputHeldByCts() ? 0 : 1;
    case 21: return m_port->OutputHeldByDsr() ? 0 : 1;
    default: return 0;
    }
}

}  // namespace station
