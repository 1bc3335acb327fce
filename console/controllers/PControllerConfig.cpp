/*
 * Builds a controller's axis and channel tables from configuration replies and derives, for each
 * status item, its unit group and its conversions. ApplyReply sends each reply by sub-command to
 * one axis or channel entry and skips indices outside the tables. The query functions read the
 * tables through Axis and Channel, which return null out of range, so an unknown axis counts as
 * linear with scale 1 and gets the identity conversion. Parameter items (type 43) are sorted by
 * index: one block for axis positions, one for axis velocities, then fixed unit ranges.
 */
#include "PControllerConfig.h"

#include "NUnitException.h"
#include "NUnitTable.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace ZEL {

namespace {

// Unit groups (see NUnitTable).
constexpr int kGroupNone = 0;
constexpr int kGroupNumber = 1;
constexpr int kGroupLength = 3;
constexpr int kGroupAngle = 4;
constexpr int kGroupLinearVelocity = 5;
constexpr int kGroupRotaryVelocity = 6;
constexpr int kGroupTime = 7;
constexpr int kGroupPercent = 8;
constexpr int kGroupVoltage = 9;
constexpr int kGroupCurrent = 10;

constexpr int kUnitInch = 0;
constexpr int kUnitMillimetre = 1;
constexpr int kUnitDegree = 256;
constexpr int kUnitMillimetrePerSecond = 513;
constexpr int kUnitDegreePerSecond = 768;
constexpr int kUnitSecond = 1024;
constexpr int kUnitMillisecond = 1025;
constexpr int kUnitPercent = 1280;
constexpr int kUnitMillivolt = 1537;
constexpr int kUnitMilliamp = 1793;

// Status item types whose index is an axis or a channel.
bool IsAxisPosition(int itemType)
{
    // These four item types take their group and conversion from the axis named by the index:
    // length or angle, as that axis's unit decides.
    return itemType == 1 || itemType == 2 || itemType == 19 || itemType == 23;
}
constexpr int kActualFeed = 3;
constexpr int kAnalogOutput = 5;
constexpr int kAnalogInput = 7;
constexpr int kDownloadProgress = 40;
constexpr int kParameter = 43;

bool Within(int value, int low, int high)
{
    return value >= low && value <= high;
}

// x -> 100 * (x - low) / span; the identity when the span is empty or not a number.
PUnitConversion PercentOf(double span, double low = 0.0)
{
    // Example: low -50, high 150 gives span 200, factor 0.5 and offset 25, so 50 maps to 50
    // percent and 150 to 100.
    if (span == 0.0 || !std::isfinite(span) || !std::isfinite(low))
        return PUnitConversion();
    return PUnitConversion::Plain(100.0 / span, -100.0 * low / span);
}

// The base-unit value of `counts` counts of `unitsPerCount` units of `unit`; nothing when that is no number.
std::optional<double> BaseValueOfCounts(double counts, double unitsPerCount, int unit)
{
    // A zero or non-finite count size would give an infinite or NaN value, so it yields nothing.
    if (unitsPerCount == 0.0 || !std::isfinite(unitsPerCount))
        return std::nullopt;
    try {
        // The base-to-count conversion for this unit is inverted so counts map back to base units;
        // a unit the table rejects throws NUnitException and is treated like a non-number.
        const double value = PUnitConversion::Inverse(PUnitConversion::FromBase(unitsPerCount, unit)).Apply(counts);
        if (std::isfinite(value))
            return value;
    } catch (const NUnitException&) {
    }
    return std::nullopt;
}

}  // namespace

int PControllerConfig::ClampCount(int count)
{
    // Negative counts become 0 and anything above kMaxTableSize becomes 256, so one bad reply
    // cannot make the tables huge.
    return std::clamp(count, 0, kMaxTableSize);
}

void PControllerConfig::Resize(int axes, int outputs, int inputs)
{
    // std::vector::resize keeps the entries below the new size and drops the rest.
    m_axes.resize(ClampCount(axes));
    m_outputs.resize(ClampCount(outputs));
    m_inputs.resize(ClampCount(inputs));
}

