/*
 * Creates a pseudo-terminal pair and moves bytes through its master end for a simulated peer. Open
 * builds the pair step by step: master, grant, unlock, slave path, a raw keep-alive descriptor on
 * the slave, and finally a non-blocking master. Any failed step goes through Fail, which records
 * errno and tears down what was built. WriteMaster and ReadMaster loop over non-blocking calls and
 * sleep in poll until a deadline fixed at entry.
 */
#include "PseudoTerminal.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Rounds up, so a deadline 0.3 ms away gives 1 and poll still waits. A past deadline gives 0, and
// long spans are capped at INT_MAX.
int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, INT_MAX));
}

bool MakeRaw(int fd)
{
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0)
        return false;
    ::cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_cc[VMIN] = 1;   // with O_NONBLOCK an empty read then fails with EAGAIN instead of returning 0
    settings.c_cc[VTIME] = 0;
    return ::tcsetattr(fd, TCSANOW, &settings) == 0;
}

}  // namespace

bool PseudoTerminal::Fail()
{
    // errno is taken before Close, because closing descriptors could change it.
    m_lastError = errno;
    Close();
    return false;
}

bool PseudoTerminal::Open()
{
    Close();
    m_master.Reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!m_master.Valid() || ::grantpt(m_master.Get()) != 0 || ::unlockpt(m_master.Get()) != 0)
        return Fail();

    char path[PATH_MAX];
    if (::ptsname_r(m_master.Get(), path, sizeof path) != 0)
        return Fail();
    m_slavePath = path;

    // The master's own side starts raw; termios calls on either end set the slave's side.
    m_slaveKeepAlive.Reset(::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!m_slaveKeepAlive.Valid() || !MakeRaw(m_slaveKeepAlive.Get()))
        return Fail();

    // With a non-blocking master, reads and writes return EAGAIN instead of stalling, so all
    // waiting happens in poll under the deadline.
    const int flags = ::fcntl(m_master.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(m_master.Get(), F_SETFL, flags | O_NONBLOCK) != 0)
        return Fail();
    m_lastError = 0;
    return true;
}

void PseudoTerminal::Close()
{
    m_master.Reset();
    m_slaveKeepAlive.Reset();
    m_slavePath.clear();
}

void PseudoTerminal::CloseMaster()
{
    // The keep-alive descriptor and slave path stay, so a port on the slave remains open.
    m_master.Reset();
}

bool PseudoTerminal::WaitMaster(short events, int timeoutMs)
{
    pollfd entry{m_master.Get(), events, 0};
    const int ready = ::poll(&entry, 1, timeoutMs);
    // Returns false on a time-out, a signal or a poll error. It also returns false when only other
    // bits, such as POLLHUP, came back.
    return ready > 0 && (entry.revents & events) != 0;
}

std::size_t PseudoTerminal::WriteMaster(const std::uint8_t* data, std::size_t length, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t written = 0;
    while (written < length && m_master.Valid()) {
        const ssize_t n = ::write(m_master.Get(), data + written, length - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            m_lastError = errno;
            break;
        }
        // A timeoutMs of 0 still makes one write attempt, then stops here with ETIMEDOUT for
        // whatever is left.
        const int left = MillisecondsLeft(deadline);
        if (left == 0 || !WaitMaster(POLLOUT, left)) {
            m_lastError = ETIMEDOUT;
            break;
        }
    }
    return written;
}

std::size_t PseudoTerminal::ReadMaster(std::uint8_t* buffer, std::size_t maxCount, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t count = 0;
    while (count < maxCount && m_master.Valid()) {
        const ssize_t n = ::read(m_master.Get(), buffer + count, maxCount - count);
        if (n > 0) {
            count += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A read of 0 is end of file and is recorded as EIO. A time-out ends the loop with the
        // count so far and leaves m_lastError unchanged.
        if (n == 0 || errno != EAGAIN) {
            m_lastError = n == 0 ? EIO : errno;
            break;
        }
        const int left = MillisecondsLeft(deadline);
        if (left == 0 || !WaitMaster(POLLIN, left))
            break;
    }
    return count;
}

}  // namespace platform
