/*
 * Runs the controller on its own thread behind a pseudo-terminal master or a loopback TCP
 * connection. Start opens the chosen transport and launches Run, which loops until m_stop. Each
 * round, in TCP mode, Run first acts on drop requests and accepts a new connection when the peer
 * has gone. It then reads with a short poll unless the controller pauses reads, feeds the bytes
 * and collects due writes under m_mutex, and sends those writes outside the lock. With and
 * WaitUntil take the same mutex, so scripts see the controller only between rounds.
 */
#include "StationSimulator.h"

#include "PollUntil.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

namespace {

using namespace std::chrono_literals;

constexpr auto kPollTime = 2ms;

struct Speed {
    speed_t code;
    int baud;
};

constexpr Speed kSpeeds[] = {{B300, 300},       {B600, 600},       {B1200, 1200},     {B2400, 2400},
                             {B4800, 4800},     {B9600, 9600},     {B19200, 19200},   {B38400, 38400},
                             {B57600, 57600},   {B115200, 115200}, {B230400, 230400}, {B460800, 460800}};

// A speed missing from the table gives 0, which matches no rate listed in it.
int BaudOf(speed_t code)
{
    for (const Speed& speed : kSpeeds)
        if (speed.code == code)
            return speed.baud;
    return 0;
}

}  // namespace

StationSimulator::StationSimulator(StationSimulatorOptions options) : m_options(options) {}

StationSimulator::~StationSimulator()
{
    Stop();
}

bool StationSimulator::Start()
{
    if (m_options.tcp ? !m_listener.Listen("127.0.0.1", m_options.port) : !m_pty.Open())
        return false;
    // Reset here so that a simulator stopped earlier can be started again.
    m_stop = false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void StationSimulator::Stop()
{
    m_stop = true;
    // The Wake calls let a blocked Accept or Read return and see the flag; the handles are closed
    // only after the join, because the thread uses them.
    m_listener.Wake();
    m_stream.Wake();
    if (m_thread.joinable())
        m_thread.join();
    m_stream.Close();
    m_listener.Close();
    m_pty.Close();
}

bool StationSimulator::WaitUntil(const std::function<bool(const StationController&)>& condition,
                                 std::chrono::milliseconds limit)
{
    return platform::PollUntil(
        [&] {
            std::lock_guard lock(m_mutex);
            // The condition runs under the lock, so it must not call With, because the mutex
            // cannot be locked twice by one thread.
            return condition(m_controller);
        },
        limit, 2ms);
}

void StationSimulator::DropConnection()
{
    m_dropRequested = true;
    m_stream.Wake();
}

void StationSimulator::Run()
{
    std::uint8_t buffer[4096];
    while (!m_stop) {
        if (m_options.tcp) {
            // A drop asked for before the connection was taken in drops it once it is.
            if (m_stream.IsOpen() && m_dropRequested.exchange(false))
                m_stream.Close();
            // Accept is retried once per round, so m_stop is checked between attempts; ClearWake
            // stops an earlier wake from ending the next Read at once.
            if (!m_stream.IsOpen() || m_stream.PeerClosed()) {
                m_stream.Close();
                m_stream.ClearWake();
                m_listener.Accept(m_stream, 50);
                continue;
            }
        }
        bool paused = false;
        {
            std::lock_guard lock(m_mutex);
            paused = m_controller.ReadsPaused(Clock::now());
        }
        // While paused nothing is read, so bytes back up in the pty or socket, and the sleep
        // stands in for the poll's wait.
        const std::size_t count = paused ? 0 : ReadLine(buffer, sizeof buffer);
        if (paused)
            std::this_thread::sleep_for(kPollTime);
        // The speed is checked every round, so a port that changes its baud is heard from its next
        // read on.
        const bool heard = m_options.tcp || AtControllerSpeed();
        std::vector<std::string> writes;
        {
            std::lock_guard lock(m_mutex);
            const auto now = Clock::now();
            // Bytes read at another speed are dropped, and writes still fall due but are discarded
            // below.
            if (count > 0 && heard)
                m_controller.Receive(buffer, count, now);
            writes = m_controller.TakeDue(now);
        }
        // Writing outside the lock means a slow write does not hold up With or WaitUntil.
        for (const std::string& write : writes)
            if (heard)
                WriteLine(write);
    }
}

bool StationSimulator::AtControllerSpeed() const
{
    termios t{};
    return ::tcgetattr(m_pty.MasterFd(), &t) == 0 && BaudOf(::cfgetospeed(&t)) == m_options.baud;
}

std::size_t StationSimulator::ReadLine(std::uint8_t* buffer, std::size_t room)
{
    if (m_options.tcp) {
        const platform::ReadResult result = m_stream.Read(buffer, room, {static_cast<int>(kPollTime.count()), 0});
        // Clearing the wake lets the next read wait again instead of returning at once.
        if (result.status == platform::ReadStatus::Woken)
            m_stream.ClearWake();
        return result.count;
    }
    pollfd entry{m_pty.MasterFd(), POLLIN, 0};
    std::size_t count = 0;
    if (::poll(&entry, 1, static_cast<int>(kPollTime.count())) > 0 && (entry.revents & POLLIN)) {
        const ssize_t n = ::read(m_pty.MasterFd(), buffer, room);
        // EOF and read errors both count as no bytes.
        count = n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    if (count == 0 && (entry.revents & POLLHUP))
        std::this_thread::sleep_for(kPollTime);   // no port has the slave open
    return count;
}

void StationSimulator::WriteLine(const std::string& bytes)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (m_options.tcp)
        m_stream.Write(data, bytes.size(), 2000);
    else
        m_pty.WriteMaster(data, bytes.size(), 2000);
}

}  // namespace sim
