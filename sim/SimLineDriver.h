#pragma once
// Runs a simulated controller on the peer's end of a pseudo-terminal: one thread reads the master's
// bytes, feeds them to the controller and writes its answers, paced at the line's byte time when a
// baud rate is given.

#include "SimLinePacer.h"
#include "UniqueFd.h"

#include <atomic>
#include <cstdint>
#include <vector>
#include <thread>

namespace platform {
class PseudoTerminal;
}

namespace sim {

class SimKelvaneController;

class SimLineDriver {
public:
    SimLineDriver(SimKelvaneController& controller, platform::PseudoTerminal& line, int baud);
    ~SimLineDriver();
    SimLineDriver(const SimLineDriver&) = delete;
    SimLineDriver& operator=(const SimLineDriver&) = delete;

    // Starts the line thread; false when the stop descriptor cannot be had.
    bool Start();
    // Stops the thread; returns within the longest answer's line time.
    void Stop();

private:
    void Run();
    bool WaitForBytes();
    void Answer(std::size_t chunkLength, const std::uint8_t* chunk);
    // Hands the answer over as its bytes would arrive on the line.
    void SendPaced(const std::vector<std::uint8_t>& answer, SimLinePacer::Clock::time_point start);
    void SleepUntil(SimLinePacer::Clock::time_point when) const;

    SimKelvaneController& m_controller;
    platform::PseudoTerminal& m_line;
    SimLinePacer m_pacer;
    platform::UniqueFd m_stopEvent;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

}  // namespace sim
