/*
 * An output device driven by the translators: it turns each line, arc, curve, drill and pen
 * command into MotionRecord entries on the channel and feeds the job statistics. It also notes
 * tool changes, contour starts and a hit on the armed point. Positions pass through the device's
 * placement, then Out adds the offset and applies the origin ports. Curves other than plain arcs
 * are drawn by a private CVideoDevice whose CurveSink collects the segments. While SendTexts is
 * set up and output is on, most commands are mirrored to a CMotionDevice whose texts go to the
 * channel. Event bits accumulate in m_events until the session takes them, and a callback refusal
 * unwinds the translator as CAbort.
 */
#include "CMotionRecordDevice.h"

#include "AngleUnits.h"
#include "CAbort.h"
#include "CMotionDevice.h"
#include "CVideoDevice.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// A drill whose tool has no compensation value (and no drill unit) is drawn this wide.
constexpr double kDefaultDrillDiameter = 0.25;

double Distance(const double* a, const double* b)
{
    return std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
}

double Distance(const MotionPoint& a, const MotionPoint& b)
{
    return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
}

}  // namespace

// Collects the segments the cutter draws.
class CMotionRecordDevice::CurveSink final : public ITranslatorSink {
public:
    // Only segment events are kept; every other translator event is ignored and answered with 0.
    long Notify(TranslatorNotify& record) override
    {
        if (record.event == TranslatorEvent::kSegment)
            segments.push_back({{record.first[0], record.first[1], record.first[2]},
                                {record.second[0], record.second[1], record.second[2]}});
        return 0;
    }
    struct Segment {
        MotionPoint from, to;
    };
    std::vector<Segment> segments;
};

// Passes the controller texts to the text channel; a refusal there refuses the text.
class CMotionRecordDevice::TextSink final : public ITranslatorSink {
public:
    explicit TextSink(CMorphelChannel& channel) : m_channel(channel) {}
    long Notify(TranslatorNotify& record) override
    {
        if (record.event != TranslatorEvent::kText || record.text == nullptr)
            return 0;
        m_channel.SendText(record.text);
        // An accepted text answers the record's own value, while -1 passes the channel's refusal
        // back to the mirroring device.
        return m_channel.Aborted() ? -1 : record.value;
    }

private:
    CMorphelChannel& m_channel;
};

CMotionRecordDevice::CMotionRecordDevice(CMorphelChannel& channel, CJobStatistics& statistics, SlewRule rule,
                                         std::function<double(int)> toolComp, const CGangDrillUnit* drillUnit)
    : COutputDevice(nullptr),
      m_channel(channel),
      m_statistics(statistics),
      m_rule(rule),
      m_toolComp(std::move(toolComp)),
      m_drillUnit(drillUnit),
      m_curveSink(std::make_unique<CurveSink>()),
      m_cutter(std::make_unique<CVideoDevice>(m_curveSink.get(), nullptr))
{
    m_cutter->SetFlags(false, true);
}

CMotionRecordDevice::~CMotionRecordDevice() = default;

void CMotionRecordDevice::SendTexts(int sendAllPenDown)
{
    m_textSink = std::make_unique<TextSink>(m_channel);
    m_text = std::make_unique<CMotionDevice>(m_textSink.get());
    m_text->SetSendAllPenDown(sendAllPenDown);
}

CMotionDevice* CMotionRecordDevice::Text()
{
    // No mirror exists when output is suppressed, so texts stop together with the records.
    if (!m_text || !m_output)
        return nullptr;
    // The placement state is copied fresh on each call, so the mirror transforms coordinates the
    // same way as this device.
    m_text->SetOffset(m_offset);
    for (int axis = 0; axis < 3; ++axis)
        m_text->SetPlacementAxis(axis, m_placement[axis]);
    m_text->SetRotationCentreAxis(0, m_rotationCentre[0]);
    m_text->SetRotationCentreAxis(1, m_rotationCentre[1]);
    m_text->SetRotation(0, m_rotationAngle);
    return m_text.get();
}

