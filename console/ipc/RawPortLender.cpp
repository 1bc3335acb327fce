#include "RawPortLender.h"

#include "PortMap.h"
#include "TermiosSerialPort.h"

#include <cerrno>

namespace ZEL {
namespace {

// The writer hands the port small pieces, so that the progress a borrower reads moves with the line.
constexpr std::size_t kWritePiece = 64;
constexpr int kWritePieceTimeoutMs = 200;

platform::Parity ToParity(char parity)
{
    return parity == 'e' ? platform::Parity::Even : parity == 'o' ? platform::Parity::Odd : platform::Parity::None;
}

}  // namespace

RawPortLender::RawPortLender()
    : RawPortLender([] { return std::make_unique<platform::TermiosSerialPort>(); },
                    [](int port) { return platform::PortMap().DevicePath(port); })
{
}

RawPortLender::RawPortLender(PortFactory makePort, DeviceResolver resolveDevice)
    : m_makePort(std::move(makePort)), m_resolveDevice(std::move(resolveDevice))
{
}

RawPortLender::~RawPortLender()
{
    Close();
}

void RawPortLender::Configure(const RawPortSettings& settings)
{
    Close();
    m_settings = settings;
}

bool RawPortLender::IsOpen() const
{
    return m_port && m_port->IsOpen();
}

// The serial layer has no output flow control yet: a line that needs it would overrun the device on
// the far end and lose data silently, so such a port is not opened at all (the send then answers 0).
bool RawPortLender::FlowControlAvailable() const
{
    return m_settings.flow != kFlowCts && m_settings.flow != kFlowXonXoff;
}

bool RawPortLender::Open()
{
    if (!FlowControlAvailable())
        return false;
    const std::string device = m_resolveDevice(m_settings.port);
    auto port = m_makePort();
    if (device.empty() || !port->Open(device))
        return false;
    platform::LineSettings line;
    line.baud = m_settings.baud;
    line.dataBits = m_settings.dataBits;
    line.parity = ToParity(m_settings.parity);
    line.stopBits = m_settings.stopBits;
    line.checkParity = line.parity != platform::Parity::None;
    if (!port->Configure(line)) {
        port->Close();
        return false;
    }
    m_port = std::move(port);
    return true;
}

bool RawPortLender::Send(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.empty()) {
        Close();
        return true;
    }
    if (Writing())
        return false;   // the earlier buffer is still being written
    if (m_writer.joinable())
        Collect();
    if (!IsOpen() && !Open())
        return false;
    m_sendBuffer = bytes;
    m_written = 0;
    m_failed = false;
    m_abort = false;
    m_drained = false;
    m_writer = std::thread([this] { Write(); });
    return true;
}

void RawPortLender::Write()
{
    std::size_t written = 0;
    while (written < m_sendBuffer.size() && !m_abort) {
        const std::size_t piece = std::min(kWritePiece, m_sendBuffer.size() - written);
        const std::size_t count = m_port->Write(m_sendBuffer.data() + written, piece, kWritePieceTimeoutMs);
        written += count;
        m_written = written;
        // A write that runs out of time is held back by the line (flow control) and goes on; any
        // other shortfall is a port that failed.
        const bool held = count < piece && m_port->LastError() == ETIMEDOUT;
        m_held = held;
        if (count < piece && !held && !m_abort) {
            m_failed = true;
            break;
        }
    }
    m_held = false;
    m_drained = true;
}

std::uint32_t RawPortLender::Progress()
{
    if (!IsOpen() || m_sendBuffer.empty())
        return kIdle;
    const std::size_t length = m_sendBuffer.size();
    const std::size_t written = m_written;
    if (!m_drained) {
        const std::uint32_t held = m_held ? 1u : 0u;
        return held << 16 | static_cast<std::uint32_t>(written == length ? written - 1 : written);
    }
    // The whole buffer is out (or the port gave up): collect the write and count what went.
    const bool failed = m_failed;
    Collect();
    return static_cast<std::uint32_t>(failed ? written : length);
}

void RawPortLender::Collect()
{
    if (m_writer.joinable())
        m_writer.join();
    m_sendBuffer.clear();
    m_written = 0;
    m_drained = false;
    m_failed = false;
}

void RawPortLender::Close()
{
    if (m_writer.joinable()) {
        m_abort = true;
        m_port->Wake();
        m_writer.join();
    }
    Collect();
    if (m_port) {
        m_port->Purge(true, true);
        m_port->ClearWake();
        m_port->Close();
        m_port.reset();
    }
}

}  // namespace ZEL
