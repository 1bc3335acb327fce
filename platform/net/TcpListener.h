#pragma once
// A listening TCP socket for simulated peers: binds an address (port 0 picks a free one) and accepts
// connections with a time limit; Wake() interrupts a waiting Accept from another thread.

#include "TcpStream.h"
#include "UniqueFd.h"

#include <atomic>
#include <string>

namespace platform {

class TcpListener {
public:
    TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // Listens on address:port ("127.0.0.1", 0 for any free port). False with LastError() (errno).
    bool Listen(const std::string& address, unsigned short port);
    bool IsListening() const { return m_fd.Valid(); }
    void Close();
    unsigned short Port() const { return m_port; }

    // Waits up to timeoutMs for a connection and hands it to `stream`. False on time-out, wake or failure.
    bool Accept(TcpStream& stream, int timeoutMs);
    void Wake();
    void ClearWake();

    int LastError() const { return m_lastError; }

private:
    UniqueFd m_fd;
    UniqueFd m_wake;
    std::atomic<bool> m_wakeSet{false};
    unsigned short m_port = 0;
    int m_lastError = 0;
};

}  // namespace platform