unsigned CMotionRecordDevice::TakeEvents()
{
    // Read and clear, so each event is reported to one caller only.
    const unsigned events = m_events;
    m_events = 0;
    return events;
}

void CMotionRecordDevice::ArmPoint(int axes, double x, double y, double tolerance)
{
    m_pointAxes = axes;
    m_point[0] = x;
    m_point[1] = y;
    m_tolerance = tolerance;
    // Bit 1 checks X and bit 2 checks Y; with neither bit set, nothing is armed. Re-arming also
    // releases a held hit.
    m_pointArmed = (axes & 3) != 0;
    m_pointHeld = false;
}

int CMotionRecordDevice::Kind() const
{
    // CNC always decides by the rapid flag. Tarvo decides by it only after a mode text has been
    // seen; before that, and for HPGL, a raised pen means a slew. A slew reports kind 0; anything
    // else reports the current tool.
    bool slew = false;
    if (m_rule == SlewRule::RapidMode || (m_rule == SlewRule::Tarvo && m_modeSeen))
        slew = m_rapid;
    else
        slew = m_penDown == 0;
    return slew ? 0 : m_tool;
}

MotionPoint CMotionRecordDevice::Out(double x, double y, double z) const
{
    // The offset is added before the origin ports transform X and Y; Z only gets its offset.
    x += m_offset[0];
    y += m_offset[1];
    m_origin.Apply(x, y);
    return {x, y, z + m_offset[2]};
}

MotionPoint CMotionRecordDevice::Out(const double* placed) const { return Out(placed[0], placed[1], placed[2]); }

void CMotionRecordDevice::EnsureJobStart()
{
    // The job start is sent once, only after a plot has opened and while output is on. An abort is
    // thrown as CAbort so that the translator unwinds out of the command.
    if (!m_output || !m_opened || m_startSent)
        return;
    m_startSent = true;
    m_channel.SendMotionEvent(MorphelSubcode::kJobStart);
    if (m_channel.Aborted())
        throw CAbort(-1);
}

void CMotionRecordDevice::CheckPoint(double x, double y)
{
    if (!m_pointArmed || m_pointHeld)
        return;
    // Every selected axis must lie within the tolerance, and NaN fails the test. The first hit is
    // held until ArmPoint is called again.
    if ((m_pointAxes & 1) && !(std::fabs(x - m_point[0]) <= m_tolerance))
        return;
    if ((m_pointAxes & 2) && !(std::fabs(y - m_point[1]) <= m_tolerance))
        return;
    m_hit[0] = x;
    m_hit[1] = y;
    m_pointHeld = true;
    m_events |= kPointHit;
}

void CMotionRecordDevice::Emit(MotionRecord& record)
{
    if (!m_output)
        return;
    EnsureJobStart();
    switch (record.type) {
    case MotionType::kArc:
        // For an arc, the end point checked is computed from the end angle in degrees.
        CheckPoint(record.centreX + record.radius * std::cos(record.endAngle * kRadiansPerDegree),
                   record.centreY + record.radius * std::sin(record.endAngle * kRadiansPerDegree));
        break;
    case MotionType::kPoint: CheckPoint(record.start.x, record.start.y); break;
    case MotionType::kDrill: CheckPoint(record.drillX, record.drillY); break;
    case MotionType::kDrillDetail:
    // Detail and gang records repeat a drill already checked through its kDrill record.
    case MotionType::kGangDrill: break;
    default: CheckPoint(record.end.x, record.end.y); break;
    }
    m_channel.Add(record);
    if (m_channel.Aborted())
        throw CAbort(-1);
}

void CMotionRecordDevice::ContourStart()
{
    m_contourOpen = true;
    // Each contour start raises the event and, while output is on, counts one pen-down for the
    // current tool.
    m_events |= kContourStart;
    if (m_output)
        m_statistics.PenDown(m_tool);
}

