/*
 * Keeps watch on a controller during a part's run. Start lets NUL bytes through and asks at once;
 * each Check after a read either names why the controller counts as lost or sends the next status
 * query when one is due. While our bytes wait in the output queue, silence is not counted and no
 * query goes out; instead TakesNoData reports whether the queue has stopped shrinking.
 */
#include "ControllerWatch.h"

#include <fmt/format.h>

#include <algorithm>

namespace serialmark {

namespace {

constexpr std::uint8_t kSecondStatusQuery = 0xED;
constexpr int kCodeDiscardNul = 9;
// Several questions go unanswered before the controller counts as lost: one lost on a noisy line is no loss.
constexpr int kQuestionsPerLimit = 3;

}  // namespace

std::string SecondsText(std::chrono::milliseconds time)
{
    // 3000 ms gives "3 seconds", 1000 ms gives "1 second", 600 ms gives "0.6 seconds".
    if (time.count() % 1000 == 0) {
        const long long whole = time.count() / 1000;
        return fmt::format("{} second{}", whole, whole == 1 ? "" : "s");
    }
    return fmt::format("{:.1f} seconds", static_cast<double>(time.count()) / 1000.0);
}

std::string WhyLinkLost(const CControllerLink& link)
{
    if (link.Kind() == station::PortKind::Tcp) {
        return fmt::format("the connection to {} was closed", link.LinkName());
    }
    return fmt::format("the serial line {} hung up", link.LinkName());
}

ControllerWatch::ControllerWatch(CControllerLink& link, platform::IClock& clock) : m_link(link), m_clock(clock) {}

void ControllerWatch::Start(std::chrono::milliseconds lostAfter)
{
    m_watching = true;
    // With 3000 ms the controller is asked every 1000 ms; the floor of 1 ms keeps the limit above
    // zero.
    m_lostAfter = std::max(lostAfter, std::chrono::milliseconds(1));
    m_askEvery = m_lostAfter / kQuestionsPerLimit;
    int keepNul = 0;
    m_link.Control(kCodeDiscardNul, &keepNul);
    m_lastHeard = m_clock.Now();
    m_queued = 0;
    m_takesNoData = false;
    // Backdated by one interval so that the Check below asks straight away when the queue is
    // empty.
    m_lastAsked = m_lastHeard - m_askEvery;   // asked once nothing of ours waits any more
    Check(0);
}

void ControllerWatch::Stop()
{
    if (!m_watching) {
        return;
    }
    m_watching = false;
    if (m_link.IsOpen()) {
        int discardNul = 1;
        m_link.Control(kCodeDiscardNul, &discardNul);
    }
}

std::optional<std::string> ControllerWatch::Check(int received)
{
    if (!m_watching) {
        return std::nullopt;
    }
    if (!m_link.IsOpen()) {
        return WhyLinkLost(m_link);
    }
    const auto now = m_clock.Now();
    if (received > 0) {
        m_lastHeard = now;
    }
    if (const int queued = m_link.OutputQueued(); queued > 0) {
        // A queue that is new, or that shrank since the last check, means the controller took
        // bytes.
        if (m_queued == 0 || queued < m_queued) {
            m_lastTaken = now;
        }
        m_queued = queued;
        m_lastHeard = now;   // its silence counts from when it has taken all of ours
        m_takesNoData = now - m_lastTaken >= m_lostAfter;
        return std::nullopt;
    }
    m_queued = 0;
    m_takesNoData = false;
    // Reached only with the queue empty.
    if (now - m_lastHeard >= m_lostAfter) {
        return Silence();
    }
    if (now - m_lastAsked >= m_askEvery) {
        Ask();
    }
    return std::nullopt;
}

void ControllerWatch::Ask()
{
    m_link.TransmitChar(kSecondStatusQuery);
    m_lastAsked = m_clock.Now();
}

std::string ControllerWatch::Silence() const
{
    return fmt::format("it answered no status query over {} for {}", m_link.LinkName(), SecondsText(m_lostAfter));
}

}  // namespace serialmark
