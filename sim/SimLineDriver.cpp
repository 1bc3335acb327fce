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
    if (m_thread.joinable())
        return true;
    m_stopEvent.Reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!m_stopEvent.Valid())
        return false;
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
    [[maybe_unused]] const auto written = ::write(m_stopEvent.Get(), &one, sizeof one);
    m_thread.join();
    m_stopEvent.Reset();
}

void SimLineDriver::Run()
{
    std::array<std::uint8_t, 4096> chunk{};
    while (WaitForBytes()) {
        const ssize_t n = ::read(m_line.MasterFd(), chunk.data(), chunk.size());
        if (n > 0)
            Answer(static_cast<std::size_t>(n), chunk.data());
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            break;
    }
}

bool SimLineDriver::WaitForBytes()
{
    while (!m_stopping) {
        std::array<pollfd, 2> fds{{{m_line.MasterFd(), POLLIN, 0}, {m_stopEvent.Get(), POLLIN, 0}}};
        const int ready = ::poll(fds.data(), fds.size(), -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || fds[1].revents != 0 || (fds[0].revents & (POLLNVAL | POLLERR)) != 0)
            return false;
        if (fds[0].revents & POLLIN)
            return true;
    }
    return false;
}

void SimLineDriver::Answer(std::size_t chunkLength, const std::uint8_t* chunk)
{
    m_pacer.MasterBytesRead(chunkLength, SimLinePacer::Clock::now());
    for (const SimReply& reply : m_controller.Feed(chunk, chunkLength)) {
        const auto start = m_pacer.ScheduleAnswer(reply.after, reply.bytes.size(), SimLinePacer::Clock::now());
        SendPaced(reply.bytes, start);
    }
}

void SimLineDriver::SendPaced(const std::vector<std::uint8_t>& answer, SimLinePacer::Clock::time_point start)
{
    const std::size_t slice = m_pacer.SliceLength();
    for (std::size_t sent = 0; sent < answer.size() && !m_stopping;) {
        const std::size_t end = std::min(answer.size(), sent + std::min(slice, answer.size() - sent));
        SleepUntil(start + m_pacer.ByteTime() * static_cast<SimLinePacer::Clock::rep>(end));
        m_line.WriteMaster(answer.data() + sent, end - sent, kAnswerWriteTimeoutMs);
        sent = end;
    }
}

void SimLineDriver::SleepUntil(SimLinePacer::Clock::time_point when) const
{
    if (when > SimLinePacer::Clock::now())
        std::this_thread::sleep_until(when);
}

}  // namespace sim