void CMotionRecordDevice::Cut(int kind)
{
    // A slew closes the contour, and the first cutting move after it opens a new one.
    if (kind == 0)
        m_contourOpen = false;
    else if (!m_contourOpen)
        ContourStart();
}

void CMotionRecordDevice::Line(const double* to)
{
    MotionRecord record;
    record.type = MotionType::kMove;
    record.kind = Kind();
    record.start = Out(m_current);
    record.end = Out(to);
    // Exact equality on X and Y decides whether the move uses the Z feed.
    const bool zOnly = to[0] == m_current[0] && to[1] == m_current[1] && to[2] != m_current[2];
    const double length = Distance(m_current, to);
    for (int axis = 0; axis < 3; ++axis)
        m_current[axis] = to[axis];
    // Statistics count only while output is on, but m_current is updated regardless, so positions
    // stay right while output is suppressed.
    if (m_output)
        m_statistics.Move(record.kind, length, zOnly);
    Cut(record.kind);
    Emit(record);
}

void CMotionRecordDevice::Curve(int type, const std::function<void(CVideoDevice&)>& draw)
{
    m_curveSink->segments.clear();
    // The pen is raised, the cutter moved to the current point and the pen lowered again, so the
    // drawn curve starts at m_current and each piece reaches the sink as a segment.
    m_cutter->Pen(0, 0, false);
    m_cutter->Move3D(m_current[0], m_current[1], m_current[2], 0);
    m_cutter->Pen(0, 1, true);
    draw(*m_cutter);
    const int kind = Kind();
    Cut(kind);
    // The time is computed for the curve as a whole, over the summed segment lengths.
    double length = 0.0;
    for (const CurveSink::Segment& segment : m_curveSink->segments) {
        MotionRecord record;
        record.type = type;
        record.kind = kind;
        record.start = Out(segment.from.x, segment.from.y, segment.from.z);
        record.end = Out(segment.to.x, segment.to.y, segment.to.z);
        length += Distance(segment.from, segment.to);
        Emit(record);
    }
    // When the curve produced no segments, the current point stays where it was.
    if (!m_curveSink->segments.empty()) {
        const MotionPoint& last = m_curveSink->segments.back().to;
        m_current[0] = last.x;
        m_current[1] = last.y;
        m_current[2] = last.z;
    }
    if (m_output)
        m_statistics.Move(kind, length, false);
}

bool CMotionRecordDevice::MoveTo(double x, double y, int colour)
{
    if (CMotionDevice* text = Text())
        text->MoveTo(x, y, colour);
    Place(&x, &y);
    const double to[3] = {x, y, m_current[2]};
    Line(to);
    return true;
}

bool CMotionRecordDevice::Move3D(double x, double y, double z, int colour)
{
    if (CMotionDevice* text = Text())
        text->Move3D(x, y, z, colour);
    Place(&x, &y);
    const double to[3] = {x, y, z};
    Line(to);
    return true;
}

bool CMotionRecordDevice::Arc(double cx, double cy, double radius, double startAngle, double endAngle,
                              double stepAngle, int colour)
{
    if (CMotionDevice* text = Text())
        text->Arc(cx, cy, radius, startAngle, endAngle, stepAngle, colour);
    PlaceArc(&cx, &cy, &startAngle, &endAngle);
    MotionRecord record;
    record.type = MotionType::kArc;
    record.kind = Kind();
    record.start = Out(m_current);
    // Only X and Y of the transformed centre are used.
    const MotionPoint centre = Out(cx, cy, 0.0);
    record.centreX = centre.x;
    record.centreY = centre.y;
    record.radius = radius;
    record.startAngle = m_origin.ApplyToAngle(startAngle);
    record.endAngle = m_origin.ApplyToAngle(endAngle);
    record.angleStep = stepAngle;
    // The length is the straight hop from the current point to the arc's start, plus the arc
    // itself, |Δangle|·π/180·|r|. For example, a quarter circle of radius 2 that starts at the
    // current point gives π ≈ 3.14.
    const double begin[3] = {cx + radius * std::cos(startAngle * kRadiansPerDegree),
                             cy + radius * std::sin(startAngle * kRadiansPerDegree), m_current[2]};
    const double length =
        Distance(m_current, begin) + std::fabs(endAngle - startAngle) * kRadiansPerDegree * std::fabs(radius);
    // Z is unchanged by a plain arc.
    m_current[0] = cx + radius * std::cos(endAngle * kRadiansPerDegree);
    m_current[1] = cy + radius * std::sin(endAngle * kRadiansPerDegree);
    if (m_output)
        m_statistics.Move(record.kind, length, false);
    Cut(record.kind);
    Emit(record);
    return true;
}

