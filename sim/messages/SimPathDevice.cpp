/*
 * Turns each segment the preview device reports into a move of the job path, with its end scaled
 * to millimetres. Feedrate and SendText only set state that later segments read, so each must
 * arrive before the segments it governs. The rapid flag comes from the last mode text or from the
 * pen, as the rule chooses.
 */
#include "SimPathDevice.h"

#include <cmath>
#include <string_view>

namespace sim {

namespace {

// A feed that is no usable speed counts as none given.
double UsableFeed(double millimetresPerSecond)
{
    return std::isfinite(millimetresPerSecond) && millimetresPerSecond > 0.0 ? millimetresPerSecond : 0.0;
}

}  // namespace

SimPathDevice::SimPathDevice(SimJobPath& path, RapidRule rule, double unitMillimetres)
    : CVideoDevice(this, nullptr), m_path(path), m_rule(rule), m_unit(unitMillimetres)
{
}

long SimPathDevice::Notify(TranslatorNotify& record)
{
    if (record.event != TranslatorEvent::kSegment)
        return 0;
    SimJobMove move;
    for (int axis = 0; axis < 3; ++axis)
        move.to[static_cast<std::size_t>(axis)] = record.second[axis] * m_unit;
    const bool alongZOnly = record.first[0] == record.second[0] && record.first[1] == record.second[1];
    // Same X and Y at both ends makes a Z-only move, which takes the Z feed once one has been set.
    move.feed = alongZOnly && m_zFeed > 0.0 ? m_zFeed : m_feed;
    move.rapid = m_rule == RapidRule::MotionMode ? m_rapidMode : PenDown() == 0;
    m_path.Add(move);
    return 0;
}

bool SimPathDevice::Pen(int number, int down, bool)
{
    return CVideoDevice::Pen(number, down, true);
}

bool SimPathDevice::Feedrate(float rate, bool perSecond, bool zOnly)
{
    // Per-minute rates are divided by 60: 600 units a minute at 1 mm a unit gives 10 mm/s.
    const double feed = UsableFeed(static_cast<double>(rate) * m_unit / (perSecond ? 1.0 : 60.0));
    (zOnly ? m_zFeed : m_feed) = feed;
    return true;
}

bool SimPathDevice::SendText(const char* text)
{
    const std::string_view sent = text ? text : "";
    if (sent.starts_with("slew_mode"))
        m_rapidMode = true;
    else if (sent.starts_with("machine_mode"))
        m_rapidMode = false;
    return true;
}

}  // namespace sim
