#pragma once
// Length-prefixed frames over a connected local socket, every read and write bounded by a deadline, and
// the check of who is at the other end.

#include "LocalMessage.h"

#include <chrono>
#include <optional>

namespace platform {

class LocalFrameStream {
public:
    using Deadline = std::chrono::steady_clock::time_point;

    explicit LocalFrameStream(int fd) : m_fd(fd) {}

    bool WriteFrame(const LocalBytes& body, Deadline deadline);
    // Nothing on time-out, end of stream, or a length above the codec's cap (the body is never read then).
    std::optional<LocalBytes> ReadFrame(Deadline deadline);

    // True when the peer runs as this process's effective user (SO_PEERCRED).
    bool PeerIsSameUser() const;

private:
    bool WaitFor(short events, Deadline deadline);
    bool ReadExactly(std::uint8_t* buffer, std::size_t length, Deadline deadline);

    int m_fd;
};

}  // namespace platform
