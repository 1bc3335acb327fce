/*
 * Listens for TCP connections on an IPv4 address and hands each accepted socket to a TcpStream. An
 * eventfd made at construction lets Wake, called from another thread, end a waiting Accept. Wake
 * sets a flag and writes to the eventfd. Accept checks the flag before polling and then polls the
 * eventfd together with the listening socket. ClearWake must reset both before Accept can wait
 * again.
 */
#include "TcpListener.h"

#include <cerrno>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

TcpListener::TcpListener() : m_wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

bool TcpListener::Listen(const std::string& address, unsigned short port) {
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    // Only numeric IPv4 text parses, so a host name fails with EINVAL.
    if (::inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1) {
        m_lastError = EINVAL;
        return false;
    }
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    int one = 1;
    // LastError keeps the errno of the first step that failed, and m_fd is left as it was.
    if (!fd.Valid() || ::setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
        ::bind(fd.Get(), reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 || ::listen(fd.Get(), 4) != 0) {
        m_lastError = errno;
        return false;
    }
    // With port 0 the kernel picks the port, and getsockname reads it back so Port() can report
    // it.
    socklen_t size = sizeof where;
    ::getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&where), &size);
    m_port = ntohs(where.sin_port);
    m_fd = std::move(fd);
    return true;
}

void TcpListener::Close() {
    m_fd.Reset();
}

bool TcpListener::Accept(TcpStream& stream, int timeoutMs) {
    if (!IsListening()) {
        m_lastError = EBADF;
        return false;
    }
    pollfd entries[2] = {{m_wake.Get(), POLLIN, 0}, {m_fd.Get(), POLLIN, 0}};
    if (m_wakeSet.load()) return false;
    int ready = ::poll(entries, 2, timeoutMs);
    // A time-out, a failed poll or a readable eventfd all return false without changing LastError.
    if (ready <= 0 || (entries[0].revents & POLLIN)) return false;
    int fd = ::accept4(m_fd.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
        m_lastError = errno;
        return false;
    }
    stream.Adopt(UniqueFd(fd));
    return true;
}

void TcpListener::Wake() {
    m_wakeSet.store(true);
    const std::uint64_t one = 1;
    (void)::write(m_wake.Get(), &one, sizeof one);
}

void TcpListener::ClearWake() {
    m_wakeSet.store(false);
    std::uint64_t count = 0;
    (void)::read(m_wake.Get(), &count, sizeof count);
}

}  // namespace platform
