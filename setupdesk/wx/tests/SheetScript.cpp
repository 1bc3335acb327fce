/*
 * Runs the steps one per timer tick. Wait and Do only append steps, and Start begins the ticking.
 * Each Tick schedules the next tick before it acts, so an action that enters a modal loop is still
 * ticked from inside that loop. Once a step waits past the limit, every later tick cancels the
 * innermost modal dialog until Stop.
 */
#include "SheetScript.h"

#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <memory>
#include <optional>

namespace {

constexpr auto kWaitLimit = std::chrono::seconds(30);
constexpr int kTickMilliseconds = 20;

}  // namespace

void SheetScript::Wait(std::string what, std::function<bool()> condition)
{
    m_steps.push_back({std::move(what), std::move(condition), {}});
}

void SheetScript::Do(std::string what, std::function<void()> action)
{
    m_steps.push_back({std::move(what), {}, std::move(action)});
}

void SheetScript::Pause(std::chrono::milliseconds time)
{
    // The start time is shared by all calls of the condition and is set on the first check, so the
    // pause counts from when the step is reached.
    auto since = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
    Wait("a pause", [since, time] {
        auto now = std::chrono::steady_clock::now();
        if (!*since)
            *since = now;
        return now - **since >= time;
    });
}

void SheetScript::Start()
{
    m_stepStarted = std::chrono::steady_clock::now();
    Schedule();
}

void SheetScript::Stop()
{
    m_stopped = true;
    for (auto& timer : m_timers)
        timer->Stop();
}

void SheetScript::Schedule()
{
    if (m_stopped)
        return;
    // A new timer per tick, kept so it lives until Stop.
    auto& timer = m_timers.emplace_back(std::make_unique<wxTimer>());
    timer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
    timer->StartOnce(kTickMilliseconds);
}

void SheetScript::Advance()
{
    ++m_next;
    m_stepStarted = std::chrono::steady_clock::now();
}

void SheetScript::Tick()
{
    if (!m_failure.empty()) {
        CancelModalDialogs();
        Schedule();
        return;
    }
    if (Finished())
        return;
    Step& step = m_steps[m_next];
    // The limit applies to each step from its own start, not to the whole script.
    if (std::chrono::steady_clock::now() - m_stepStarted > kWaitLimit) {
        m_failure = step.what;
        // Re-entering takes the failure branch, which cancels a dialog and keeps ticking.
        Tick();
        return;
    }
    Schedule();
    if (step.action) {
        // Advancing first means ticks arriving while the action blocks in a modal loop run the
        // following steps.
        auto action = step.action;
        Advance();
        action();
    } else if (step.condition()) {
        Advance();
    }
}

void SheetScript::CancelModalDialogs()
{
    // The innermost dialog was created last.
    for (auto node = wxTopLevelWindows.GetLast(); node; node = node->GetPrevious()) {
        auto* dialog = dynamic_cast<wxDialog*>(node->GetData());
        if (dialog && dialog->IsModal()) {
            dialog->EndModal(wxID_CANCEL);
            return;
        }
    }
}
