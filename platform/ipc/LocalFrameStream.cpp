/*
 * Moves length-prefixed frames over a non-blocking socket descriptor held by number. WriteFrame
 * and ReadFrame try the system call at once, and only when it would block do they wait in WaitFor,
 * which polls until the deadline. One deadline spans every step of a frame, so a slow peer cannot
 * stretch a call past it.
 */
#include "LocalFrameStream.h"

#include "LocalMessageCodec.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool LocalFrameStream::WaitFor(short events, Deadline deadline)
{
    for (;;) {
        // Recomputed on each turn so that an interrupted poll waits only for the time left. Less
        // than one millisecond truncates to 0 and counts as timed out.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd entry{m_fd, events, 0};
        const int ready = poll(&entry, 1, static_cast<int>(left.count()));
        if (ready > 0)
            return true;   // errors and hang-ups show in the read or write that follows
        // A signal that interrupts poll leads to a retry; any other poll error ends the wait.
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

bool LocalFrameStream::WriteFrame(const LocalBytes& body, Deadline deadline)
{
    if (body.size() > LocalMessageCodec::kMaxFrameSize)
        return false;
    // The 4-byte prefix and the body go into one buffer, so a single send loop covers both and a
    // partial send resumes at the right byte.
    LocalBytes frame(LocalMessageCodec::kLengthPrefixSize);
    LocalMessageCodec::PutLength(frame.data(), static_cast<std::uint32_t>(body.size()));
    frame.insert(frame.end(), body.begin(), body.end());
    std::size_t sent = 0;
    while (sent < frame.size()) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE sent to the
        // process.
        const ssize_t count = send(m_fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count > 0) {
            sent += static_cast<std::size_t>(count);
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitFor(POLLOUT, deadline))
                return false;
        } else {
            // Covers send returning 0 and errors such as EPIPE or ECONNRESET.
            return false;
        }
    }
    return true;
}

bool LocalFrameStream::ReadExactly(std::uint8_t* buffer, std::size_t length, Deadline deadline)
{
    std::size_t received = 0;
    while (received < length) {
        const ssize_t count = recv(m_fd, buffer + received, length - received, MSG_DONTWAIT);
        if (count > 0) {
            received += static_cast<std::size_t>(count);
        } else if (count == 0) {
            return false;   // the peer went away mid-frame
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!WaitFor(POLLIN, deadline))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

std::optional<LocalBytes> LocalFrameStream::ReadFrame(Deadline deadline)
{
    std::uint8_t prefix[LocalMessageCodec::kLengthPrefixSize];
    if (!ReadExactly(prefix, sizeof prefix, deadline))
        return std::nullopt;
    const std::uint32_t length = LocalMessageCodec::GetLength(prefix);
    // Checked before the body buffer is allocated, so a prefix claiming up to 4 GiB allocates
    // nothing.
    if (length > LocalMessageCodec::kMaxFrameSize)
        return std::nullopt;
    // A zero length gives an empty body, and ReadExactly then returns true at once.
    LocalBytes body(length);
    if (!ReadExactly(body.data(), body.size(), deadline))
        return std::nullopt;
    return body;
}

bool LocalFrameStream::PeerIsSameUser() const
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(m_fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
        return false;
    // Compares the effective uid with the uid the kernel recorded for the peer.
    return credentials.uid == geteuid();
}

}  // namespace platform
