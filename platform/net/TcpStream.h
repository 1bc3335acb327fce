#pragma once
// A TCP connection that behaves as a serial port: the same reads with time-outs and the same wake, so a link
// engine runs over either. Connecting does not block beyond its time limit; writes never raise SIGPIPE;
// small writes go out at once (TCP_NODELAY). A peer that closes, or a connection that fails, makes reads
// return Failed and PeerClosed() true: unlike a quiet serial line, a lost connection is noticed.
//
// Open(device) takes "host:port" and connects within the connect time-out; line settings are accepted and
// kept but mean nothing on TCP.

#include "ISerialPort.h"
#include "UniqueFd.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

namespace platform {

class TcpStream final : public ISerialPort {
public:
    TcpStream();
    ~TcpStream() override = default;
    TcpStream(const TcpStream&) = delete;
    TcpStream& operator=(const TcpStream&) = delete;

    // Connects to host (a name or an address) and port within timeoutMs. False with LastError() (errno,
    // ETIMEDOUT when the time passed, ECONNREFUSED when refused).
    bool Connect(const std::string& host, unsigned short port, int timeoutMs);
    // The same, calling whileWaiting every few milliseconds until the connection stands or fails (a caller on
    // a user-interface thread keeps its messages flowing).
    bool Connect(const std::string& host, unsigned short port, int timeoutMs, const std::function<void()>& whileWaiting);
    // Takes over a connected socket (from TcpListener::Accept).
    void Adopt(UniqueFd socket);

    void SetConnectTimeout(int milliseconds) { m_connectTimeoutMs = milliseconds; }
    // "host:port"; false with LastError() EINVAL when the text is not of that form.
    static bool SplitHostPort(const std::string& device, std::string& host, unsigned short& port);

    bool Open(const std::string& device) override;
    bool IsOpen() const override { return m_fd.Valid(); }
    void Close() override;
    bool Configure(const LineSettings& settings) override;
    LineSettings CurrentSettings() const override { return m_settings; }
    std::size_t Write(const std::uint8_t* data, std::size_t length, int timeoutMs) override;
    ReadResult Read(std::uint8_t* buffer, std::size_t maxCount, const ReadTimeouts& timeouts) override;
    void Purge(bool input, bool output) override;
    void Wake() override;
    void ClearWake() override;
    std::uint32_t LastError() const override { return m_lastError.load(); }

    bool PeerClosed() const { return m_peerClosed.load(); }

private:
    using Clock = std::chrono::steady_clock;

    bool Fail(int error);
    void MarkLost(int error);
    // Polls the socket and the wake descriptor until the deadline; returns the socket's events (0 on time-out),
    // -1 when woken.
    int WaitFor(short events, Clock::time_point deadline);

    UniqueFd m_fd;
    UniqueFd m_wake;
    std::atomic<bool> m_wakeSet{false};
    std::atomic<bool> m_peerClosed{false};
    LineSettings m_settings;
    int m_connectTimeoutMs = 5000;
    std::atomic<std::uint32_t> m_lastError{0};
};

}  // namespace platform
