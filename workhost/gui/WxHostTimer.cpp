/*
 * Keeps one wx timer per id, made on first use and bound once, so each of its ticks reaches the
 * callback with that id.
 */
#include "WxHostTimer.h"

WxHostTimer::~WxHostTimer()
{
    for (auto& [id, timer] : m_timers)
        timer->Stop();
}

void WxHostTimer::Start(unsigned id, unsigned periodMs)
{
    // operator[] leaves an empty slot for a new id, so a second Start on the same id reuses the
    // timer and its single binding.
    std::unique_ptr<wxTimer>& timer = m_timers[id];
    if (!timer) {
        timer = std::make_unique<wxTimer>();
        timer->Bind(wxEVT_TIMER, [this, id](wxTimerEvent&) { m_onTick(id); });
    }
    // A zero period is raised to 1 ms.
    timer->Start(static_cast<int>(periodMs == 0 ? 1 : periodMs));
}

void WxHostTimer::Stop(unsigned id)
{
    if (auto found = m_timers.find(id); found != m_timers.end())
        found->second->Stop();
}

bool WxHostTimer::IsRunning(unsigned id) const
{
    auto found = m_timers.find(id);
    return found != m_timers.end() && found->second->IsRunning();
}