bool CMotionRecordDevice::Arc3D(double* centre, double radius, double startAngle, double endAngle, double theta,
                                double phi, int colour)
{
    // Arc3D takes a non-const pointer, so the mirror is given its own copy of the centre.
    if (CMotionDevice* text = Text()) {
        double copy[3] = {centre[0], centre[1], centre[2]};
        text->Arc3D(copy, radius, startAngle, endAngle, theta, phi, colour);
    }
    double placed[3] = {centre[0], centre[1], centre[2]};
    PlaceArc(&placed[0], &placed[1], &startAngle, &endAngle);
    Curve(MotionType::kArc3DSegment,
          [&](CVideoDevice& cutter) { cutter.Arc3D(placed, radius, startAngle, endAngle, theta, phi, colour); });
    return true;
}

bool CMotionRecordDevice::Helix(double* centre, double radius, double startAngle, double endAngle, int plane,
                                double endDepth, double stepAngle, int colour)
{
    if (CMotionDevice* text = Text()) {
        double copy[3] = {centre[0], centre[1], centre[2]};
        text->Helix(copy, radius, startAngle, endAngle, plane, endDepth, stepAngle, colour);
    }
    double copy[3] = {centre[0], centre[1], centre[2]};
    Curve(MotionType::kHelixSegment, [&](CVideoDevice& cutter) {
        cutter.Helix(copy, radius, startAngle, endAngle, plane, endDepth, stepAngle, colour);
    });
    return true;
}

bool CMotionRecordDevice::Spline(int count, double* points, double kind, double* endConditions, int colour)
{
    // With no points nothing is drawn, and the command still succeeds.
    if (count < 1 || points == nullptr)
        return true;
    if (CMotionDevice* text = Text()) {
        // The points are count X,Y pairs, so 2·count doubles.
        std::vector<double> copy(points, points + 2 * count);
        double ends[4] = {endConditions[0], endConditions[1], endConditions[2], endConditions[3]};
        text->Spline(count, copy.data(), kind, ends, colour);
    }
    std::vector<double> placed(points, points + 2 * count);
    for (int i = 0; i < count; ++i)
        Place(&placed[2 * static_cast<std::size_t>(i)]);
    double ends[4] = {endConditions[0], endConditions[1], endConditions[2], endConditions[3]};
    Curve(MotionType::kSplineSegment,
          [&](CVideoDevice& cutter) { cutter.Spline(count, placed.data(), kind, ends, colour); });
    return true;
}

bool CMotionRecordDevice::StartPlot()
{
    if (CMotionDevice* text = Text())
        text->StartPlot();
    m_plotOpen = true;
    // m_opened stays true after EndPlot, so later output can still send the job start. The plot
    // count drives sheet breaks.
    m_opened = true;
    ++m_plotsStarted;
    EnsureJobStart();
    return true;
}

bool CMotionRecordDevice::EndPlot()
{
    if (CMotionDevice* text = Text())
        text->EndPlot();
    m_plotOpen = false;
    // A job that opened without its start yet sent gets that start before the end.
    if (m_output) {
        EnsureJobStart();
        m_channel.SendMotionEvent(MorphelSubcode::kJobEnd);
        if (m_channel.Aborted())
            throw CAbort(-1);
    }
    return true;
}

