/*
 * Turns each drawing or machining call into one line of controller text and hands it to the owner
 * sink through SendText, which keeps offering the unsent tail until the sink has taken all of it.
 * Motion calls first map coordinates through the base class's placement and rotation, then record
 * the placed position in m_current without the work offset. The offset m_offset is added only to
 * the numbers written out. StartPlot and EndPlot track m_plotOpen so the destructor can close a
 * plot left open. Refusals of the plot texts are dropped, while a refusal anywhere else throws
 * CAbort out of the call.
 */
#include "CMotionDevice.h"

#include "AngleUnits.h"
#include "CAbort.h"
#include "IClock.h"
#include "TranslatorRules.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// Number of 10 ms waits after partial takes (counts 0 to 10) before SendText slows to 100 ms
// waits.
constexpr int kShortWaits = 11;

}  // namespace

// The owner gets one start status per device, before any text is sent.
CMotionDevice::CMotionDevice(ITranslatorSink* owner, platform::IClock* clock)
    : COutputDevice(owner), m_clock(clock ? clock : &platform::SteadyClock::Instance())
{
    ReportStart();
}

CMotionDevice::~CMotionDevice()
{
    // A refusal is dropped here because an exception leaving a destructor would end the program.
    if (m_plotOpen)
        SendDroppingRefusal("end_plot\r");
    m_plotOpen = false;
}

// Each round offers the owner the remaining text and its length, and the answer is how many
// characters were taken. For example, a 20-character text taken 8 at a time leaves 12, then 4,
// with a wait after each partial take. A zero answer offers the same text again after the wait. An
// empty text returns true without notifying.
bool CMotionDevice::SendText(const char* text)
{
    std::size_t left = std::strlen(text);
    int partialTakes = 0;
    while (left > 0) {
        TranslatorNotify record;
        record.channel = TranslatorChannel::kText;
        record.event = TranslatorEvent::kText;
        record.value = static_cast<int>(left);
        record.text = text;
        long taken = NotifyOwner(record);
        if (taken < 0)
            throw CAbort(-1);
        // An answer beyond what is left takes it all; the pointer never passes the text's end.
        if (static_cast<unsigned long>(taken) >= left)
            return true;
        left -= static_cast<std::size_t>(taken);
        text += taken;
        using namespace std::chrono_literals;
        m_clock->SleepFor(partialTakes++ < kShortWaits ? platform::IClock::Duration(10ms)
                                                       : platform::IClock::Duration(100ms));
    }
    return true;
}

void CMotionDevice::SendDroppingRefusal(const char* text)
{
    // Only CAbort is swallowed; any other exception still propagates.
    try {
        SendText(text);
    } catch (const CAbort&) {
    }
}

bool CMotionDevice::MoveTo(double x, double y, int)
{
    // With placement (5, 0), offset (2, 0) and no rotation, x = 10 is stored as 15 and written as
    // 17.000.
    Place(&x, &y);
    m_current[0] = x;
    m_current[1] = y;
    return Send(fmt::format("{:.3f} {:.3f} AC\r", x + m_offset[0], y + m_offset[1]));
}

bool CMotionDevice::Move3D(double x, double y, double z, int)
{
    Place(&x, &y);
    m_current[0] = x;
    m_current[1] = y;
    m_current[2] = z;
    return Send(fmt::format("{:.3f} {:.3f} {:.3f} U\r", x + m_offset[0], y + m_offset[1], z + m_offset[2]));
}

bool CMotionDevice::Arc(double cx, double cy, double radius, double startAngle, double endAngle, double, int)
{
    PlaceArc(&cx, &cy, &startAngle, &endAngle);
    // The end point uses the placed centre and the rotated end angle in degrees: centre (0, 0),
    // radius 2 and end 90 give about (0, 2).
    m_current[0] = cx + radius * std::cos(endAngle * kRadiansPerDegree);
    m_current[1] = cy + radius * std::sin(endAngle * kRadiansPerDegree);
    return Send(fmt::format("{:.3f} {:.3f} {:.3f} {:.3f} {:.3f} R\r", cx + m_offset[0], cy + m_offset[1], radius,
                            startAngle, endAngle));
}

bool CMotionDevice::Arc3D(double* centre, double radius, double startAngle, double endAngle, double theta,
                          double phi, int)
{
    // Only the x and y of the caller's centre array are placed, and they are written back into it;
    // z is left as passed.
    PlaceArc(&centre[0], &centre[1], &startAngle, &endAngle);
    return Send(fmt::format("{:.3f} {:.3f} {:.3f} {:.3f} {:.3f} {:.3f} {:.3f} {:.3f} arc3\r", centre[0] + m_offset[0],
                            centre[1] + m_offset[1], centre[2] + m_offset[2], radius, startAngle, endAngle, theta,
                            phi));
}

