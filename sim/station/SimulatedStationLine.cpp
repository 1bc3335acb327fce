/*
 * Joins an ISerialPort directly to a StationController. Write appends to a bounded buffer,
 * m_toController. Write, Read and Purge each call Service, which hands that whole buffer to the
 * controller unless it is pausing, and moves the controller's due writes into the m_fromController
 * queue. Read returns at most one queued controller write per call, and splits a write larger than
 * the caller's buffer across several calls. Time passes only in the polling loops, which sleep
 * between Service rounds until they are done or their deadline passes.
 */
#include "SimulatedStationLine.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

namespace sim {

namespace {

// The sleep between Service rounds bounds how late a due controller write, or the end of a pause,
// is noticed.
constexpr auto kPollStep = std::chrono::milliseconds(1);

}  // namespace

SimulatedStationLine::SimulatedStationLine(StationController& controller, StationLineSettings controllerLine,
                                           std::size_t capacity)
    : m_controller(controller), m_controllerLine(controllerLine), m_capacity(capacity)
{
}

// Opening twice fails with EBUSY and keeps the first name; otherwise the name is only stored.
bool SimulatedStationLine::Open(const std::string& device)
{
    if (m_open) {
        m_lastError = EBUSY;
        return false;
    }
    m_open = true;
    m_device = device;
    return true;
}

void SimulatedStationLine::Close()
{
    m_open = false;
    // Bytes in both directions are dropped, but the controller's own state and queue are kept.
    m_toController.clear();
    m_fromController.clear();
}

bool SimulatedStationLine::Configure(const platform::LineSettings& settings)
{
    // Accepted as given; Matches decides on each Service whether bytes pass.
    m_settings = settings;
    return true;
}

bool SimulatedStationLine::Matches() const
{
    return m_settings.baud == m_controllerLine.baud && m_settings.parity == m_controllerLine.parity &&
           m_settings.dataBits == 8;
}

void SimulatedStationLine::Service()
{
    const auto now = Clock::now();
    // While the controller pauses, bytes stay here, so Write can fill the capacity and time out.
    if (!m_toController.empty() && !m_controller.ReadsPaused(now)) {
        if (Matches())
            m_controller.Receive(reinterpret_cast<const std::uint8_t*>(m_toController.data()), m_toController.size(), now);
        // This clear also runs on a mismatch, so those bytes are lost like noise rather than held
        // for a later Configure.
        m_toController.clear();
    }
    // Taken even when nothing was sent, so delayed answers and end reports arrive while Read
    // polls; empty writes are skipped so a Read never returns a zero-length write.
    for (std::string& write : m_controller.TakeDue(now))
        if (Matches() && !write.empty())
            m_fromController.push_back(std::move(write));
}

std::size_t SimulatedStationLine::Write(const std::uint8_t* data, std::size_t length, int timeoutMs)
{
    if (!m_open) {
        m_lastError = EBADF;
        return 0;
    }
    // A negative time-out counts as zero: one pass, then whatever fitted is returned.
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    std::size_t written = 0;
    for (;;) {
        // For example, a capacity of 4096 with 4000 waiting leaves 96; std::min keeps the result
        // at zero rather than letting it wrap.
        const std::size_t room = m_capacity - std::min(m_capacity, m_toController.size());
        const std::size_t take = std::min(room, length - written);
        m_toController.append(reinterpret_cast<const char*>(data + written), take);
        written += take;
        // Service may pass the buffer to the controller and so free room for the next pass.
        Service();
        if (written == length)
            return written;
        if (Clock::now() >= deadline) {
            m_lastError = ETIMEDOUT;
            return written;
        }
        std::this_thread::sleep_for(kPollStep);
    }
}

platform::ReadResult SimulatedStationLine::Read(std::uint8_t* buffer, std::size_t maxCount,
                                                const platform::ReadTimeouts& timeouts)
{
    platform::ReadResult result;
    if (!m_open) {
        m_lastError = EBADF;
        result.status = platform::ReadStatus::Failed;
        return result;
    }
    // Only firstByteMs is used, because each read returns as soon as a controller write is
    // available.
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeouts.firstByteMs, 0));
    for (;;) {
        Service();
        // With maxCount 0 nothing is taken, so the call waits out the deadline and times out.
        if (!m_fromController.empty() && maxCount > 0) {
            std::string& write = m_fromController.front();
            result.count = std::min(maxCount, write.size());
            std::memcpy(buffer, write.data(), result.count);
            write.erase(0, result.count);
            if (write.empty())
                m_fromController.pop_front();
            // For example, maxCount 4 against a queued "#2,3725\n" returns "#2,3" as Complete and
            // leaves the rest at the front; a shorter write reports Interval.
            result.status = result.count == maxCount ? platform::ReadStatus::Complete : platform::ReadStatus::Interval;
            return result;
        }
        if (Clock::now() >= deadline) {
            result.status = platform::ReadStatus::TimedOut;
            return result;
        }
        std::this_thread::sleep_for(kPollStep);
    }
}

void SimulatedStationLine::Purge(bool input, bool output)
{
    // Service runs first, so writes due now are purged too and waiting bytes get one chance to
    // reach the controller.
    Service();
    if (input)
        m_fromController.clear();
    if (output)
        m_toController.clear();
}

// No Service here, so answers that are due but not yet taken are not counted.
std::size_t SimulatedStationLine::InputWaiting() const
{
    std::size_t count = 0;
    for (const std::string& write : m_fromController)
        count += write.size();
    return count;
}

}  // namespace sim
