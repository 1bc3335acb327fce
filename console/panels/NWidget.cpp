/*
 * Keeps an item's logical rectangle, the design rectangle that Scale starts from, the selection
 * flags and an id from a process-wide counter, and moves the item's window through the host.
 * Geometry edits end in SetRect, which with apply set repaints the old tracker area, moves the
 * window and repaints the new one, and in design mode copies the rectangle into the design
 * rectangle. Edge arithmetic runs in 64 bits and is narrowed with SaturateToInt. Without a host
 * the unit mappings are the identity and repaints, tracking and property sheets do nothing.
 */
#include "NWidget.h"

#include "IItemHost.h"
#include "IPropertySheetRunner.h"
#include "NControlProperties.h"
#include "NIniFile.h"
#include "NPropertyPage.h"
#include "PControlTracker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace ZEL {

namespace {

// A click places an item when the rectangle dragged is this small in both directions.
constexpr int kClickSize = 5;

// Adds in 64 bits so two ints can't wrap before SaturateToInt brings the sum back to int.
int Sum(std::int64_t a, std::int64_t b)
{
    return SaturateToInt(a + b);
}

// Truncation toward zero of c × factor + 0.5, held to the 32-bit range.
int ScaleCoordinate(int c, double factor)
{
    // Example: coordinate 15 at factor 1.5 gives 23.0, so 23; coordinate 7 at factor 2 gives 14.5,
    // so 14.
    const double scaled = c * factor + 0.5;
    // A NaN product would pass through std::clamp unchanged and make the cast undefined, so it
    // maps to 0.
    if (std::isnan(scaled))
        return 0;
    // Clamping before the cast keeps the conversion defined for huge or infinite products.
    return SaturateToInt(static_cast<std::int64_t>(std::clamp(scaled, -2147483648.0, 2147483647.0)));
}

// Separate extents give the space between them, e.g. 0..10 and 14..20 give 4 either way round;
// extents that overlap or touch give the span from the one with the lower low edge to the other's
// high edge, e.g. 0..10 and 5..15 give 15.
int Gap(int thisLow, int thisHigh, int otherLow, int otherHigh)
{
    const std::int64_t apart = thisHigh < otherLow ? std::int64_t{otherLow} - thisHigh
                                                   : std::int64_t{thisLow} - otherHigh;
    if (apart >= 0)
        return SaturateToInt(apart);
    return SaturateToInt(thisLow < otherLow ? std::int64_t{otherHigh} - thisLow : std::int64_t{thisHigh} - otherLow);
}

// Each midpoint is halved with integer division; e.g. 0..10 and 20..40 give |30 − 5| = 25.
int CentreDistance(int thisLow, int thisHigh, int otherLow, int otherHigh)
{
    return SaturateToInt(std::llabs((std::int64_t{otherLow} + otherHigh) / 2 - (std::int64_t{thisLow} + thisHigh) / 2));
}

}  // namespace

// Pre-incremented by the design and store constructors and by CloneWithNewId, so the first id
// after start or after the test reset is 1.
int NWidget::s_uniqueIdCounter = 0;

NWidget::NWidget(IItemHost* host, const NIniFile& store, NSize minimum)
    : m_host(host), m_minimum(minimum), m_designMode(false), m_id(++s_uniqueIdCounter)
{
    // Qualified so the base keys load here; m_minimum is declared before m_rect, so the default
    // rectangle already sees it.
    NWidget::Load(store);
}

NWidget::NWidget(IItemHost* host, const NRect& rect, NSize minimum)
    : m_host(host), m_minimum(minimum), m_rect(rect), m_designMode(true), m_id(++s_uniqueIdCounter)
{
    FitNewRect();
    const NRect given = rect.Normalized();
    // Example on a large enough screen: a click at (100,50) with minimum 40×20 is fitted to
    // 100,50,140,70, then CentreOn moves it to 80,40,120,60.
    if (given.Width() < kClickSize && given.Height() < kClickSize)
        CentreOn(given.Centre());
    // Needed because m_rect was written without SetRect.
    m_designRect = m_rect;
}

NWidget::NWidget(const NWidget& other)
    : m_host(other.m_host),
      m_minimum(other.m_minimum),
      m_rect(other.m_rect),
      m_designRect(other.m_designRect),
      m_designMode(other.m_designMode),
      m_id(other.m_id)
{
}

void NWidget::ResetUniqueIdCounterForTests()
{
    s_uniqueIdCounter = 0;
}

std::unique_ptr<NWidget> NWidget::CloneWithNewId() const
{
    auto clone = Clone();
    // A fresh id keeps the copy from being found in place of the original by id.
    clone->SetId(++s_uniqueIdCounter);
    return clone;
}

