/*
 * Runs a simulated RQ machine on a thread of its own, attached to a pseudo-terminal or to a
 * loopback TCP listener. Start opens the chosen line and launches Run, which loops until Stop sets
 * m_stop. Each round, in TCP mode it first takes in a connection if none is open; then it reads
 * host bytes, paced by the baud allowance. It feeds them to the machine with the current time,
 * ticks it, and writes the machine's output plus at most one queued script piece. The machine and
 * the piece queue are shared with script threads under m_mutex, while the stop and drop requests
 * are atomics the loop polls.
 */
#include "RqMachineSimulator.h"

#include "PollUntil.h"

#include <algorithm>
#include <cerrno>

#include <poll.h>
#include <unistd.h>

namespace sim {

namespace {

using namespace std::chrono_literals;

// Bounds each read wait, so a quiet host still gets the machine ticked every few milliseconds.
constexpr auto kPollTime = 2ms;
constexpr auto kPieceGap = 40ms;   // longer than the host's quiet time, so each piece arrives on its own

}  // namespace

RqMachineSimulator::RqMachineSimulator(RqSimulatorOptions options) : m_options(options) {}

RqMachineSimulator::~RqMachineSimulator() {
    Stop();
}

bool RqMachineSimulator::Start() {
    if (m_options.tcp ? !m_listener.Listen("127.0.0.1", m_options.port) : !m_pty.Open()) return false;
    m_stop = false;
    // Pacing counts from Start, not from the clock's epoch that m_lastPace holds by default.
    m_lastPace = Clock::now();
    m_thread = std::thread([this] { Run(); });
    return true;
}

void RqMachineSimulator::Stop() {
    // The flag is set before the wakes, so a woken wait sees it. The thread is joined before
    // anything is closed, so it never uses a closed handle. The destructor calls Stop again; the
    // joinable check makes a second call only close things.
    m_stop = true;
    m_listener.Wake();
    m_stream.Wake();
    if (m_thread.joinable()) m_thread.join();
    m_stream.Close();
    m_listener.Close();
    m_pty.Close();
}

// Offsets not past the last cut and not inside the string are skipped. For "abcdef" with cuts {2,
// 2, 9} the pieces are "ab" and "cdef", and with cuts {4, 2} they are "abcd" and "ef". With no
// cuts the whole string is one piece, even when empty.
void RqMachineSimulator::Send(const std::string& bytes, const std::vector<std::size_t>& cuts) {
    std::lock_guard lock(m_mutex);
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        if (cut <= from || cut >= bytes.size()) continue;
        m_pieces.push_back(bytes.substr(from, cut - from));
        from = cut;
    }
    m_pieces.push_back(bytes.substr(from));
}

void RqMachineSimulator::DropConnection() {
    // Run reads the flag only while a stream is open, so a drop asked for before any connection
    // waits for the next one.
    m_dropRequested = true;
    m_stream.Wake();
}

bool RqMachineSimulator::WaitUntil(const std::function<bool(const RqMachine&)>& condition,
                                   std::chrono::milliseconds limit) {
    // The condition runs under m_mutex, so it never sees the machine halfway through a round of
    // Run.
    return platform::PollUntil(
        [&] {
            std::lock_guard lock(m_mutex);
            return condition(m_machine);
        },
        limit, 5ms);
}

void RqMachineSimulator::Run() {
    std::uint8_t buffer[4096];
    Clock::time_point nextPiece{};
    while (!m_stop) {
        if (m_options.tcp) {
            // A drop asked for before the connection was taken in drops it once it is.
            if (m_stream.IsOpen() && m_dropRequested.exchange(false)) m_stream.Close();
            if (!m_stream.IsOpen() || m_stream.PeerClosed()) {
                m_stream.Close();
                if (m_listener.Accept(m_stream, 50)) {
                    std::lock_guard lock(m_mutex);
                    m_machine.NewConnection();
                }
                // Without a connection no piece is sent, so queued pieces wait for a host.
                continue;
            }
        }
        auto now = Clock::now();
        // The read waits outside the lock, so script calls are not held up by the poll.
        std::size_t count = ReadHost(buffer, PacedRoom(now, sizeof buffer));
        std::string output;
        {
            std::lock_guard lock(m_mutex);
            // Time is taken again after the read wait, so Receive and Tick see when the bytes were
            // taken in.
            now = Clock::now();
            if (count > 0) m_machine.Receive(buffer, count, now);
            m_machine.Tick(now);
            output = m_machine.TakeOutput();
            // At most one piece per round and kPieceGap apart. nextPiece starts at the epoch, so
            // the first piece goes at once, after the machine's own output.
            if (!m_pieces.empty() && now >= nextPiece) {
                output += m_pieces.front();
                m_pieces.pop_front();
                nextPiece = now + kPieceGap;
            }
        }
        if (!output.empty()) WriteHost(output);
    }
}

// How many bytes the line has carried by now (all of `room` without a baud rate).
std::size_t RqMachineSimulator::PacedRoom(Clock::time_point now, std::size_t room) {
    if (m_options.baud <= 0) return room;
    double bytesPerSecond = m_options.baud / 10.0;
    // Credit grows with elapsed time. At 9600 baud that is 960 bytes a second, so 2ms adds 1.92
    // bytes.
    m_allowance += std::chrono::duration<double>(now - m_lastPace).count() * bytesPerSecond;
    m_lastPace = now;
    // The line does not store up time while the host is quiet: a few milliseconds at most.
    m_allowance = std::min(m_allowance, bytesPerSecond * 0.004 + 1);
    // The cast floors, so below one whole byte the room is 0. At 9600 baud the cap is 960 × 0.004
    // + 1 = 4.84, so at most 4 bytes a round.
    return std::min(room, static_cast<std::size_t>(m_allowance));
}

std::size_t RqMachineSimulator::ReadHost(std::uint8_t* buffer, std::size_t room) {
    if (room == 0) {
        // Leaving the host's bytes unread is what makes its writes back up; the loop still ticks
        // the machine each round.
        std::this_thread::sleep_for(1ms);
        return 0;
    }
    std::size_t count = 0;
    if (m_options.tcp) {
        auto result = m_stream.Read(buffer, room, {static_cast<int>(kPollTime.count()), 0});
        // A wake from Stop or DropConnection ends the read early; clearing it lets the next read
        // wait again.
        if (result.status == platform::ReadStatus::Woken) m_stream.ClearWake();
        count = result.count;
    } else {
        pollfd entry{m_pty.MasterFd(), POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(kPollTime.count())) > 0 && (entry.revents & POLLIN)) {
            ssize_t n = ::read(m_pty.MasterFd(), buffer, room);
            count = n > 0 ? static_cast<std::size_t>(n) : 0;
        }
        // Poll then returns at once, so without this sleep the loop would spin.
        if (count == 0 && (entry.revents & POLLHUP)) std::this_thread::sleep_for(kPollTime);   // no port opened
    }
    // Read bytes are taken from the credit, so m_allowance tracks what the line carried but the
    // machine has not read.
    if (m_options.baud > 0) m_allowance -= static_cast<double>(count);
    return count;
}

void RqMachineSimulator::WriteHost(const std::string& bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (m_options.tcp) {
        m_stream.Write(data, bytes.size(), 2000);
    } else {
        m_pty.WriteMaster(data, bytes.size(), 2000);
    }
}

}  // namespace sim
