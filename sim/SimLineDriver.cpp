/*
 * Runs the line thread that joins a SimKelvaneController to the pseudo-terminal's master side.
 * Each loop polls the line and an eventfd used for stopping, reads what the master wrote, and
 * feeds it to the controller. Each reply becomes an Outgoing entry whose start the pacer computes,
 * and SendDue writes the part of the front entry that is due. The poll timeout comes from the next
 * due time, so answers leave on schedule while the master is silent. m_outgoing is touched only by
 * the line thread, which Stop joins before releasing the eventfd.
 */
#include "SimLineDriver.h"

#include "PseudoTerminal.h"
#include "SimKelvaneController.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace sim {

namespace {

// A master that stops reading loses the answer; the wait stays short so that Stop is never held up.
constexpr int kAnswerWriteTimeoutMs = 250;

}  // namespace

SimLineDriver::SimLineDriver(SimKelvaneController& controller, platform::PseudoTerminal& line, int baud)
    : m_controller(controller), m_line(line), m_pacer(baud)
{
}

SimLineDriver::~SimLineDriver()
{
    Stop();
}

bool SimLineDriver::Start()
{
    // A second Start while running returns true without creating another thread.
    if (m_thread.joinable())
        return true;
    m_stopEvent.Reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!m_stopEvent.Valid())
        return false;
    // Cleared before the thread starts, so a restart after Stop runs its loop.
    m_stopping = false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void SimLineDriver::Stop()
{
    if (!m_thread.joinable())
        return;
    m_stopping = true;
    const std::uint64_t one = 1;
    // The eventfd write wakes poll even with no timeout; m_stopping is set first so the loops see
    // it after waking.
    [[maybe_unused]] const auto written = ::write(m_stopEvent.Get(), &one, sizeof one);
    m_thread.join();
    m_stopEvent.Reset();
}

void SimLineDriver::Run()
{
    bool readable = false;
    while (WaitForEvent(readable)) {
        if (readable && !ReadAndAnswer())
            break;
        SendDue();
    }
    // Answers not yet written are dropped when the thread ends.
    m_outgoing.clear();
}

bool SimLineDriver::WaitForEvent(bool& readable)
{
    readable = false;
    while (!m_stopping) {
        std::array<pollfd, 2> fds{{{m_line.MasterFd(), POLLIN, 0}, {m_stopEvent.Get(), POLLIN, 0}}};
        const int ready = ::poll(fds.data(), fds.size(), MillisecondsToNextDue());
        if (ready < 0 && errno == EINTR)
            continue;
        // A stop event, a poll error or an invalid or failing line ends the loop; POLLHUP alone
        // does not, and the read then decides.
        if (ready < 0 || fds[1].revents != 0 || (fds[0].revents & (POLLNVAL | POLLERR)) != 0)
            return false;
        readable = (fds[0].revents & POLLIN) != 0;
        return true;
    }
    return false;
}

bool SimLineDriver::ReadAndAnswer()
{
    std::array<std::uint8_t, 4096> chunk{};
    const ssize_t n = ::read(m_line.MasterFd(), chunk.data(), chunk.size());
    // End of file or a hard read error stops the thread; EAGAIN and EINTR count as nothing read.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
        return false;
    if (n < 0)
        return true;
    const auto length = static_cast<std::size_t>(n);
    // The pacer learns of the chunk before Feed, so ScheduleAnswer measures reply offsets from
    // this chunk's start.
    m_pacer.MasterBytesRead(length, SimLinePacer::Clock::now());
    for (SimReply& reply : m_controller.Feed(chunk.data(), length)) {
        const auto start =
            m_pacer.ScheduleAnswer(reply.after, reply.bytes.size(), SimLinePacer::Clock::now()) + reply.delay;
        m_outgoing.push_back({std::move(reply.bytes), start, 0});
    }
    return true;
}

void SimLineDriver::SendDue()
{
    const std::size_t slice = m_pacer.SliceLength();
    const auto now = SimLinePacer::Clock::now();
    while (!m_outgoing.empty() && !m_stopping) {
        Outgoing& answer = m_outgoing.front();
        if (now < answer.start)
            return;
        std::size_t due = answer.bytes.size();
        if (m_pacer.IsPacing()) {
            // Bytes due are the whole byte times elapsed since start. Example: at 115200 baud a
            // byte takes about 95 µs, so 1 ms after start gives 10.
            due = std::min<std::size_t>(due, static_cast<std::size_t>((now - answer.start) / m_pacer.ByteTime()));
            // A slice at a time, as the bytes would arrive; the last bytes whenever they are due.
            if (due < answer.bytes.size() && due < answer.sent + slice)
                return;
        }
        if (due > answer.sent) {
            m_line.WriteMaster(answer.bytes.data() + answer.sent, due - answer.sent, kAnswerWriteTimeoutMs);
            answer.sent = due;
        }
        // A partly written answer stays at the front, so answers never interleave and later ones
        // wait behind it.
        if (answer.sent < answer.bytes.size())
            return;
        m_outgoing.pop_front();
    }
}

int SimLineDriver::MillisecondsToNextDue() const
{
    // -1 makes poll wait only for master bytes or a stop.
    if (m_outgoing.empty())
        return -1;
    const Outgoing& answer = m_outgoing.front();
    if (!m_pacer.IsPacing())
        return MillisecondsUntil(answer.start);
    // While pacing, wake when the next slice is due, the last one possibly shorter. Example: slice
    // 10 and 20 of 25 bytes sent give next = 25, so the wake-up is at start plus 25 byte times.
    const std::size_t next = std::min(answer.bytes.size(), answer.sent + m_pacer.SliceLength());
    return MillisecondsUntil(answer.start + m_pacer.ByteTime() * static_cast<SimLinePacer::Clock::rep>(next));
}

int SimLineDriver::MillisecondsUntil(SimLinePacer::Clock::time_point due)
{
    // Rounded up so that poll never wakes before the bytes are due; times already past give 0.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - SimLinePacer::Clock::now()).count();
    return static_cast<int>(std::max<long long>(wait, 0));
}

}  // namespace sim