void NWidget::Save(NIniFile& store)
{
    store.PutInt("Type", GetType());
    store.PutRect("Position", m_rect);
    // From here on Scale starts from the saved position.
    m_designRect = m_rect;
}

void NWidget::Load(const NIniFile& store)
{
    store.GetRect("Position", m_rect, NRect{0, 0, m_minimum.width, m_minimum.height});
    // Loaded items start outside design mode, so SetRect wouldn't copy it; it is copied here.
    m_designRect = m_rect;
}

bool NWidget::IsInside(const NRect& rect) const
{
    return rect.Contains(m_rect.TopLeft()) && rect.Contains({m_rect.right, m_rect.bottom});
}

bool NWidget::HitTest(NPoint point) const
{
    return (m_selected ? TrueRect() : m_rect).Contains(point);
}

NRect NWidget::TrueRect() const
{
    // Grown by the handle size on each side because the tracker's handles lie outside the item.
    return m_rect.Inflated(PControlTracker::kHandleSize, PControlTracker::kHandleSize);
}

void NWidget::MoveTo(int left, int top)
{
    SetRect({left, top, Sum(left, GetWidth()), Sum(top, GetHeight())});
}

void NWidget::AlignLeftTo(const NWidget& reference)
{
    if (&reference != this)
        MoveTo(reference.m_rect.left, m_rect.top);
}

void NWidget::AlignRightTo(const NWidget& reference)
{
    if (&reference != this)
        MoveTo(Sum(reference.m_rect.right, -std::int64_t{GetWidth()}), m_rect.top);
}

void NWidget::AlignTopTo(const NWidget& reference)
{
    if (&reference != this)
        MoveTo(m_rect.left, reference.m_rect.top);
}

void NWidget::AlignBottomTo(const NWidget& reference)
{
    if (&reference != this)
        MoveTo(m_rect.left, Sum(reference.m_rect.bottom, -std::int64_t{GetHeight()}));
}

void NWidget::CentreHorizontallyOn(const NWidget& reference)
{
    // Example: reference 100..200 (centre 150) and width 51 give left 150 − 25 = 125.
    if (&reference != this)
        MoveTo(Sum(reference.m_rect.Centre().x, -std::int64_t{GetWidth() / 2}), m_rect.top);
}

void NWidget::CentreVerticallyOn(const NWidget& reference)
{
    if (&reference != this)
        MoveTo(m_rect.left, Sum(reference.m_rect.Centre().y, -std::int64_t{GetHeight() / 2}));
}

void NWidget::MakeSameWidth(const NWidget& reference)
{
    if (&reference == this)
        return;
    NRect rect = m_rect;
    rect.right = Sum(rect.left, reference.GetWidth());
    SetRect(rect);
}

void NWidget::MakeSameHeight(const NWidget& reference)
{
    if (&reference == this)
        return;
    NRect rect = m_rect;
    rect.bottom = Sum(rect.top, reference.GetHeight());
    SetRect(rect);
}

void NWidget::MakeSameSize(const NWidget& reference)
{
    // Two SetRect calls, so a placed item is moved and repainted once per dimension.
    MakeSameHeight(reference);
    MakeSameWidth(reference);
}

void NWidget::PlaceHorizontally(int offset, const NWidget& reference, int mode)
{
    const NRect& r = reference.m_rect;
    // Example: reference 100..200, offset 10: mode 0 gives left 210, mode 2 gives 110; other modes
    // centre the item, then add the offset.
    const std::int64_t base = mode == 0 ? r.right : mode == 2 ? r.left : r.Centre().x - GetWidth() / 2;
    MoveTo(Sum(offset, base), m_rect.top);
}

void NWidget::PlaceVertically(int offset, const NWidget& reference, int mode)
{
    const NRect& r = reference.m_rect;
    const std::int64_t base = mode == 0 ? r.bottom : mode == 2 ? r.top : r.Centre().y - GetHeight() / 2;
    MoveTo(m_rect.left, Sum(offset, base));
}

void NWidget::Select(bool selected, bool primary)
{
    const bool wasSelected = m_selected;
    const bool wasPrimary = m_primary;
    m_selected = selected;
    // A deselected item never keeps the primary flag.
    m_primary = selected && primary;
    // Repaints only when a flag actually changes.
    if (m_selected != wasSelected || m_primary != wasPrimary)
        InvalidateTrueRect();
}