bool CMotionRecordDevice::Pause() { return true; }

bool CMotionRecordDevice::Delay(float seconds)
{
    if (CMotionDevice* text = Text())
        text->Delay(seconds);
    if (m_output)
        m_statistics.Dwell(seconds);
    return true;
}

bool CMotionRecordDevice::ToolChange(int tool)
{
    if (CMotionDevice* text = Text())
        text->ToolChange(tool);
    // Repeating the current tool neither raises the event nor adds the change delay.
    if (tool != m_tool) {
        m_events |= kToolChange;
        if (m_output)
            m_statistics.ToolChanged(tool);
    }
    m_tool = tool;
    return true;
}

bool CMotionRecordDevice::Feedrate(float rate, bool perSecond, bool zOnly)
{
    if (CMotionDevice* text = Text())
        text->Feedrate(rate, perSecond, zOnly);
    // Feeds given per minute are converted, so 600 per minute becomes 10 per second.
    m_statistics.SetFeed(perSecond ? rate : rate / 60.0, zOnly);
    return true;
}

bool CMotionRecordDevice::SendTC(const char* text)
{
    if (CMotionDevice* device = Text())
        device->SendTC(text);
    return true;
}

bool CMotionRecordDevice::FindLimits()
{
    if (CMotionDevice* text = Text())
        text->FindLimits();
    // Both the current position and the offset return to zero.
    for (int axis = 0; axis < 3; ++axis)
        m_current[axis] = m_offset[axis] = 0.0;
    return true;
}

bool CMotionRecordDevice::ResetOffset()
{
    if (CMotionDevice* text = Text())
        text->ResetOffset();
    return COutputDevice::ResetOffset();
}

bool CMotionRecordDevice::Pen(int number, int down, bool draw)
{
    if (CMotionDevice* text = Text())
        text->Pen(number, down, draw);
    // In rapid mode, pen commands carry M codes, and devices other than the tool do not touch the
    // pen state.
    if (m_rule == SlewRule::RapidMode) {
        // An M code with previewer graphics marks where it switched its device.
        if (draw) {
            MotionRecord record;
            record.type = MotionType::kPoint;
            record.kind = m_tool;
            record.start = Out(m_current);
            record.value = number;
            Emit(record);
        }
        // Another device than the tool is an auxiliary one (a mister).
        if (number != m_tool) {
            // The set makes only the first switch-on add auxDelay to the current tool until that
            // device is switched off again.
            if (down != 0 && m_devicesOn.insert(number).second && m_output)
                m_statistics.AuxSwitchedOn(m_tool);
            if (down == 0)
                m_devicesOn.erase(number);
            return true;
        }
    }
    const bool wasDown = m_penDown != 0;
    m_penDown = down;
    // Only the edge from up to down opens a contour, and only when none is open already.
    if (down != 0 && !wasDown && !m_contourOpen)
        ContourStart();
    if (down == 0)
        m_contourOpen = false;
    return true;
}

bool CMotionRecordDevice::SetPort(int port, int value)
{
    if (CMotionDevice* text = Text())
        text->SetPort(port, value);
    m_origin.Set(port, value);
    return true;
}

bool CMotionRecordDevice::SetRotation(int code, double degrees) { return COutputDevice::SetRotation(code, degrees); }

bool CMotionRecordDevice::SpindleSpeed(int speed)
{
    if (CMotionDevice* text = Text())
        text->SpindleSpeed(speed);
    // Only a start from a stopped spindle (speed 0 or below) adds the spindle delay.
    if (speed > 0 && m_spindle <= 0 && m_output)
        m_statistics.SpindleStarted(m_tool);
    m_spindle = speed;
    return true;
}

