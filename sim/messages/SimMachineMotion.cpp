/*
 * Turns a job's moves into timed straight legs in machine counts, then reports where the axes are
 * and how fast they move at any elapsed time. The constructor converts each move through the
 * per-axis counts per millimetre and hands it to AddLeg, which times it and appends it right after
 * the previous leg. It then shrinks all legs in proportion to fit the allowed time. PositionAt and
 * SpeedAt find the current leg through LegAt, which relies on the legs being sorted and back to
 * back.
 */
#include "SimMachineMotion.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

constexpr std::size_t kJobAxes = 3;   // X, Y and Z of the job

double Seconds(std::chrono::microseconds time)
{
    return std::chrono::duration<double>(time).count();
}

}  // namespace

SimMachineMotion::SimMachineMotion(const SimJobPath& path, const SimMachineConfig& config,
                                   const std::vector<double>& start, const std::vector<double>& origin,
                                   std::chrono::microseconds longest)
{
    const std::size_t axes = config.axes.size();
    for (const SimAxisConfig& axis : config.axes) {
        // An axis with a zero units divisor gets 0, so the loop below leaves it where it starts
        // and AddLeg leaves it out of the move's length.
        m_countsPerMillimetre.push_back(axis.units > 0 ? static_cast<double>(axis.counts) / axis.units : 0.0);
        m_topSpeeds.push_back(axis.maximumVelocity);
    }
    // Axes the start vector does not cover begin at 0 counts, and axes past the third are never
    // moved by the job.
    std::vector<double> at = start;
    at.resize(axes);
    for (const SimJobMove& move : path.Moves()) {
        std::vector<double> to = at;
        for (std::size_t axis = 0; axis < std::min(axes, kJobAxes); ++axis) {
            if (m_countsPerMillimetre[axis] <= 0.0)
                continue;
            const SimAxisConfig& range = config.axes[axis];
            // Example with SmallMachine: an origin of 300000 and a move to X 400 mm ask for 300000
            // + 400 × 1000 = 700000 counts, which is clamped to the 600000 high end.
            const double wanted = (axis < origin.size() ? origin[axis] : 0.0) + move.to[axis] * m_countsPerMillimetre[axis];
            to[axis] = std::clamp(wanted, static_cast<double>(range.low), static_cast<double>(range.high));
        }
        AddLeg(at, to, move);
        at = std::move(to);
    }
    m_end = at;

    const double total = m_legs.empty() ? 0.0 : m_legs.back().begins + m_legs.back().seconds;
    const double limit = Seconds(longest);
    // Example: 20 s of legs with 5 s allowed gives a scale of 0.25, so every leg starts at and
    // lasts a quarter of its time; a limit of 0 leaves the timing as it is.
    const double scale = limit > 0.0 && total > limit ? limit / total : 1.0;
    for (Leg& leg : m_legs) {
        leg.begins *= scale;
        leg.seconds *= scale;
    }
    m_duration = std::chrono::microseconds(std::llround(total * scale * 1e6));
}

void SimMachineMotion::AddLeg(std::vector<double> from, std::vector<double> to, const SimJobMove& move)
{
    double slowestAxis = 0.0;   // seconds the slowest axis needs at its top speed
    double squares = 0.0;       // of the move's length in millimetres
    for (std::size_t axis = 0; axis < to.size(); ++axis) {
        const double distance = std::abs(to[axis] - from[axis]);
        if (distance == 0.0)
            continue;
        if (m_topSpeeds[axis] > 0.0)
            slowestAxis = std::max(slowestAxis, distance / m_topSpeeds[axis]);
        if (m_countsPerMillimetre[axis] > 0.0)
            squares += std::pow(distance / m_countsPerMillimetre[axis], 2);
    }
    const double atFeed = !move.rapid && move.feed > 0.0 ? std::sqrt(squares) / move.feed : 0.0;
    // Example: 30000 counts of X is 30 mm. At 50000 counts/s the axis needs 0.6 s, while a feed of
    // 10 asks for 3 s, so the leg takes 3 s. A rapid move uses only the axis time.
    const double seconds = std::max(slowestAxis, atFeed);
    if (!(seconds > 0.0) || !std::isfinite(seconds))
        return;   // nothing moves
    const double begins = m_legs.empty() ? 0.0 : m_legs.back().begins + m_legs.back().seconds;
    m_legs.push_back(Leg{std::move(from), std::move(to), begins, seconds});
}

const SimMachineMotion::Leg* SimMachineMotion::LegAt(double seconds) const
{
    const auto after = std::upper_bound(m_legs.begin(), m_legs.end(), seconds,
                                        [](double time, const Leg& leg) { return time < leg.begins; });
    // A time before the first leg, such as a negative elapsed time, maps to the first leg, and
    // PositionAt then clamps to that leg's start.
    if (after == m_legs.begin())
        return m_legs.empty() ? nullptr : &m_legs.front();
    const Leg& leg = *std::prev(after);
    // Past the last leg's end there is no leg, so callers report the end position and zero speed.
    return seconds < leg.begins + leg.seconds ? &leg : nullptr;
}

std::vector<double> SimMachineMotion::PositionAt(std::chrono::microseconds elapsed) const
{
    const double seconds = Seconds(elapsed);
    const Leg* leg = LegAt(seconds);
    if (!leg)
        return m_end;
    const double share = std::clamp((seconds - leg->begins) / leg->seconds, 0.0, 1.0);
    std::vector<double> position(leg->from.size());
    for (std::size_t axis = 0; axis < position.size(); ++axis)
        position[axis] = leg->from[axis] + (leg->to[axis] - leg->from[axis]) * share;
    return position;
}

std::vector<double> SimMachineMotion::SpeedAt(std::chrono::microseconds elapsed) const
{
    const Leg* leg = LegAt(Seconds(elapsed));
    std::vector<double> speeds(m_end.size(), 0.0);
    if (!leg)
        return speeds;
    for (std::size_t axis = 0; axis < speeds.size(); ++axis)
        speeds[axis] = (leg->to[axis] - leg->from[axis]) / leg->seconds;
    return speeds;
}

}  // namespace sim
