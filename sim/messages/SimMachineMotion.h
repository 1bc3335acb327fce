#pragma once
// A job's tool path as the axes of one machine run it: each move becomes a straight leg in counts, from the
// job's origin at the machine's work origin, kept inside the axes' ranges, taking as long as the move's feed
// asks and the slowest axis allows (a rapid move, or one without a feed, at the axes' top speed). A path whose
// time would exceed the time the run may take runs faster, in proportion, so that it ends within it.

#include "SimJobPath.h"
#include "SimMachineConfig.h"

#include <chrono>
#include <cstddef>
#include <vector>

namespace sim {

class SimMachineMotion {
public:
    // `start`: where each axis stands, in counts; `origin`: the counts at which the job's 0 lies per axis.
    SimMachineMotion(const SimJobPath& path, const SimMachineConfig& config, const std::vector<double>& start,
                     const std::vector<double>& origin, std::chrono::microseconds longest);

    // How long the motion takes; 0 when nothing moves.
    std::chrono::microseconds Duration() const { return m_duration; }
    bool Empty() const { return m_legs.empty(); }
    // Where each axis is, in counts, after this much of the motion (at the end once it is over).
    std::vector<double> PositionAt(std::chrono::microseconds elapsed) const;
    // How fast each axis moves then, in counts per second; 0 once the motion is over.
    std::vector<double> SpeedAt(std::chrono::microseconds elapsed) const;

private:
    struct Leg {
        std::vector<double> from;
        std::vector<double> to;
        double begins = 0.0;   // seconds from the start of the motion
        double seconds = 0.0;
    };
    void AddLeg(std::vector<double> from, std::vector<double> to, const SimJobMove& move);
    const Leg* LegAt(double seconds) const;

    std::vector<double> m_countsPerMillimetre;   // per axis; 0 for an axis the job does not move
    std::vector<double> m_topSpeeds;             // per axis, counts per second
    std::vector<Leg> m_legs;
    std::vector<double> m_end;
    std::chrono::microseconds m_duration{0};
};

}  // namespace sim
