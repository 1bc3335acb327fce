#pragma once
// Runs a simulated controller on the peer's end of a pseudo-terminal: one thread reads the master's
// bytes, feeds them to the controller and writes its answers, paced at the line's byte time when a
// baud rate is given. The line is full duplex: the master's bytes are read as they come while a long
// answer is still being handed over.

#include "SimLinePacer.h"
#include "UniqueFd.h"

#include <atomic>
#include <cstdint>
#include <deque>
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
    // An answer on its way out: its bytes are due one byte time apart from `start`.
    struct Outgoing {
        std::vector<std::uint8_t> bytes;
        SimLinePacer::Clock::time_point start;
        std::size_t sent = 0;
    };

    void Run();
    // Waits for master bytes, a stop, or the time the next answer bytes are due; false once stopping.
    bool WaitForEvent(bool& readable);
    bool ReadAndAnswer();
    // Writes the answer bytes that are due by now.
    void SendDue();
    int MillisecondsToNextDue() const;
    static int MillisecondsUntil(SimLinePacer::Clock::time_point due);

    SimKelvaneController& m_controller;
    platform::PseudoTerminal& m_line;
    SimLinePacer m_pacer;
    platform::UniqueFd m_stopEvent;
    std::atomic<bool> m_stopping{false};
    std::deque<Outgoing> m_outgoing;   // line thread only
    std::thread m_thread;
};

}  // namespace sim