void PControllerConfig::ApplyReply(int subCommand, int index, int r1, int r2, int r3)
{
    // Only the three axis sub-commands are range-checked here; channel sub-commands check their
    // own table below, and unknown ones reach default and are ignored.
    const bool isAxis = subCommand >= kQueryAxisResolution && subCommand <= kQueryAxisVelocity;
    if (isAxis && (index < 0 || index >= static_cast<int>(m_axes.size())))
        return;
    switch (subCommand) {
    case kQueryAxisResolution:
        ApplyAxisResolution(m_axes[index], r1, r2, r3);
        break;
    case kQueryAxisRange:
        // Range and velocity are multiplied by the scale the axis has now, so they are only right
        // after its resolution reply; QueryThrough posts resolution first for each axis and
        // applies replies in posted order. Example: scale 0.001 and r1 = -5000 give low = -5.
        m_axes[index].low = r1 * m_axes[index].scale;
        m_axes[index].high = r2 * m_axes[index].scale;
        break;
    case kQueryAxisVelocity:
        m_axes[index].maximumVelocity = r1 * m_axes[index].scale;
        break;
    case kQueryOutput:
    case kQueryInput: {
        std::vector<PChannelInfo>& table = subCommand == kQueryOutput ? m_outputs : m_inputs;
        if (index >= 0 && index < static_cast<int>(table.size()))
            ApplyChannel(table[index], r1, r2, r3);
        break;
    }
    default:
        break;
    }
}

void PControllerConfig::ApplyAxisResolution(PAxisInfo& axis, int unit, int counts, int units)
{
    // The unit sets linear even when the resolution below is rejected.
    axis.linear = unit != kUnitDegree;
    // Resolution: `units` units per `counts` counts. A zero in either keeps the scale the axis had.
    if (counts == 0)
        return;
    // Example: counts 1000 and units 1 give 0.001 units of `unit` per count, turned into base
    // units; a zero result is refused, which keeps CountsOfAxis from dividing by zero.
    if (std::optional<double> scale = BaseValueOfCounts(1.0, static_cast<double>(units) / counts, unit);
        scale && *scale != 0.0)
        axis.scale = *scale;
}

void PControllerConfig::ApplyChannel(PChannelInfo& channel, int unit, int counts, int countsPerUnit)
{
    // The group changes even when countsPerUnit is 0 and the full scale stays as it was.
    channel.unitGroup = UnitGroupOf(unit);
    if (countsPerUnit == 0)
        return;
    // Full scale is counts / countsPerUnit units of `unit`; example: counts 10000 and
    // countsPerUnit 1000 give 10 units, expressed in base units.
    if (std::optional<double> fullScale = BaseValueOfCounts(counts, 1.0 / countsPerUnit, unit))
        channel.fullScale = *fullScale;
}

const PAxisInfo* PControllerConfig::Axis(int axis) const
{
    return axis >= 0 && axis < static_cast<int>(m_axes.size()) ? &m_axes[axis] : nullptr;
}

const PChannelInfo* PControllerConfig::Channel(int itemType, int channel) const
{
    // Any item type other than kAnalogOutput reads the input table.
    const std::vector<PChannelInfo>& table = itemType == kAnalogOutput ? m_outputs : m_inputs;
    return channel >= 0 && channel < static_cast<int>(table.size()) ? &table[channel] : nullptr;
}

bool PControllerConfig::IsLinear(int axis) const
{
    const PAxisInfo* info = Axis(axis);
    return info ? info->linear : true;
}

double PControllerConfig::GetAxisScale(int axis) const
{
    const PAxisInfo* info = Axis(axis);
    return info ? info->scale : 1.0;
}

int PControllerConfig::LengthOrAngle(int axis) const
{
    return IsLinear(axis) ? kGroupLength : kGroupAngle;
}

int PControllerConfig::LinearOrRotaryVelocity(int axis) const
{
    return IsLinear(axis) ? kGroupLinearVelocity : kGroupRotaryVelocity;
}

int PControllerConfig::GetUnitGroup(int itemType, int index) const
{
    if (IsAxisPosition(itemType))
        return LengthOrAngle(index);
    switch (itemType) {
    case kActualFeed:
        return LinearOrRotaryVelocity(index);
    case 4:
    case 6:
    case 11:
        return kGroupPercent;
    case kAnalogOutput:
    case kAnalogInput: {
        const PChannelInfo* channel = Channel(itemType, index);
        return channel ? channel->unitGroup : kGroupPercent;
    }
    case 8:
    case 9:
    case 14:
    case 17:
    case 18:
        return kGroupNumber;
    case 10:
    case 12:
        return kGroupTime;
    case 21:
    case 22:
        return kGroupLength;
    case kDownloadProgress:
        // Only indices 6 to 8 of download progress are percentages.
        return Within(index, 6, 8) ? kGroupPercent : kGroupNumber;
    case kParameter:
        break;
    default:
        return kGroupNone;
    }
    // Each block of 100 indices belongs to one axis: index 1234 gives axis 2. In the velocity
    // block below, 10 indices per axis: 1957 gives axis 5.
    if (Within(index, 1000, 1899))
        return LengthOrAngle((index - 1000) / 100);
    if (Within(index, 1900, 1999))
        return LinearOrRotaryVelocity((index - 1900) / 10);
    struct Range {
        int low, high, group;
    };
    static constexpr Range kParameterGroups[] = {
        {2000, 2599, kGroupLength},          {2600, 2799, kGroupAngle},    {2800, 2899, kGroupLinearVelocity},
        {2900, 2999, kGroupRotaryVelocity}, {3000, 3199, kGroupTime},     {3200, 3399, kGroupPercent},
        {3400, 3599, kGroupVoltage},        {3600, 3799, kGroupCurrent},
    };
    // Indices in no range, such as 3800 and up, have no unit group.
    for (const Range& range : kParameterGroups) {
        if (Within(index, range.low, range.high))
            return range.group;
    }
    return kGroupNone;
}

