#pragma once
// The simulated station controller on a line, run by a thread of its own: a pseudo-terminal (a port opens
// DevicePath()) or a loopback TCP port (a connection to 127.0.0.1:Port()). On a pseudo-terminal the
// controller listens at its baud rate only: it reads the speed the port set on the slave (termios calls on
// the master report the slave's settings) and, at another, drops what arrives and stays silent. A
// pseudo-terminal carries no parity, so parity is not checked here (SimulatedStationLine does). Script
// calls may come from any thread.

#include "StationController.h"

#include <PseudoTerminal.h>
#include <TcpListener.h>
#include <TcpStream.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace sim {

struct StationSimulatorOptions {
    bool tcp = false;
    unsigned short port = 0;   // TCP: 0 picks a free port
    int baud = 9600;           // the controller's rate (pseudo-terminal only)
};

class StationSimulator {
public:
    explicit StationSimulator(StationSimulatorOptions options = {});
    ~StationSimulator();
    StationSimulator(const StationSimulator&) = delete;
    StationSimulator& operator=(const StationSimulator&) = delete;

    bool Start();
    void Stop();

    const std::string& DevicePath() const { return m_pty.SlavePath(); }
    unsigned short Port() const { return m_listener.Port(); }
    const StationSimulatorOptions& Options() const { return m_options; }

    // Runs f on the controller under the simulator's lock (script and inspection).
    template <typename F>
    auto With(F f)
    {
        std::lock_guard lock(m_mutex);
        return f(m_controller);
    }
    // Waits until the condition holds on the controller, or the limit passes.
    bool WaitUntil(const std::function<bool(const StationController&)>& condition, std::chrono::milliseconds limit);
    // TCP: closes the link's connection (the peer goes away), or the next one taken in when none is yet; the
    // next one is accepted.
    void DropConnection();

private:
    using Clock = StationController::Clock;

    void Run();
    bool AtControllerSpeed() const;
    std::size_t ReadLine(std::uint8_t* buffer, std::size_t room);
    void WriteLine(const std::string& bytes);

    StationSimulatorOptions m_options;
    platform::PseudoTerminal m_pty;
    platform::TcpListener m_listener;
    platform::TcpStream m_stream;
    std::atomic<bool> m_dropRequested{false};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;

    std::mutex m_mutex;
    StationController m_controller;
};

}  // namespace sim
