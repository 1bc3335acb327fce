#pragma once
// The controller link's TCP/IP port, on a platform TCP stream. Receive looks for data without waiting (or
// waits a few milliseconds when asked), in place of the socket's read notification; a send never raises
// SIGPIPE. A connection the peer has closed counts as lost: reads and sends fail from then on. Failing
// calls are recorded by their names ("Create()", "Connect()", "Receive()", "Send()") with the errno value.

#include <TcpStream.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace station {

class CTcpPort {
public:
    // whileWaiting runs every few milliseconds while a connect or a send waits; a send that no byte leaves for
    // sendPatience returns what went out.
    CTcpPort(std::chrono::milliseconds connectLimit, std::chrono::milliseconds sendPatience,
             std::function<void()> whileWaiting);
    ~CTcpPort();
    CTcpPort(const CTcpPort&) = delete;
    CTcpPort& operator=(const CTcpPort&) = delete;

    bool Open(const std::string& host, unsigned port);
    void Close();
    bool IsOpen() const { return m_open; }
    bool Lost() const { return m_open && m_stream.PeerClosed(); }

    // At most size - 1 bytes into data (emptied first); 0 when nothing is there, -1 when the connection failed.
    int Receive(std::string& data, int size, int waitMs = 0);
    // The count that went out: every byte, or fewer once none has gone out for the send patience; -1 when the
    // connection failed.
    int Send(const std::uint8_t* bytes, int length);
    int TransmitChar(std::uint8_t byte);
    int Control(int code, void* value);

    std::uint32_t LastError() const { return m_lastError; }
    const std::string& LastCall() const { return m_lastCall; }
    void ClearError() { m_lastError = 0; }
    const std::string& Host() const { return m_host; }
    unsigned Port() const { return m_port; }

private:
    void Record(const char* call, std::uint32_t error);

    std::chrono::milliseconds m_connectLimit;
    std::chrono::milliseconds m_sendPatience;
    std::function<void()> m_whileWaiting;
    std::uint32_t m_lastError = 0;
    std::string m_lastCall;
    bool m_open = false;
    std::string m_host;
    unsigned m_port = 0;
    platform::TcpStream m_stream;
};

}  // namespace station
