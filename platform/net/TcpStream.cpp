/*
 * A nonblocking TCP byte stream with deadlines. Open parses "host:port", and Connect tries each
 * resolved address in turn until one connects; Adopt takes a socket that is already connected
 * instead. Write and Read loop over send and recv and wait in WaitFor when the socket would block.
 * WaitFor polls an eventfd next to the socket, so Wake from another thread ends the wait, and
 * ClearWake resets the flag and drains the eventfd. Failures are stored in m_lastError, and
 * MarkLost also sets m_peerClosed, so Write and Read fail at once until a new connection is made.
 */
#include "TcpStream.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped to 0 once the deadline has passed, and to 1,000,000 so the value fits poll's int
// timeout.
int RemainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return 0;
    return left > 1'000'000 ? 1'000'000 : static_cast<int>(left);
}

// Polls a connecting socket until it is writable (1), the deadline passes (0) or poll fails (-1), in slices
// between which whileWaiting runs.
int WaitConnected(int fd, Clock::time_point deadline, const std::function<void()>& whileWaiting) {
    constexpr int kSliceMs = 10;
    for (;;) {
        const int left = RemainingMs(deadline);
        pollfd entry{fd, POLLOUT, 0};
        // With a callback the wait is cut into 10 ms slices. For example, 25 ms left polls for 10,
        // 10 and then 5 ms, with whileWaiting run after each slice in which nothing became ready.
        const int ready = ::poll(&entry, 1, whileWaiting ? std::min(left, kSliceMs) : left);
        if (ready < 0 && errno == EINTR) continue;
        // Even past the deadline, one poll with a zero timeout runs, so a socket that became
        // writable in the meantime still counts as connected.
        if (ready != 0 || left == 0) return ready;
        whileWaiting();
    }
}

void SetNoDelay(int fd) {
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

}  // namespace

TcpStream::TcpStream() : m_wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

bool TcpStream::Fail(int error) {
    m_lastError.store(static_cast<std::uint32_t>(error));
    return false;
}

void TcpStream::MarkLost(int error) {
    m_peerClosed.store(true);
    m_lastError.store(static_cast<std::uint32_t>(error));
}

bool TcpStream::SplitHostPort(const std::string& device, std::string& host, unsigned short& port) {
    std::size_t colon = device.rfind(':');
    // Splits at the last colon, so "::1:80" gives the host "::1". An empty host (":80") or an
    // empty port ("host:") is rejected.
    if (colon == std::string::npos || colon == 0 || colon + 1 == device.size()) return false;
    const char* first = device.data() + colon + 1;
    const char* last = device.data() + device.size();
    unsigned value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    // Everything after the colon must be digits forming 1 to 65535, so "80x" and "0" both fail.
    if (error != std::errc() || end != last || value == 0 || value > 65535) return false;
    host = device.substr(0, colon);
    port = static_cast<unsigned short>(value);
    return true;
}

bool TcpStream::Open(const std::string& device) {
    std::string host;
    unsigned short port = 0;
    if (!SplitHostPort(device, host, port)) return Fail(EINVAL);
    return Connect(host, port, m_connectTimeoutMs);
}

bool TcpStream::Connect(const std::string& host, unsigned short port, int timeoutMs) {
    return Connect(host, port, timeoutMs, {});
}