void NWidget::AssignFrom(const NWidget& other)
{
    if (&other == this)
        return;
    // Written directly: the window isn't moved, nothing is repainted and the design rectangle
    // stays, so the window follows only after ApplyPlacement.
    m_rect = other.m_rect;
    m_id = other.m_id;
}

void NWidget::Scale(double factor, bool apply)
{
    // Reads the design rectangle, not the current one; e.g. factor 2 turns 10,20,60,45 into
    // 20,40,120,90. In design mode SetRect also stores the result as the new design rectangle.
    const NRect& d = m_designRect;
    SetRect({ScaleCoordinate(d.left, factor), ScaleCoordinate(d.top, factor), ScaleCoordinate(d.right, factor),
             ScaleCoordinate(d.bottom, factor)},
            apply);
}

void NWidget::Create(bool deviceUnits)
{
    CreateItemWindow(deviceUnits ? GetDeviceRect() : m_rect);
}

int NWidget::HorizontalCentreDistance(const NWidget& other) const
{
    return CentreDistance(m_rect.left, m_rect.right, other.m_rect.left, other.m_rect.right);
}

int NWidget::VerticalCentreDistance(const NWidget& other) const
{
    return CentreDistance(m_rect.top, m_rect.bottom, other.m_rect.top, other.m_rect.bottom);
}

int NWidget::HorizontalGap(const NWidget& other) const
{
    return Gap(m_rect.left, m_rect.right, other.m_rect.left, other.m_rect.right);
}

int NWidget::VerticalGap(const NWidget& other) const
{
    return Gap(m_rect.top, m_rect.bottom, other.m_rect.top, other.m_rect.bottom);
}

void NWidget::AddToBounds(NRect& bounds, bool useTrueRect) const
{
    bounds = bounds.United(useTrueRect ? TrueRect() : m_rect);
}

int NWidget::HitTestHandles(NPoint point) const
{
    // Built on the device rectangle, so handle sizes are in device units; the result is a handle
    // code 0–7, kHitMiddle or kHitNothing.
    PControlTracker tracker(GetDeviceRect(), kTrackerMinimum, IsPrimarySelection());
    return tracker.HitTest(LogicalToDevice(point));
}

bool NWidget::TrackResize(NPoint point, NRect& newRect)
{
    if (!CanResize() || !m_selected || !m_host)
        return false;
    const NRect start = GetDeviceRect();
    PControlTracker tracker(start, kTrackerMinimum, IsPrimarySelection());
    // Begin fails when the point is on no handle and outside the item.
    if (!tracker.Begin(LogicalToDevice(point)))
        return false;
    m_host->RunTracking(tracker);
    // A drag that neither resized nor moved past the tracker's minimum move gives no result.
    if (tracker.IsCancelled() || !tracker.IsChanged() || tracker.GetRect() == start)
        return false;
    newRect = DeviceToLogical(tracker.GetRect());
    return true;
}

bool NWidget::TrackMove(NPoint point, const NRect& rect, NPoint& offset, bool& copy)
{
    if (!CanMove() || !m_selected || !m_host)
        return false;
    // Scrolling only translates, so the distance moved on the window is the distance in logical units.
    PControlTracker tracker(LogicalToDevice(rect), kTrackerMinimum, IsPrimarySelection());
    // BeginMove starts a move wherever the point lies, without testing the handles.
    tracker.BeginMove(LogicalToDevice(point));
    m_host->RunTracking(tracker);
    if (!tracker.IsChanged() || tracker.GetMoveDistance() == NPoint{})
        return false;
    offset = tracker.GetMoveDistance();
    copy = tracker.IsCopy();
    return true;
}

bool NWidget::SetTrackerCursor(NPoint point, int selectedCount)
{
    if (!HitTest(point) || !m_host)
        return false;
    const int hit = HitTestHandles(point);
    // A handle hit gives false when more than one item is selected.
    if (hit == PControlTracker::kHitNothing || (hit != PControlTracker::kHitMiddle && selectedCount > 1))
        return false;
    m_host->SetTrackerCursor(hit);
    return true;
}

void NWidget::SetRect(const NRect& rect, bool apply)
{
    if (apply) {
        // Invalidated before the rectangle changes, so the old position is repainted as well as
        // the new one.
        InvalidateTrueRect();
        m_rect = rect;
        ApplyPlacement();
    } else {
        // Only stored: the window and the screen lag until ApplyPlacement.
        m_rect = rect;
    }
    if (m_designMode)
        m_designRect = rect;
}

void NWidget::MoveBy(NPoint offset, bool apply)
{
    SetRect(m_rect.Offset(offset.x, offset.y), apply);
}

void NWidget::ApplyPlacement()
{
    MoveItemWindow(GetDeviceRect());
    InvalidateTrueRect();
    UpdateParent();
}

