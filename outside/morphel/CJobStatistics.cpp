/*
 * Accumulates per-tool distance, time and pen-down counts as moves and machine events are
 * reported, using estimating settings read once from the project's JobEstimating section. Totals
 * live in a map keyed by tool. The first time a nonzero tool is seen it is also appended to the
 * first-use order. Slews are kept under key 0 and never enter that order. A feed set by SetFeed
 * stays in force for later cutting moves until it is replaced, and a query about a tool never seen
 * answers 0.
 */
#include "CJobStatistics.h"

#include "NumberText.h"
#include "CIniFile.h"

#include <algorithm>
#include <cmath>

namespace {

// An absent or empty key, or text that parses to infinity or NaN, keeps the default. One bad entry
// therefore cannot turn every later time into NaN.
double ProfileDouble(const CIniFile& project, const char* key, double fallback)
{
    const std::string text = project.GetString("JobEstimating", key, "");
    if (text.empty())
        return fallback;
    const double value = ParseDoubleLikeAtof(text);
    return std::isfinite(value) ? value : fallback;
}

}  // namespace

JobEstimating JobEstimating::Read(const CIniFile& project)
{
    JobEstimating e;
    e.cutSpeed = ProfileDouble(project, "DefaultCutSpeed", e.cutSpeed);
    e.slewSpeed = ProfileDouble(project, "DefaultSlewSpeed", e.slewSpeed);
    e.accel = ProfileDouble(project, "Accel", e.accel);
    e.spindleDelay = project.GetInt("JobEstimating", "SpindleDelay", e.spindleDelay);
    e.atcDelay = project.GetInt("JobEstimating", "ATCDelay", e.atcDelay);
    e.auxDelay = project.GetInt("JobEstimating", "AuxDelay", e.auxDelay);
    // Only the value 1 selects millimetres; any other number keeps inches.
    e.metric = project.GetInt("JobEstimating", "JobIsMetric", 0) == 1;
    return e;
}

CJobStatistics::CJobStatistics(const JobEstimating& estimating) : m_estimating(estimating) {}

CJobStatistics::Totals& CJobStatistics::For(int tool)
{
    // try_emplace leaves an existing entry untouched, so `added` is true only on a tool's first
    // appearance. That keeps m_order free of duplicates.
    auto [it, added] = m_totals.try_emplace(tool);
    if (added && tool != 0)
        m_order.push_back(tool);
    return it->second;
}

const CJobStatistics::Totals* CJobStatistics::Find(int tool) const
{
    auto it = m_totals.find(tool);
    return it == m_totals.end() ? nullptr : &it->second;
}

// Trapezoidal speed profile from rest to rest: up to `speed` and down again at the acceleration, or a triangle
// when the move is too short to reach it.
double CJobStatistics::MoveSeconds(double length, double speed) const
{
    if (!(length > 0.0) || !(speed > 0.0) || !std::isfinite(length))
        return 0.0;
    // Acceleration is configured per inch, so in a metric job the default 12 becomes 304.8 units
    // per second squared.
    const double accel = m_estimating.accel * m_estimating.UnitsPerInch();
    if (!(accel > 0.0))
        return length / speed;
    // Ramping up and then down at accel covers speed²/accel in all and costs speed/accel seconds
    // more than cruising the whole way. Example with accel 12: 10 units at 5 per second needs
    // 25/12 ≈ 2.08 ≤ 10, giving 2 + 5/12 ≈ 2.42 s. A 1-unit move at the same speed is a triangle:
    // 2·sqrt(1/12) ≈ 0.58 s.
    if (length >= speed * speed / accel)
        return length / speed + speed / accel;
    return 2.0 * std::sqrt(length / accel);
}

void CJobStatistics::Move(int kind, double length, bool zOnly)
{
    if (!std::isfinite(length))
        return;
    double speed = 0.0;
    if (kind == 0) {
        speed = m_estimating.slewSpeed * m_estimating.UnitsPerInch();
    } else {
        // A job feed takes precedence over the default cut speed. The Z feed applies only to pure
        // Z moves, and only once it has been set positive.
        speed = zOnly && m_zFeed > 0.0 ? m_zFeed : m_feed;
        if (!(speed > 0.0))
            speed = m_estimating.cutSpeed * m_estimating.UnitsPerInch();
    }
    Totals& totals = For(kind);
    totals.distance += length;
    totals.seconds += MoveSeconds(length, speed);
}

void CJobStatistics::SetFeed(double unitsPerSecond, bool zOnly)
{
    if (!std::isfinite(unitsPerSecond))
        return;
    (zOnly ? m_zFeed : m_feed) = unitsPerSecond;
}

// Delays are configured in milliseconds. With atcDelay 17000, each change adds 17 s to the tool
// being changed to.
void CJobStatistics::ToolChanged(int tool) { For(tool).seconds += m_estimating.atcDelay / 1000.0; }

void CJobStatistics::SpindleStarted(int tool) { For(tool).seconds += m_estimating.spindleDelay / 1000.0; }

void CJobStatistics::AuxSwitchedOn(int tool) { For(tool).seconds += m_estimating.auxDelay / 1000.0; }

void CJobStatistics::PenDown(int tool) { ++For(tool).penDowns; }

void CJobStatistics::Dwell(double seconds)
{
    if (std::isfinite(seconds) && seconds > 0.0)
        m_dwell += seconds;
}

int CJobStatistics::ToolAt(int index) const
{
    return index >= 1 && index <= ToolCount() ? m_order[static_cast<std::size_t>(index - 1)] : 0;
}

double CJobStatistics::Distance(int tool) const
{
    const Totals* totals = Find(tool);
    return totals ? totals->distance : 0.0;
}

double CJobStatistics::Seconds(int tool) const
{
    const Totals* totals = Find(tool);
    return totals ? totals->seconds : 0.0;
}

int CJobStatistics::PenDowns(int tool) const
{
    const Totals* totals = Find(tool);
    return totals ? totals->penDowns : 0;
}
