#pragma once
// Real time for simulated machines: a thread of its own advances each machine by the time that really
// passed, every few milliseconds, so that a held jog moves its axis as on the machine.

#include "SimMachine.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace sim {

class SimMachineTicker {
public:
    static constexpr std::chrono::milliseconds kPeriod{10};

    explicit SimMachineTicker(std::vector<SimMachine*> machines);
    ~SimMachineTicker();
    SimMachineTicker(const SimMachineTicker&) = delete;
    SimMachineTicker& operator=(const SimMachineTicker&) = delete;

    void Start();
    // Returns once the thread has ended; the machines keep where they are.
    void Stop();

private:
    void Run();

    std::vector<SimMachine*> m_machines;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace sim
