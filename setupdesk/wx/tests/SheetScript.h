#pragma once
// A script of steps that drives modal windows from inside their own loops: each tick runs on a fresh
// one-shot timer, started before the step runs, so a step that opens a modal dialog does not stop the
// script. A step either waits for a condition (within a generous limit) or acts once. When a wait runs out,
// the script fails and cancels every modal dialog, so the call under test returns.

#include <wx/timer.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class SheetScript {
public:
    void Wait(std::string what, std::function<bool()> condition);
    void Do(std::string what, std::function<void()> action);
    // Lets the windows repaint before a screenshot: what the screen shows is only ever looked at, never
    // checked, so a fixed time does no harm here.
    void Pause(std::chrono::milliseconds time);

    // Starts the first tick; the script then runs in whatever loop is active.
    void Start();
    void Stop();

    bool Finished() const { return m_next >= m_steps.size(); }
    // Empty unless a wait ran out: then what was waited for.
    const std::string& Failure() const { return m_failure; }

private:
    struct Step {
        std::string what;
        std::function<bool()> condition;
        std::function<void()> action;
    };

    void Schedule();
    void Tick();
    void Advance();
    static void CancelModalDialogs();

    std::vector<Step> m_steps;
    size_t m_next = 0;
    std::chrono::steady_clock::time_point m_stepStarted;
    std::string m_failure;
    std::vector<std::unique_ptr<wxTimer>> m_timers;
    bool m_stopped = false;
};