PUnitConversion PControllerConfig::AxisPercent(int axis) const
{
    const PAxisInfo* info = Axis(axis);
    // The axis's low end maps to 0 percent and its high end to 100.
    return info ? PercentOf(info->high - info->low, info->low) : PUnitConversion();
}

PUnitConversion PControllerConfig::VelocityPercent(int axis) const
{
    const PAxisInfo* info = Axis(axis);
    return info ? PercentOf(info->maximumVelocity) : PUnitConversion();
}

PUnitConversion PControllerConfig::ChannelPercent(int itemType, int channel) const
{
    const PChannelInfo* info = Channel(itemType, channel);
    return info ? PercentOf(info->fullScale) : PUnitConversion();
}

PUnitConversion PControllerConfig::GetPercentTransform(int itemType, int index) const
{
    if (IsAxisPosition(itemType))
        return AxisPercent(index);
    if (itemType == kActualFeed)
        return VelocityPercent(index);
    if (itemType == kAnalogOutput || itemType == kAnalogInput)
        return ChannelPercent(itemType, index);
    return PUnitConversion();
}

PUnitConversion PControllerConfig::CountsOfAxis(int axis) const
{
    // The scale is never 0: replies that would make it so are not taken.
    return PUnitConversion::Plain(1.0 / GetAxisScale(axis));
}

PUnitConversion PControllerConfig::GetItemTransform(int itemType, int index) const
{
    using C = PUnitConversion;
    if (IsAxisPosition(itemType))
        return CountsOfAxis(index);
    switch (itemType) {
    case kActualFeed:
    case 4:
    case 6:
    case 11:
        // Applied in order: first to percent of the axis's or channel's range (the identity for
        // types 4, 6 and 11, which have none), then the percent unit with factor 0.001.
        return C::ComposeConversions(GetPercentTransform(itemType, index), C::FromBase(0.001, kUnitPercent));
    case kAnalogOutput:
    case kAnalogInput:
        return C::ComposeConversions(GetPercentTransform(itemType, index), C::FromBase(0.01, kUnitPercent));
    case 10:
        return C::FromBase(1, kUnitMillisecond);
    case 12:
        return C::FromBase(1, kUnitSecond);
    case 21:
    case 22:
        return C::FromBase(0.00025, kUnitInch);
    case kParameter:
        break;
    default:
        return C();
    }
    // These ranges and axis divisions must match those in GetUnitGroup, or an item's group and its
    // conversion would name different axes.
    if (Within(index, 1000, 1899))
        return CountsOfAxis((index - 1000) / 100);
    if (Within(index, 1900, 1999))
        return C::ComposeConversions(VelocityPercent((index - 1900) / 10), C::FromBase(0.001, kUnitPercent));
    struct Range {
        int low, high;
        double factor;
        int unit;
    };
    // Same boundaries as kParameterGroups; each entry gives the factor and unit of the raw value.
    static constexpr Range kParameterUnits[] = {
        {2000, 2599, 0.001, kUnitMillimetre},   {2600, 2799, 0.001, kUnitDegree},
        {2800, 2899, 1, kUnitMillimetrePerSecond}, {2900, 2999, 1, kUnitDegreePerSecond},
        {3000, 3199, 1, kUnitMillisecond},      {3200, 3399, 0.001, kUnitPercent},
        {3400, 3599, 1, kUnitMillivolt},        {3600, 3799, 1, kUnitMilliamp},
    };
    for (const Range& range : kParameterUnits) {
        if (Within(index, range.low, range.high))
            return C::FromBase(range.factor, range.unit);
    }
    // A parameter index in no range gets the identity.
    return C();
}

}  // namespace ZEL
