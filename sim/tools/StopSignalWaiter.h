#pragma once
// SIGINT and SIGTERM for the simulator programs: blocked in every thread (create this before any
// thread starts) and taken synchronously by the main thread, so that a program ends by its normal
// path and closes its line cleanly.

#include <chrono>
#include <csignal>

namespace sim {

class StopSignalWaiter {
public:
    StopSignalWaiter();

    // Waits up to `timeout`; true when a stop signal came.
    bool WaitFor(std::chrono::milliseconds timeout) const;
    // Waits until a stop signal comes.
    void Wait() const;

private:
    sigset_t m_signals{};
};

}  // namespace sim