bool TcpStream::Connect(const std::string& host, unsigned short port, int timeoutMs,
                        const std::function<void()>& whileWaiting) {
    // An open stream is never replaced; it must be closed first.
    if (IsOpen()) return Fail(EBUSY);
    if (!m_wake.Valid()) return Fail(EMFILE);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || found == nullptr) {
        return Fail(EHOSTUNREACH);
    }
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int error = ECONNREFUSED;
    for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
        UniqueFd fd(::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
        if (!fd.Valid()) {
            error = errno;
            continue;
        }
        if (::connect(fd.Get(), a->ai_addr, a->ai_addrlen) != 0) {
            if (errno != EINPROGRESS) {
                error = errno;
                continue;
            }
            // All addresses share one deadline, so a slow first address leaves less time for the
            // next one.
            int ready = WaitConnected(fd.Get(), deadline, whileWaiting);
            if (ready <= 0) {
                error = ready == 0 ? ETIMEDOUT : errno;
                continue;
            }
            // SO_ERROR gives the result of the nonblocking connect, and 0 means it succeeded. If
            // every address fails, the error reported is the one from the last address tried.
            socklen_t size = sizeof error;
            if (::getsockopt(fd.Get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
            if (error != 0) continue;
        }
        ::freeaddrinfo(found);
        // TCP_NODELAY sends small writes at once instead of holding them back to join later ones.
        SetNoDelay(fd.Get());
        m_fd = std::move(fd);
        // A new connection clears any lost mark left by the previous one.
        m_peerClosed.store(false);
        return true;
    }
    ::freeaddrinfo(found);
    return Fail(error);
}

void TcpStream::Adopt(UniqueFd socket) {
    // Made nonblocking so that Read and Write, which wait only after EAGAIN, never block inside
    // recv or send.
    int flags = ::fcntl(socket.Get(), F_GETFL);
    ::fcntl(socket.Get(), F_SETFL, flags | O_NONBLOCK);
    SetNoDelay(socket.Get());
    m_fd = std::move(socket);
    m_peerClosed.store(false);
}

void TcpStream::Close() {
    m_fd.Reset();
}

// The settings are only stored; no socket option changes.
bool TcpStream::Configure(const LineSettings& settings) {
    m_settings = settings;
    return true;
}

int TcpStream::WaitFor(short events, Clock::time_point deadline) {
    for (;;) {
        // Returns -1 when woken (by the flag or the eventfd), 0 on a time-out or a failed poll,
        // and otherwise the socket's revents.
        if (m_wakeSet.load()) return -1;
        pollfd entries[2] = {{m_wake.Get(), POLLIN, 0}, {m_fd.Get(), events, 0}};
        int ready = ::poll(entries, 2, RemainingMs(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return 0;
        if (entries[0].revents & POLLIN) return -1;
        return entries[1].revents;
    }
}

std::size_t TcpStream::Write(const std::uint8_t* data, std::size_t length, int timeoutMs) {
    if (!IsOpen() || m_peerClosed.load()) {
        // EPIPE when the connection was marked lost, EBADF when none is open.
        Fail(IsOpen() ? EPIPE : EBADF);
        return 0;
    }
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t sent = 0;
    while (sent < length) {
        // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a SIGPIPE
        // signal.
        ssize_t n = ::send(m_fd.Get(), data + sent, length - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            MarkLost(errno);
            break;
        }
        // One deadline covers the whole write and progress does not extend it. On a time-out, a
        // wake or a lost connection, the bytes already sent are returned.
        int events = WaitFor(POLLOUT, deadline);
        if (events == 0) {
            Fail(ETIMEDOUT);
            break;
        }
        // A wake leaves m_lastError unchanged.
        if (events < 0) break;   // woken
        if (events & (POLLERR | POLLHUP)) {
            MarkLost(EPIPE);
            break;
        }
    }
    return sent;
}

ReadResult TcpStream::Read(std::uint8_t* buffer, std::size_t maxCount, const ReadTimeouts& timeouts) {
    ReadResult result;
    if (!IsOpen() || m_peerClosed.load()) {
        Fail(IsOpen() ? ECONNRESET : EBADF);
        result.status = ReadStatus::Failed;
        return result;
    }
    // firstByteMs limits the wait for the first data. Each chunk received then moves the deadline
    // to intervalMs from now, so data that keeps arriving is never cut off by the total time.
    auto deadline = Clock::now() + std::chrono::milliseconds(timeouts.firstByteMs);
    for (;;) {
        while (result.count < maxCount) {
            ssize_t n = ::recv(m_fd.Get(), buffer + result.count, maxCount - result.count, 0);
            if (n > 0) {
                result.count += static_cast<std::size_t>(n);
                deadline = Clock::now() + std::chrono::milliseconds(timeouts.intervalMs);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            MarkLost(n == 0 ? ECONNRESET : errno);   // 0: the peer closed its end
            result.status = ReadStatus::Failed;
            return result;
        }
        if (result.count == maxCount) {
            result.status = ReadStatus::Complete;
            return result;
        }
        if (m_wakeSet.load()) {
            result.status = ReadStatus::Woken;
            return result;
        }
        // Interval when some bytes arrived before the gap ran out, TimedOut when none did.
        if (Clock::now() >= deadline) {
            result.status = result.count > 0 ? ReadStatus::Interval : ReadStatus::TimedOut;
            return result;
        }
        int events = WaitFor(POLLIN, deadline);
        if (events < 0) {
            result.status = ReadStatus::Woken;
            return result;
        }
        // On a time-out the loop reads once more and then ends on the deadline.
    }
}

void TcpStream::Purge(bool input, bool /*output*/) {
    // Output is not touched. Input already received is drained without waiting, until recv reports
    // no more data, end of stream or an error.
    if (!input || !IsOpen()) return;
    std::uint8_t scratch[4096];
    while (::recv(m_fd.Get(), scratch, sizeof scratch, MSG_DONTWAIT) > 0) {
    }
}

// The flag stays set until ClearWake, so every later wait ends at once.
void TcpStream::Wake() {
    m_wakeSet.store(true);
    const std::uint64_t one = 1;
    (void)::write(m_wake.Get(), &one, sizeof one);
}

void TcpStream::ClearWake() {
    m_wakeSet.store(false);
    std::uint64_t count = 0;
    (void)::read(m_wake.Get(), &count, sizeof count);
}

}  // namespace platform
