/*
 * Runs a thread that advances each machine, every kPeriod until stopped, by the real time measured
 * since the previous tick. Start and Stop share the stopping flag under the mutex, and the
 * destructor stops the thread so it never outlives the object.
 */
#include "SimMachineTicker.h"

namespace sim {

SimMachineTicker::SimMachineTicker(std::vector<SimMachine*> machines) : m_machines(std::move(machines)) {}

SimMachineTicker::~SimMachineTicker()
{
    Stop();
}

void SimMachineTicker::Start()
{
    if (m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = false;
    }
    m_thread = std::thread([this] { Run(); });
}

void SimMachineTicker::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void SimMachineTicker::Run()
{
    auto last = std::chrono::steady_clock::now();
    std::unique_lock lock(m_mutex);
    while (!m_wake.wait_for(lock, kPeriod, [this] { return m_stopping; })) {
        const auto now = std::chrono::steady_clock::now();
        // Measured rather than assumed, so a late wake-up still advances by the time that actually
        // passed.
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - last);
        last = now;
        lock.unlock();
        for (SimMachine* machine : m_machines)
            machine->Advance(elapsed);
        lock.lock();
    }
}

}  // namespace sim
