#include "CTcpPort.h"

#include <algorithm>
#include <cerrno>
#include <vector>

namespace station {

namespace {

constexpr int kSendSliceMs = 10;

// Errors of making the socket rather than of reaching the peer.
bool IsCreateError(std::uint32_t error)
{
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM || error == EAFNOSUPPORT;
}

}  // namespace

CTcpPort::CTcpPort(std::chrono::milliseconds connectLimit, std::chrono::milliseconds sendPatience,
                   std::function<void()> whileWaiting)
    : m_connectLimit(connectLimit), m_sendPatience(sendPatience), m_whileWaiting(std::move(whileWaiting))
{
}

CTcpPort::~CTcpPort()
{
    Close();
}

void CTcpPort::Record(const char* call, std::uint32_t error)
{
    m_lastCall = call;
    m_lastError = error;
}

bool CTcpPort::Open(const std::string& host, unsigned port)
{
    Close();
    if (port == 0 || port > 65535) {
        Record("Connect()", EINVAL);
        return false;
    }
    if (!m_stream.Connect(host, static_cast<unsigned short>(port), static_cast<int>(m_connectLimit.count()),
                          m_whileWaiting)) {
        const std::uint32_t error = m_stream.LastError();
        Record(IsCreateError(error) ? "Create()" : "Connect()", error);
        return false;
    }
    m_host = host;
    m_port = port;
    m_open = true;
    return true;
}

void CTcpPort::Close()
{
    m_stream.Close();
    m_host.clear();
    m_open = false;
}

int CTcpPort::Receive(std::string& data, int size, int waitMs)
{
    data.clear();
    if (!m_open || size <= 1)
        return 0;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::max(size - 1, 0)));
    const platform::ReadResult result = m_stream.Read(buffer.data(), buffer.size(), {std::max(waitMs, 0), 0});
    // What came before the peer closed is handed on first; the next read answers the close.
    if (result.count == 0 && result.status == platform::ReadStatus::Failed) {
        Record("Receive()", m_stream.LastError());
        return -1;
    }
    if (result.count == 0)
        return 0;   // no data: nothing read, nothing recorded
    Record("Receive()", 0);
    data.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(result.count));
    return static_cast<int>(result.count);
}

// A blocking send that keeps the caller's messages flowing while the connection takes the bytes. Once no byte
// has gone out for the send patience it returns what went out by then: a controller that stops reading must
// not hold its caller inside the send, which could then neither tell it nor be cancelled.
int CTcpPort::Send(const std::uint8_t* bytes, int length)
{
    if (!m_open || length < 0)
        return -1;
    auto lastProgress = std::chrono::steady_clock::now();
    std::size_t sent = 0;
    while (sent < static_cast<std::size_t>(length)) {
        const std::size_t taken = m_stream.Write(bytes + sent, static_cast<std::size_t>(length) - sent, kSendSliceMs);
        sent += taken;
        if (m_stream.PeerClosed()) {
            Record("Send()", m_stream.LastError());
            return -1;
        }
        if (sent == static_cast<std::size_t>(length))
            break;
        const auto now = std::chrono::steady_clock::now();
        if (taken > 0)
            lastProgress = now;
        else if (now - lastProgress >= m_sendPatience) {
            Record("Send()", ETIMEDOUT);
            break;
        }
        if (m_whileWaiting)
            m_whileWaiting();
    }
    return static_cast<int>(sent);
}

int CTcpPort::TransmitChar(std::uint8_t byte)
{
    Send(&byte, 1);
    return 1;
}

int CTcpPort::Control(int code, void* value)
{
    switch (code) {
    case 1: case 2: case 3: case 4: case 5: case 9: case 16: case 17: return 1;
    default: return 0;
    }
}

}  // namespace station
