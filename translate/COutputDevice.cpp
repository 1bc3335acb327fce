/*
 * Base of the output devices: it holds the placement, rotation and work offset that derived
 * devices apply to coordinates, plus the pen, plot and 3D modes. SaveModes and RestoreModes
 * snapshot these together. Optional operations return false by default, so a caller can tell the
 * device did nothing. Status and text reach the owner only through NotifyOwner, which stamps the
 * sender first.
 */
#include "COutputDevice.h"

#include <algorithm>

#include <cmath>
#include <numbers>

COutputDevice::COutputDevice(ITranslatorSink* owner) : m_owner(owner) {}

COutputDevice::~COutputDevice() = default;

bool COutputDevice::Pause() { return false; }
bool COutputDevice::Delay(float) { return false; }
bool COutputDevice::ToolChange(int) { return false; }
bool COutputDevice::Feedrate(float, bool, bool) { return false; }
bool COutputDevice::SendTC(const char*) { return false; }
bool COutputDevice::FindLimits() { return false; }
bool COutputDevice::SetPort(int, int) { return false; }
bool COutputDevice::SpindleSpeed(int) { return false; }
bool COutputDevice::PeckDrill(float, float, float, float) { return false; }
bool COutputDevice::SetInch() { return false; }
bool COutputDevice::SetMetric() { return false; }
bool COutputDevice::SendText(const char*) { return false; }
bool COutputDevice::KeepsExtents() const { return false; }

bool COutputDevice::ResetOffset()
{
    // Placement and rotation are left as they are.
    m_offset[0] = m_offset[1] = m_offset[2] = 0.0;
    return true;
}

// The sine and cosine are cached so Place does no trigonometry per point; 90 degrees gives sine 1
// and cosine about 0.
bool COutputDevice::SetRotation(int, double degrees)
{
    m_rotationAngle = degrees;
    double radians = degrees * std::numbers::pi / 180.0;
    m_rotationSine = std::sin(radians);
    m_rotationCosine = std::cos(radians);
    return true;
}

bool COutputDevice::Set3DMode(bool on)
{
    m_3dMode = on;
    return true;
}

// The placement shift comes first, then rotation about m_rotationCentre: (1, 0) turned 90 degrees
// about (0, 0) becomes about (0, 1).
void COutputDevice::Place(double* x, double* y) const
{
    *x += m_placement[0];
    *y += m_placement[1];
    // An angle of exactly zero skips the rotation, so unrotated points never pick up rounding from
    // the cached cosine.
    if (m_rotationAngle == 0.0)
        return;
    double dx = *x - m_rotationCentre[0];
    double dy = *y - m_rotationCentre[1];
    *x = dx * m_rotationCosine - dy * m_rotationSine + m_rotationCentre[0];
    *y = dx * m_rotationSine + dy * m_rotationCosine + m_rotationCentre[1];
}

void COutputDevice::Place(double* xy) const { Place(&xy[0], &xy[1]); }

// Undoes Place in reverse order, rotating back with the transposed matrix and then removing the
// placement, so at 90 degrees (0, 1) returns to about (1, 0).
void COutputDevice::Unplace(double* x, double* y) const
{
    if (m_rotationAngle != 0.0) {
        double dx = *x - m_rotationCentre[0];
        double dy = *y - m_rotationCentre[1];
        *x = dx * m_rotationCosine + dy * m_rotationSine + m_rotationCentre[0];
        *y = -dx * m_rotationSine + dy * m_rotationCosine + m_rotationCentre[1];
    }
    *x -= m_placement[0];
    *y -= m_placement[1];
}

void COutputDevice::Unplace(double* xy) const { Unplace(&xy[0], &xy[1]); }

// The radius needs no change; rotating the centre and adding the rotation angle in degrees to both
// ends turns the whole arc.
void COutputDevice::PlaceArc(double* cx, double* cy, double* startAngle, double* endAngle) const
{
    Place(cx, cy);
    *startAngle += m_rotationAngle;
    *endAngle += m_rotationAngle;
}

void COutputDevice::SetOffset(const double* xyz)
{
    for (int axis = 0; axis < 3; ++axis)
        m_offset[axis] = xyz[axis];
}

void COutputDevice::SetOffsetAxis(int axis, double value) { m_offset[axis] = value; }
void COutputDevice::SetPlacementAxis(int axis, double value) { m_placement[axis] = value; }
void COutputDevice::SetRotationCentreAxis(int axis, double value) { m_rotationCentre[axis] = value; }

void COutputDevice::SetFlags(bool extents, bool draw)
{
    m_extents = extents;
    m_draw = draw;
}

// The flags set by SetFlags and the last reported percentage are not part of the snapshot, so
// RestoreModes leaves them as they are.
COutputDevice::Modes COutputDevice::SaveModes() const
{
    Modes modes{};
    std::copy(m_current, m_current + 3, modes.current);
    modes.plotOpen = m_plotOpen;
    std::copy(m_offset, m_offset + 3, modes.offset);
    std::copy(m_placement, m_placement + 3, modes.placement);
    modes.threeD = m_3dMode;
    modes.penDown = m_penDown;
    std::copy(m_rotationCentre, m_rotationCentre + 2, modes.rotationCentre);
    modes.rotationAngle = m_rotationAngle;
    modes.rotationSine = m_rotationSine;
    modes.rotationCosine = m_rotationCosine;
    return modes;
}

void COutputDevice::RestoreModes(const Modes& modes)
{
    std::copy(modes.current, modes.current + 3, m_current);
    m_plotOpen = modes.plotOpen;
    std::copy(modes.offset, modes.offset + 3, m_offset);
    std::copy(modes.placement, modes.placement + 3, m_placement);
    m_3dMode = modes.threeD;
    m_penDown = modes.penDown;
    std::copy(modes.rotationCentre, modes.rotationCentre + 2, m_rotationCentre);
    m_rotationAngle = modes.rotationAngle;
    m_rotationSine = modes.rotationSine;
    m_rotationCosine = modes.rotationCosine;
}

long COutputDevice::NotifyOwner(TranslatorNotify& record)
{
    record.sender = m_owner;
    // With no owner the record goes nowhere and the answer is 0.
    return m_owner ? m_owner->Notify(record) : 0;
}

void COutputDevice::ReportStart()
{
    TranslatorNotify record;
    record.channel = TranslatorChannel::kStatus;
    record.event = TranslatorEvent::kStart;
    record.value = 0;
    NotifyOwner(record);
}

void COutputDevice::ReportPercentage(int percent)
{
    // Only rising values are reported: 10, 10, 5, 20 sends 10 and 20.
    if (percent <= m_lastPercentage)
        return;
    TranslatorNotify record;
    record.channel = TranslatorChannel::kStatus;
    record.event = TranslatorEvent::kPercent;
    record.value = percent;
    NotifyOwner(record);
    m_lastPercentage = percent;
}