bool CMotionRecordDevice::PeckDrill(float r, float z, float depth, float feed)
{
    if (CMotionDevice* text = Text())
        text->PeckDrill(r, z, depth, feed);
    const MotionPoint at = Out(m_current);
    // The R and Z levels get the Z offset only; X and Y come from the transformed current point.
    const double zTop = static_cast<double>(r) + m_offset[2];
    const double zBottom = static_cast<double>(z) + m_offset[2];
    MotionRecord peck;
    peck.type = MotionType::kPeckDrill;
    peck.kind = m_tool;
    peck.start = {at.x, at.y, zTop};
    peck.end = {at.x, at.y, zBottom};
    // Closing the contour first makes each peck open its own contour through Cut, adding a
    // pen-down and the event, unless the tool is 0.
    m_contourOpen = false;
    Cut(m_tool);
    if (m_output)
        m_statistics.Move(m_tool, std::fabs(zTop - zBottom), true);
    Emit(peck);
    Drills(at, zTop, zBottom);
    // The contour is closed again, so the next cutting move starts a new one.
    m_contourOpen = false;
    return true;
}

void CMotionRecordDevice::Drills(const MotionPoint& at, double zTop, double zBottom)
{
    MotionRecord drill;
    drill.type = MotionType::kDrill;
    drill.kind = m_tool;
    drill.drillX = at.x;
    drill.drillY = at.y;
    drill.zTop = zTop;
    drill.zBottom = zBottom;
    drill.number = 1;
    // Without a drill unit, the drawn diameter is twice the tool's compensation, so 0.1 gives 0.2.
    // A zero or non-finite value gives kDefaultDrillDiameter.
    if (m_drillUnit == nullptr || m_drillUnit->Empty()) {
        const double comp = m_toolComp ? std::fabs(m_toolComp(m_tool)) : 0.0;
        drill.diameter = comp > 0.0 && std::isfinite(comp) ? 2.0 * comp : kDefaultDrillDiameter;
        Emit(drill);
        return;
    }
    const std::vector<CGangDrillUnit::Drill>& drills = m_drillUnit->Drills();
    // The first drill lands on the hole, and the others are offset from it. With the reference at
    // (0,0) and a drill at (1.5,0), a hole at (10,5) places that drill at (11.5,5).
    const CGangDrillUnit::Drill& reference = drills.front();
    drill.diameter = reference.diameter;
    Emit(drill);
    for (std::size_t n = 1; n < drills.size(); ++n) {
        MotionRecord detail = drill;
        detail.type = MotionType::kDrillDetail;
        detail.drillX = at.x + drills[n].x - reference.x;
        detail.drillY = at.y + drills[n].y - reference.y;
        detail.diameter = drills[n].diameter;
        detail.number = static_cast<std::int16_t>(drills[n].number);  // at most CGangDrillUnit::kMaxDrills
        Emit(detail);
    }
    // The unit record spans from the reference drill to the last one, drawn with the largest
    // diameter.
    MotionRecord unit;
    unit.type = MotionType::kGangDrill;
    unit.kind = m_tool;
    unit.first = {at.x, at.y, 0.0};
    unit.second = {at.x + drills.back().x - reference.x, at.y + drills.back().y - reference.y, 0.0};
    unit.diameter = m_drillUnit->LargestDiameter();
    unit.zTop = zTop;
    unit.zBottom = zBottom;
    Emit(unit);
}

bool CMotionRecordDevice::SendText(const char* text)
{
    if (CMotionDevice* device = Text())
        device->SendText(text);
    // Only these exact texts, each ending in CR, switch the mode; `s` marks slew mode. Kind then
    // reads m_rapid for Tarvo.
    if (std::strcmp(text, "slew_mode\r") == 0 || std::strcmp(text, "machine_mode\r") == 0) {
        m_rapid = text[0] == 's';
        m_modeSeen = true;
    }
    return true;
}

bool CMotionRecordDevice::Set3DMode(bool on)
{
    if (CMotionDevice* text = Text())
        text->Set3DMode(on);
    return COutputDevice::Set3DMode(on);
}