bool CMotionDevice::Helix(double* centre, double radius, double startAngle, double endAngle, int plane,
                          double endDepth, double, int)
{
    int u = 0, v = 0, w = 0;
    // PlaneAxes picks the two in-plane axes u and v and the depth axis w from the plane number.
    PlaneAxes(plane, u, v, w);
    // The centre and depth carry the work offset like every other text, so the machine cuts the helix where
    // the preview draws it.
    std::string text = fmt::format("{:.3f} {:.3f} {:.3f} {:.3f} {:.3f} {:.3f} {} {:.3f} ahelic\r",
                                   centre[0] + m_offset[0], centre[1] + m_offset[1], centre[2] + m_offset[2], radius,
                                   startAngle, endAngle, plane, endDepth + m_offset[w]);
    m_current[u] = centre[u] + radius * std::cos(endAngle * kRadiansPerDegree);
    m_current[v] = centre[v] + radius * std::sin(endAngle * kRadiansPerDegree);
    // The depth is stored without the offset, like every other stored position.
    m_current[w] = endDepth;
    return Send(text);
}

bool CMotionDevice::Spline(int count, double* points, double kind, double* endConditions, int)
{
    // Kinds 0 and 3 send only the kind; other kinds also send two end-condition pairs, each placed
    // as an x, y point.
    int k = TruncateToInt(kind);
    if (k == 0 || k == 3) {
        Send(fmt::format("{} start_spline\r", k));
    } else {
        Place(&endConditions[0]);
        Place(&endConditions[2]);
        Send(fmt::format("{:.3f} {:.3f} {:.3f} {:.3f} {} start_spline\r", endConditions[0], endConditions[1],
                         endConditions[2], endConditions[3], k));
    }
    // The points carry the work offset like every other motion text: the preview draws them there too.
    for (int i = 0; i < count; ++i) {
        // Placement rewrites the caller's point array in place.
        Place(&points[2 * i]);
        Send(fmt::format("{:.3f} {:.3f} SP\r", points[2 * i] + m_offset[0], points[2 * i + 1] + m_offset[1]));
    }
    // SendText either returns true or throws, so the result here is true unless an earlier text
    // already aborted.
    return Send("end_spline\r");
}

bool CMotionDevice::StartPlot()
{
    SendDroppingRefusal("start_plot CYCLE_START\r");
    m_plotOpen = true;
    return true;
}

bool CMotionDevice::EndPlot()
{
    SendDroppingRefusal("end_plot\r");
    m_plotOpen = false;
    return true;
}

bool CMotionDevice::Delay(float seconds)
{
    // The seconds become milliseconds before TruncateToInt, so 1.5 s is sent as 1500.
    return Send(fmt::format("{} delay\r", TruncateToInt(static_cast<double>(seconds) * 1000.0)));
}

bool CMotionDevice::ToolChange(int tool) { return Send(fmt::format("{} tool_change\r", tool)); }

bool CMotionDevice::Feedrate(float rate, bool perSecond, bool zOnly)
{
    // Per-second rates use F or FZ, others FM or FMZ, where the Z forms set the rate for z alone.
    const char* name = perSecond ? (zOnly ? "FZ" : "F") : (zOnly ? "FMZ" : "FM");
    return Send(fmt::format("{:.3f} {}\r", static_cast<double>(rate), name));
}

bool CMotionDevice::SendTC(const char* text) { return Send(fmt::format("TC {}\r", text)); }

bool CMotionDevice::FindLimits()
{
    // After the limit search the stored position and the work offset both restart at zero.
    bool sent = Send("cnc_find_limits\r");
    for (int axis = 0; axis < 3; ++axis)
        m_current[axis] = m_offset[axis] = 0.0;
    return sent;
}

bool CMotionDevice::Pen(int number, int down, bool)
{
    // A repeated pen down is dropped whatever its number, unless the project asks for every one.
    if (down != 0 && m_penDown == down && m_sendAllPenDown != 1)
        return true;
    Send(fmt::format("{} {}\r", number, down != 0 ? "PD" : "PU"));
    m_penDown = down;
    m_currentPen = number;
    return true;
}

bool CMotionDevice::SetPort(int port, int value) { return Send(fmt::format("{} {} cnc_set_port\r", value, port)); }

bool CMotionDevice::SpindleSpeed(int speed) { return Send(fmt::format("{} cnc_spindle_speed\r", speed)); }

bool CMotionDevice::PeckDrill(float r, float z, float depth, float feed)
{
    // The negated test also turns a NaN feed into 0.
    if (!(feed > 0.0f))
        feed = 0.0f;
    // R and Z are heights of the drill: they carry the work offset as the moves around the drill do.
    return Send(fmt::format("{:.3f} {:.3f} {:.3f} {:.3f} cnc_peck_drill\r", static_cast<double>(r) + m_offset[2],
                            static_cast<double>(z) + m_offset[2], static_cast<double>(depth),
                            static_cast<double>(feed)));
}

bool CMotionDevice::Set3DMode(bool on)
{
    // The base records the mode before the text goes out.
    COutputDevice::Set3DMode(on);
    return Send(on ? "tarvo_3d\r" : "tarvo_2d\r");
}