void NWidget::InvalidateTrueRect()
{
    InvalidateArea(LogicalToDevice(TrueRect()));
}

void NWidget::InvalidateArea(const NRect& deviceRect) const
{
    if (m_host)
        m_host->Invalidate(deviceRect);
}

void NWidget::UpdateParent()
{
    if (m_host)
        m_host->UpdateNow();
}

NRect NWidget::GetDeviceRect() const
{
    return LogicalToDevice(m_rect);
}

NPoint NWidget::LogicalToDevice(NPoint point) const
{
    return m_host ? m_host->LogicalToDevice(point) : point;
}

NRect NWidget::LogicalToDevice(const NRect& rect) const
{
    const NPoint topLeft = LogicalToDevice(NPoint{rect.left, rect.top});
    const NPoint bottomRight = LogicalToDevice(NPoint{rect.right, rect.bottom});
    // Each corner is mapped on its own and the result normalised, so the edges stay ordered
    // whatever the mapping does.
    return NRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}.Normalized();
}

NRect NWidget::DeviceToLogical(const NRect& rect) const
{
    if (!m_host)
        return rect.Normalized();
    const NPoint topLeft = m_host->DeviceToLogical({rect.left, rect.top});
    const NPoint bottomRight = m_host->DeviceToLogical({rect.right, rect.bottom});
    return NRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}.Normalized();
}

void NWidget::GetPositionFields(NPositionPage& page) const
{
    page.x = m_rect.left;
    page.y = m_rect.top;
    page.width = GetWidth();
    page.height = GetHeight();
}

bool NWidget::ApplyPositionFields(const NPositionPage& page)
{
    if (page.x == m_rect.left && page.y == m_rect.top && page.width == GetWidth() && page.height == GetHeight())
        return false;
    // Example: X 10 and Width 30 give left 10 and right 40.
    SetRect({page.x, page.y, Sum(page.x, page.width), Sum(page.y, page.height)});
    return true;
}

bool NWidget::RunPropertySheet(NControlProperties& sheet, bool& positionChanged)
{
    // Cleared first so every early return leaves it defined.
    positionChanged = false;
    if (!m_host)
        return false;
    GetPositionFields(sheet.GetPositionPage());
    if (!m_host->GetPropertySheetRunner().RunModal(sheet))
        return false;
    // Applied only on OK; a cancelled sheet leaves the item untouched.
    positionChanged = ApplyPositionFields(sheet.GetPositionPage());
    return true;
}

bool NWidget::TakeIfChanged(std::string& value, const std::string& edited)
{
    if (value == edited)
        return false;
    value = edited;
    return true;
}

void NWidget::FitNewRect()
{
    // Normalised first so the clamp and minimum checks compare ordered edges.
    m_rect = m_rect.Normalized();
    ClampToScreen();
    // Only the right and bottom edges grow here, so the clamped top-left stays.
    if (GetHeight() < m_minimum.height)
        m_rect.bottom = Sum(m_rect.top, m_minimum.height);
    if (GetWidth() < m_minimum.width)
        m_rect.right = Sum(m_rect.left, m_minimum.width);
}

void NWidget::ClampToScreen()
{
    if (!m_host)
        return;
    const NSize screen = m_host->GetScreenSize();
    // An edge off the screen resets that axis to the minimum size at the edge, e.g. left −20 with
    // minimum width 40 gives 0..40 whatever the width was.
    if (m_rect.left < 0) {
        m_rect.left = 0;
        m_rect.right = m_minimum.width;
    }
    if (m_rect.top < 0) {
        m_rect.top = 0;
        m_rect.bottom = m_minimum.height;
    }
    // Example: screen width 800 and minimum width 40 give 760..800.
    if (m_rect.right > screen.width) {
        m_rect.right = screen.width;
        m_rect.left = Sum(screen.width, -std::int64_t{m_minimum.width});
    }
    if (m_rect.bottom > screen.height) {
        m_rect.bottom = screen.height;
        m_rect.top = Sum(screen.height, -std::int64_t{m_minimum.height});
    }
}

void NWidget::CentreOn(NPoint centre)
{
    // Size is read before any edge moves; e.g. width 41 around x 100 gives left 80 and right 121.
    const int width = GetWidth();
    const int height = GetHeight();
    m_rect.left = Sum(centre.x, -std::int64_t{width / 2});
    m_rect.top = Sum(centre.y, -std::int64_t{height / 2});
    m_rect.right = Sum(m_rect.left, width);
    m_rect.bottom = Sum(m_rect.top, height);
}

}  // namespace ZEL
