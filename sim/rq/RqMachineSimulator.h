#pragma once
// The simulated RQ machine on a line: a pseudo-terminal (a port opens DevicePath()) or a loopback TCP port
// (a connection to 127.0.0.1:Port()), run by a thread of its own. With a baud rate the machine reads the host's
// bytes no faster than the line would carry them (10 bit times a byte), so the host's writes back up as on
// a real serial line. Script calls may come from any thread.

#include "RqMachine.h"

#include <PseudoTerminal.h>
#include <TcpListener.h>
#include <TcpStream.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

struct RqSimulatorOptions {
    bool tcp = false;
    unsigned short port = 0;   // TCP: 0 picks a free port
    int baud = 0;              // 0: bytes move at once
};

class RqMachineSimulator {
public:
    explicit RqMachineSimulator(RqSimulatorOptions options = {});
    ~RqMachineSimulator();
    RqMachineSimulator(const RqMachineSimulator&) = delete;
    RqMachineSimulator& operator=(const RqMachineSimulator&) = delete;

    bool Start();
    void Stop();

    const std::string& DevicePath() const { return m_pty.SlavePath(); }
    unsigned short Port() const { return m_listener.Port(); }

    // Runs f on the machine under the simulator's lock (script and inspection).
    template <typename F>
    auto With(F f) {
        std::lock_guard lock(m_mutex);
        return f(m_machine);
    }
    // Host-stream bytes, written in pieces cut at the given offsets, each piece a separate write a little
    // after the one before.
    void Send(const std::string& bytes, const std::vector<std::size_t>& cuts = {});
    // TCP: closes the host's connection, or the next one taken in when none is yet; the next one is accepted.
    void DropConnection();
    // Waits until the condition holds on the machine, or the limit passes.
    bool WaitUntil(const std::function<bool(const RqMachine&)>& condition, std::chrono::milliseconds limit);

private:
    using Clock = std::chrono::steady_clock;

    void Run();
    std::size_t ReadHost(std::uint8_t* buffer, std::size_t room);
    void WriteHost(const std::string& bytes);
    std::size_t PacedRoom(Clock::time_point now, std::size_t room);

    RqSimulatorOptions m_options;
    platform::PseudoTerminal m_pty;
    platform::TcpListener m_listener;
    platform::TcpStream m_stream;
    std::atomic<bool> m_dropRequested{false};
    std::thread m_thread;
    std::atomic<bool> m_stop{false};

    std::mutex m_mutex;
    RqMachine m_machine;
    std::deque<std::string> m_pieces;   // cut output still to write, one piece per round

    double m_allowance = 0;   // bytes the line has carried and the machine not yet read
    Clock::time_point m_lastPace{};
};

}  // namespace sim
