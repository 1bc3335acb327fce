/*
 * Holds a contour's own lines as one run of points, with a line between each neighbouring pair. An
 * element that cannot live there is kept as a whole element, keyed by its stored index: an arc, a
 * line with flags or with a Power other than -1, or a line whose start is not bit for bit the
 * run's tail. Nested contours sit in another list: the first leadingNested come before the own
 * elements in storage and the rest come after. The reversed flag turns travel order round without
 * moving storage. The box and the ends form a frame, which is held in a heap block only when the
 * points cannot tell it.
 */
#include "CContour.h"

#include "CArcSegment.h"
#include "CContourOperation.h"
#include "CErrorLog.h"
#include "CLineSegment.h"
#include "CRectilinearShape.h"
#include "CToolDefinition.h"
#include "CWriterState.h"
#include "ContourErrorLog.h"
#include "GeomTolerances.h"
#include "IGeomDrawSink.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <exception>
#include <iterator>
#include <utility>

// ContourTools tells its list from a tool by the lowest bit of a tool's address.
static_assert(alignof(CToolDefinition) > 1);

namespace {

// Source lines reported with "Unknown exception occured.".
constexpr int kAssignFailureLine = 201;
constexpr int kDrawFailureLine = 612;
constexpr int kGCodeFailureLine = 688;
constexpr int kOperationFailureLine = 742;

// ClosestPoint starts from this distance, so the first usable candidate always replaces it.
constexpr double kFarAway = 1e20;

// Only x and y are compared, so points that differ only in z count as the same place.
bool DiffersXY(const CPoint3D& a, const CPoint3D& b, double tolerance)
{
    return std::fabs(a.x - b.x) >= tolerance || std::fabs(a.y - b.y) >= tolerance;
}

std::wstring Widened(const std::string& text)
{
    // Windows-1252 bytes; the label shows digits and names, for which Latin-1 widening is what the sink expects.
    std::wstring wide;
    for (unsigned char c : text)
        wide.push_back(static_cast<wchar_t>(c));
    return wide;
}

}  // namespace

// Null input, or any type other than contour, line or arc, gives null. A contour goes through its
// copy constructor, so its nested contours, details and tools come along.
std::unique_ptr<CGeomElement> CloneElement(const CGeomElement* element)
{
    if (!element)
        return nullptr;
    std::unique_ptr<CGeomElement> copy;
    switch (element->GetType()) {
    case kGeomContour:
        return std::make_unique<CContour>(static_cast<const CContour&>(*element));
    case kGeomLine:
        copy = std::make_unique<CLineSegment>();
        break;
    case kGeomArc:
        copy = std::make_unique<CArcSegment>();
        break;
    default:
        return nullptr;
    }
    copy->CopyFrom(*element);
    return copy;
}

CContour::CContour() = default;

// Starts from the default state so that CopyFrom finds no frame or rare block to carry over.
CContour::CContour(const CContour& source) : CContour()
{
    CopyFrom(source);
}

CContour::~CContour() = default;

// A rare block is allocated as RareParts but held through a KeptParts pointer. The rare flag picks
// the type to delete, so the RareParts members are destroyed with it.
void CContour::KeptDeleter::operator()(KeptParts* kept) const
{
    if (kept && kept->rare)
        delete static_cast<RareParts*>(kept);
    else
        delete kept;
}

// A contour without a rare block reads a shared empty RareParts, so its whole and nested lists can
// be walked without allocating.
const CContour::RareParts& CContour::Rare() const
{
    static const RareParts kNone;
    const RareParts* rare = RareBlock();
    return rare ? *rare : kNone;
}

// On first need, replaces any KeptParts block with a RareParts block. The new block is seeded with
// the current frame (kept, or told by the points) so that the box and ends survive the switch.
CContour::RareParts& CContour::EditRare()
{
    if (RareParts* rare = RareBlock())
        return *rare;
    auto rare = std::make_unique<RareParts>();
    static_cast<Frame&>(*rare) = CurrentFrame();
    m_kept.reset(rare.release());
    return static_cast<RareParts&>(*m_kept);
}

// A zero count is stored only when a rare block already exists, so a plain run of lines never
// allocates a block just to record it.
void CContour::SetLeadingNested(std::size_t count)
{
    if (count != 0 || RareBlock())
        EditRare().leadingNested = static_cast<std::uint32_t>(count);
}

// As with SetLeadingNested, a zero value allocates nothing.
void CContour::SetChildrenOrdered(int ordered)
{
    if (ordered != 0 || RareBlock())
        EditRare().childrenOrdered = ordered;
}

// --- the box and the ends ----------------------------------------------------------------------------------

bool CContour::PointsTell(const Frame& frame) const
{
    // Only a run of up to two points: working out a longer run's box on each reading would cost more than it
    // saves. Compared bit for bit, so that even the sign of a zero reads back as it was set.
    if (m_points.size() > 2)
        return false;
    auto same = [](const CPoint3D& a, const CPoint3D& b) {
        return std::bit_cast<std::uint64_t>(a.x) == std::bit_cast<std::uint64_t>(b.x) &&
               std::bit_cast<std::uint64_t>(a.y) == std::bit_cast<std::uint64_t>(b.y) &&
               std::bit_cast<std::uint64_t>(a.z) == std::bit_cast<std::uint64_t>(b.z);
    };
    // ToldFrame is what the stored points give by themselves. The kept block can be dropped only
    // when it matches the wanted frame exactly.
    const Frame told = ToldFrame();
    return same(told.start, frame.start) && same(told.end, frame.end) &&
           same(told.bounds.Min(), frame.bounds.Min()) && same(told.bounds.Max(), frame.bounds.Max());
}

// The kept block wins when there is one; otherwise the frame is worked out from the points.
CContour::Frame CContour::CurrentFrame() const
{
    return m_kept ? static_cast<const Frame&>(*m_kept) : ToldFrame();
}

// Like CurrentFrame, this and the two end readers below prefer the kept block and fall back on
// what the points tell.
CBounds3D CContour::Bounds() const
{
    return m_kept ? m_kept->bounds : ToldFrame().bounds;
}

CPoint3D CContour::StartPoint() const
{
    return m_kept ? m_kept->start : ToldStart();
}

CPoint3D CContour::EndPoint() const
{
    return m_kept ? m_kept->end : ToldEnd();
}

// A rare block always holds the frame, because it also holds the element lists. Without one, the
// kept block is freed when the points already tell the frame, and is allocated otherwise.
void CContour::SetFrame(const Frame& frame)
{
    if (RareParts* rare = RareBlock()) {
        static_cast<Frame&>(*rare) = frame;
    } else if (PointsTell(frame)) {
        m_kept.reset();
    } else {
        if (!m_kept)
            m_kept.reset(new KeptParts);
        static_cast<Frame&>(*m_kept) = frame;
    }
}

// --- the stored elements -----------------------------------------------------------------------------------

namespace {

// Compares bytes, so 0.0 and -0.0 differ, and a NaN equals itself only when its bits match.
bool SameBits(const CPoint3D& a, const CPoint3D& b)
{
    return std::memcmp(&a, &b, sizeof(CPoint3D)) == 0;
}

// The point run records only the two ends, so only a line with no flags and Power -1 loses nothing
// by being kept there.
bool IsPlainLine(const CGeomElement& element)
{
    return element.GetType() == kGeomLine && element.Flags() == 0 && element.Power() == -1;
}

}  // namespace

// Binary search, relying on the whole list being kept sorted by index. Null means the line at i
// exists only as points.
CGeomElement* CContour::WholeAt(std::size_t i) const
{
    auto found = std::lower_bound(Rare().whole.begin(), Rare().whole.end(), i,
                                  [](const WholeElement& whole, std::size_t index) { return whole.index < index; });
    return found != Rare().whole.end() && found->index == i ? found->element.get() : nullptr;
}

// Here i is a stored index, and the line spans m_points[i] and m_points[i+1]. For example, with
// points A, B, C and the contour reversed, index 0 gives B to A.
void CContour::LinePoints(std::size_t i, CPoint3D& start, CPoint3D& end) const
{
    // Reversing a line swaps its ends, so a reversed contour's lines run from the later point to the earlier.
    start = IsReversed() ? m_points[i + 1] : m_points[i];
    end = IsReversed() ? m_points[i] : m_points[i + 1];
}

// The caller's line is scratch space. When the element is held as points, the returned reference
// refers to it, so the line must outlive the reference.
const CGeomElement& CContour::StoredOwn(std::size_t i, CLineSegment& line) const
{
    // The emptiness check skips the search in the common case where no element is whole.
    if (CGeomElement* whole = Rare().whole.empty() ? nullptr : WholeAt(i))
        return *whole;
    CPoint3D start, end;
    LinePoints(i, start, end);
    line.SetPoints(start, end);
    return line;
}

// Turns the line at stored index i into a whole element, so callers get a pointer that stays valid
// and can be changed. An existing whole element is returned unchanged. Inserting at the lower
// bound keeps the list sorted.
CGeomElement* CContour::MakeWhole(std::size_t i)
{
    std::vector<WholeElement>& wholes = EditRare().whole;
    auto place = std::lower_bound(wholes.begin(), wholes.end(), i,
                                  [](const WholeElement& whole, std::size_t index) { return whole.index < index; });
    if (place != wholes.end() && place->index == i)
        return place->element.get();
    CPoint3D start, end;
    LinePoints(i, start, end);
    auto line = std::make_unique<CLineSegment>(start, end);
    CGeomElement* made = line.get();
    wholes.insert(place, {static_cast<std::uint32_t>(i), std::move(line)});
    return made;
}

// Used before each element is changed on its own, as Offset does. After that the lines no longer
// share their stored points.
void CContour::MakeAllWhole()
{
    for (std::size_t i = 0; i < OwnElementCount(); ++i)
        MakeWhole(i);
}

// Removes the own element at stored index i and returns it as an owned element: a whole one is
// moved out, and a line held as points is rebuilt.
std::unique_ptr<CGeomElement> CContour::DetachOwn(std::size_t i)
{
    // The box and the ends stay as they were: taking an element out does not change them.
    const Frame frame = CurrentFrame();
    std::unique_ptr<CGeomElement> element;
    if (WholeAt(i)) {
        element = DetachWhole(i);
    } else {
        CPoint3D start, end;
        LinePoints(i, start, end);
        element = std::make_unique<CLineSegment>(start, end);
    }
    // Only the first or the last element of the run is ever taken out.
    if (OwnElementCount() == 1) {
        m_points.clear();
    } else if (i == 0) {
        // The element at index 0 was detached first, so every remaining whole index is at least 1
        // and still names the same line after the decrement.
        m_points.pop_front();
        if (RareParts* rare = RareBlock()) {
            for (WholeElement& whole : rare->whole)
                --whole.index;
        }
    } else {
        // The last whole element, if there was one, has already been detached, so the indices
        // below it stay valid.
        m_points.pop_back();
    }
    // With no own elements left, every nested contour counts as leading. Travel and
    // AddNestedContour expect this form.
    if (m_points.empty())
        SetLeadingNested(static_cast<std::uint32_t>(Rare().nested.size()));
    // The saved frame may now need a kept block, since the shortened run no longer tells it.
    SetFrame(frame);
    return element;
}

// Call only when WholeAt(i) is non-null, because the found iterator is used directly.
std::unique_ptr<CGeomElement> CContour::DetachWhole(std::size_t i)
{
    std::vector<WholeElement>& wholes = EditRare().whole;
    auto place = std::lower_bound(wholes.begin(), wholes.end(), i,
                                  [](const WholeElement& whole, std::size_t index) { return whole.index < index; });
    std::unique_ptr<CGeomElement> element = std::move(place->element);
    wholes.erase(place);
    return element;
}

// Returns the end of the last element in stored order, which new elements are snapped to. That is
// the last trailing nested contour if there is one or if there are no own elements; otherwise it
// is the last own element. At least one element must exist.
CPoint3D CContour::StoredTailEnd() const
{
    const std::size_t own = OwnElementCount();
    if (own == 0 || Rare().leadingNested < Rare().nested.size())
        return Rare().nested.back()->EndPoint();
    CLineSegment line;
    return StoredOwn(own - 1, line).EndPoint();
}

void CContour::PushOwn(std::unique_ptr<CGeomElement> element)
{
    const std::size_t index = OwnElementCount();
    // In stored order the element runs from its start, or from its end while the contour is reversed.
    const CPoint3D& from = IsReversed() ? element->EndPoint() : element->StartPoint();
    const CPoint3D& to = IsReversed() ? element->StartPoint() : element->EndPoint();
    // Stays as points only if the element is a plain line and its stored start has the same bits
    // as the tail point. Otherwise it is also kept whole at its index. Either way its far point is
    // pushed, so the run keeps one point more than it has elements.
    bool asPoints = IsPlainLine(*element);
    if (m_points.empty())
        m_points.push_back(from);
    else
        asPoints = asPoints && SameBits(m_points.back(), from);
    m_points.push_back(to);
    if (!asPoints)
        EditRare().whole.push_back({static_cast<std::uint32_t>(index), std::move(element)});
    // With own elements present and no nested contours, the leading count must be 0.
    if (Rare().nested.empty())
        SetLeadingNested(0);
}

// Lists the nested contours in travel order, last to first while reversed. The pointers stay owned
// by this contour.
std::vector<CContour*> CContour::NestedContours() const
{
    std::vector<CContour*> nested;
    nested.reserve(Rare().nested.size());
    for (const auto& contour : Rare().nested)
        nested.push_back(contour.get());
    if (IsReversed())
        std::reverse(nested.begin(), nested.end());
    return nested;
}

// Checks the point run, each whole element and each nested contour for NaN or infinite
// coordinates.
bool CContour::HasFiniteElements() const
{
    if (!m_points.AllFinite())
        return false;
    if (!std::all_of(Rare().whole.begin(), Rare().whole.end(),
                     [](const WholeElement& whole) { return whole.element->HasFinitePoints(); }))
        return false;
    return std::all_of(Rare().nested.begin(), Rare().nested.end(),
                       [](const std::unique_ptr<CContour>& nested) { return nested->HasFinitePoints(); });
}

// --- traversal -------------------------------------------------------------------------------------------

CGeomElement* CContour::AtTravel(std::size_t place)
{
    // Maps a travel place to storage. Forward, the order is leading nested, then own, then
    // trailing nested. Reversed, each group runs backwards, starting with the trailing ones. For
    // example, with 3 nested, 1 leading, 2 own and the contour reversed: place 0 is nested[2], 1
    // is nested[1], 2 is own 1, 3 is own 0, and 4 is nested[0].
    const std::size_t leading = Rare().leadingNested;
    const std::size_t trailing = Rare().nested.size() - leading;
    const std::size_t own = OwnElementCount();
    if (!IsReversed()) {
        if (place < leading)
            return Rare().nested[place].get();
        place -= leading;
        // Own elements are made whole so that the returned pointer refers to stored geometry, not
        // to a temporary.
        if (place < own)
            return MakeWhole(place);
        return Rare().nested[leading + place - own].get();
    }
    if (place < trailing)
        return Rare().nested[Rare().nested.size() - 1 - place].get();
    place -= trailing;
    if (place < own)
        return MakeWhole(own - 1 - place);
    return Rare().nested[leading - 1 - (place - own)].get();
}

// The cursor is a travel place shared by First, Last, Next, Prev and RemoveFirst. kNoCursor means
// there is no current element.
CGeomElement* CContour::First()
{
    m_cursor = TravelCount() == 0 ? kNoCursor : 0;
    return m_cursor == kNoCursor ? nullptr : AtTravel(m_cursor);
}

CGeomElement* CContour::Last()
{
    m_cursor = TravelCount() == 0 ? kNoCursor : static_cast<std::uint32_t>(TravelCount() - 1);
    return m_cursor == kNoCursor ? nullptr : AtTravel(m_cursor);
}

CGeomElement* CContour::Next()
{
    if (m_cursor == kNoCursor)
        return nullptr;
    // Stepping past the end parks the cursor, so any further Next also returns null.
    if (++m_cursor >= TravelCount()) {
        m_cursor = kNoCursor;
        return nullptr;
    }
    return AtTravel(m_cursor);
}

CGeomElement* CContour::Prev()
{
    // Stepping back from the first element, or from no cursor, parks the cursor and returns null.
    if (m_cursor == kNoCursor || m_cursor == 0) {
        m_cursor = kNoCursor;
        return nullptr;
    }
    return AtTravel(--m_cursor);
}

std::unique_ptr<CGeomElement> CContour::RemoveFirst()
{
    if (TravelCount() == 0)
        return nullptr;
    // The cursor stays on the element it was on, which moves one place up; on the first it leaves.
    m_cursor = m_cursor == kNoCursor || m_cursor == 0 ? kNoCursor : m_cursor - 1;
    const std::size_t own = OwnElementCount();
    std::unique_ptr<CGeomElement> first;
    // Forward travel starts with the leading nested contours, then the first own element.
    if (!IsReversed()) {
        if (Rare().leadingNested > 0) {
            std::vector<std::unique_ptr<CContour>>& nested = EditRare().nested;
            first = std::move(nested.front());
            nested.erase(nested.begin());
            SetLeadingNested(Rare().leadingNested - 1);
            return first;
        }
        return DetachOwn(0);
    }
    // Reversed travel starts at the stored tail: the last trailing nested contour or, with no own
    // elements, the last nested contour of all.
    if (Rare().leadingNested < Rare().nested.size() || own == 0) {
        std::vector<std::unique_ptr<CContour>>& nested = EditRare().nested;
        first = std::move(nested.back());
        nested.pop_back();
        // With no own elements, every nested contour was leading, so the count shrinks to the new
        // size.
        if (Rare().leadingNested > Rare().nested.size())
            SetLeadingNested(static_cast<std::uint32_t>(Rare().nested.size()));
        return first;
    }
    // Otherwise the last own element in storage is the first in travel.
    return DetachOwn(own - 1);
}

// --- building ----------------------------------------------------------------------------------------------

bool CContour::AppendElement(std::unique_ptr<CGeomElement> element)
{
    // Builds on the current frame, so the box, and the end while not reversed, grow with the
    // element.
    return AppendOnto(std::move(element), CurrentFrame());
}

bool CContour::AppendOnto(std::unique_ptr<CGeomElement> element, Frame frame)
{
    // Rejects null input, contours (nested ones go through AddNestedContour) and non-finite
    // elements.
    if (!element || element->IsContour() || !element->HasFinitePoints())
        return false;
    // The first element sets the start. A later one is moved onto the stored tail when x or y
    // differs by at least GeomTol::kAngle, so the run stays joined.
    if (TravelCount() == 0) {
        frame.start = element->StartPoint();
    } else {
        const CPoint3D tailEnd = StoredTailEnd();
        if (DiffersXY(element->StartPoint(), tailEnd, GeomTol::kAngle))
            element->SetStartPoint(tailEnd);
    }
    // Keep the contour's end and box with its elements, so a contour built by appending alone is whole.
    if (!IsReversed())
        frame.end = element->EndPoint();
    frame.bounds.AddBounds(element->GetBounds());
    PushOwn(std::move(element));
    SetFrame(frame);
    return true;
}

// The line form of AppendOnto, without allocating when it can. If the tail point is bit for bit
// the line's stored start, only the far point is pushed; otherwise a whole line goes through
// PushOwn. The caller's frame receives the start, end and box, and is then stored.
bool CContour::AppendLine(CPoint3D start, const CPoint3D& end, Frame& frame)
{
    if (!start.IsFinite() || !end.IsFinite())
        return false;
    if (TravelCount() == 0) {
        frame.start = start;
    } else {
        const CPoint3D tailEnd = StoredTailEnd();
        if (DiffersXY(start, tailEnd, GeomTol::kAngle))
            start = tailEnd;
    }
    if (!IsReversed())
        frame.end = end;
    const CLineSegment line(start, end);
    frame.bounds.AddBounds(line.GetBounds());
    // In stored order, a reversed contour's line runs from its end back to its start.
    const CPoint3D& from = IsReversed() ? end : start;
    const CPoint3D& to = IsReversed() ? start : end;
    if (m_points.empty())
        m_points.push_back(from);
    // Right after the first point is pushed, this always matches.
    if (SameBits(m_points.back(), from)) {
        m_points.push_back(to);
        if (Rare().nested.empty())
            SetLeadingNested(0);
    } else {
        PushOwn(std::make_unique<CLineSegment>(start, end));
    }
    SetFrame(frame);
    return true;
}

// Unlike AppendLine, takes the end from the line even while reversed. On an empty contour it
// starts the box afresh so that an old box does not linger.
bool CContour::AbsorbLine(const CPoint3D& start, const CPoint3D& end)
{
    if (!start.IsFinite() || !end.IsFinite())
        return false;
    Frame frame = CurrentFrame();
    frame.end = end;
    if (TravelCount() == 0)
        frame.bounds.Reset();
    const CLineSegment line(start, end);
    frame.bounds.AddBounds(line.GetBounds());
    return AppendLine(start, end, frame);
}

bool CContour::Absorb(std::unique_ptr<CGeomElement> element)
{
    // Takes a line, an arc or a whole contour. A non-contour goes to AppendOnto with a frame whose
    // end and box already include it.
    if (!element || !element->HasFinitePoints())
        return false;
    Frame frame = CurrentFrame();
    frame.end = element->EndPoint();
    if (TravelCount() == 0)
        frame.bounds.Reset();
    frame.bounds.AddBounds(element->GetBounds());
    if (!element->IsContour())
        return AppendOnto(std::move(element), frame);
    // Set first because each append below builds on CurrentFrame. The donor's box and end are
    // already in it, and the appends grow from there.
    SetFrame(frame);

    auto& donor = static_cast<CContour&>(*element);
    // The marker flag survives only when both contours carry it.
    if (!donor.HasFlag(GeomFlags::kMarker))
        m_flags &= ~GeomFlags::kMarker;
    // The donor's elements in its travel order: nested contours stay nested here, its lines and arcs follow
    // this contour's own, as taking them off its front one by one would give.
    const bool reversed = donor.IsReversed();
    const std::size_t leading = donor.Rare().leadingNested;
    auto nest = [&](std::size_t i) { AddNestedContour(std::move(donor.EditRare().nested[i])); };
    // The donor's travel starts with its leading nested contours when forward, and with its
    // trailing ones, last to first, when reversed.
    if (!reversed) {
        for (std::size_t i = 0; i < leading; ++i)
            nest(i);
    } else {
        for (std::size_t i = donor.Rare().nested.size(); i-- > leading;)
            nest(i);
    }
    const std::size_t own = donor.OwnElementCount();
    for (std::size_t place = 0; place < own; ++place) {
        const std::size_t i = reversed ? own - 1 - place : place;
        // Whole elements are moved across. Plain lines are rebuilt from the donor's points, and
        // LinePoints already applies the donor's reversal.
        if (!donor.Rare().whole.empty() && donor.WholeAt(i)) {
            AppendElement(donor.DetachWhole(i));
            continue;
        }
        CPoint3D start, end;
        donor.LinePoints(i, start, end);
        Frame current = CurrentFrame();
        AppendLine(start, end, current);
    }
    // Then the donor's remaining nested contours, again in its travel order.
    if (!reversed) {
        for (std::size_t i = leading; i < donor.Rare().nested.size(); ++i)
            nest(i);
    } else {
        for (std::size_t i = leading; i-- > 0;)
            nest(i);
    }
    // Moved-from slots in the donor's lists are emptied with its points. Its frame stays, as
    // ClearElements keeps the frame.
    donor.ClearElements();
    return true;
}

bool CContour::AddNestedContour(std::unique_ptr<CContour> contour)
{
    if (!contour)
        return false;
    // The box grows by the child's box, and EditRare moves the frame into the rare block before
    // the nested list is touched.
    Frame frame = CurrentFrame();
    frame.bounds.AddBounds(contour->GetBounds());
    EditRare();
    SetFrame(frame);
    if (OwnElementCount() == 0) {
        // With no own element the new one ends the travel: the stored tail, or the head while reversed.
        std::vector<std::unique_ptr<CContour>>& nested = EditRare().nested;
        nested.insert(IsReversed() ? nested.begin() : nested.end(), std::move(contour));
        // With no own elements, every nested contour counts as leading.
        SetLeadingNested(static_cast<std::uint32_t>(nested.size()));
        return true;
    }
    // Just before the own elements in travel order: after the leading ones in storage, or, travelling from the
    // tail, just after the own elements in storage.
    std::vector<std::unique_ptr<CContour>>& nested = EditRare().nested;
    nested.insert(nested.begin() + Rare().leadingNested, std::move(contour));
    // Inserting at leadingNested puts the child last among the leading ones. That is counted as
    // leading only when forward; reversed, it is first among the trailing ones.
    if (!IsReversed())
        SetLeadingNested(Rare().leadingNested + 1);
    return true;
}

// Hands over the nested contours in travel order and keeps none. The cursor is dropped because
// travel places have shifted.
std::vector<std::unique_ptr<CContour>> CContour::TakeNestedContours()
{
    std::vector<std::unique_ptr<CContour>> nested;
    if (RareParts* rare = RareBlock()) {
        nested = std::move(rare->nested);
        // A moved-from vector has an unspecified state, so it is emptied explicitly.
        rare->nested.clear();
    }
    SetLeadingNested(0);
    if (IsReversed())
        std::reverse(nested.begin(), nested.end());
    m_cursor = kNoCursor;
    return nested;
}

void CContour::AddOperation(std::unique_ptr<CContourOperation> operation)
{
    // Null operations are ignored; the first real one allocates details.
    if (operation)
        EditDetails().operations.push_back(std::move(operation));
}

void CContour::SetShape(std::unique_ptr<CRectilinearShape> shape)
{
    // A null shape clears an existing one but never allocates details just to hold null.
    if (shape || HasDetails())
        EditDetails().shape = std::move(shape);
}

// Rewrites storage so that stored order is travel order and the reversed flag can be cleared. The
// top call first normalises each child; children are called with true and do not descend further.
void CContour::NormaliseOrder(bool nested)
{
    if (!nested) {
        for (const auto& child : Rare().nested)
            child->NormaliseOrder(true);
    }
    if (!IsReversed())
        return;
    // Turning the stored order round: the points run the other way, so a reversed line between them becomes
    // the forward line of the turned run.
    const std::size_t own = OwnElementCount();
    const Frame frame = CurrentFrame();
    m_points.Reverse();
    if (RareParts* rare = RareBlock()) {
        // Indices are mirrored; for example, with 4 own elements index 0 becomes 3. Reversing the
        // vector then keeps it sorted.
        for (WholeElement& whole : rare->whole)
            whole.index = static_cast<std::uint32_t>(own - 1 - whole.index);
        std::reverse(rare->whole.begin(), rare->whole.end());
        std::reverse(rare->nested.begin(), rare->nested.end());
    }
    // Trailing nested contours become leading: 3 nested with 1 leading gives 2 leading. With no
    // own elements, all of them stay leading.
    SetLeadingNested(own == 0 ? static_cast<std::uint32_t>(Rare().nested.size())
                               : static_cast<std::uint32_t>(Rare().nested.size() - Rare().leadingNested));
    // Only kReversed is cleared. kCounterClockwise keeps the value Reverse gave it, since the path
    // runs the same way as before.
    m_flags &= ~GeomFlags::kReversed;
    // Reordering changes neither the ends nor the box, so the saved frame is restored.
    SetFrame(frame);
    m_cursor = kNoCursor;
}

void CContour::RecomputeBounds()
{
    Frame frame = CurrentFrame();
    frame.bounds = ComputedBounds();
    SetFrame(frame);
}

CBounds3D CContour::ComputedBounds() const
{
    // An empty contour reports an all-zero box rather than an empty one.
    CBounds3D box;
    if (TravelCount() == 0) {
        box.SetZero();
        return box;
    }
    for (const auto& nested : Rare().nested)
        box.AddBounds(nested->GetBounds());
    ForEachOwnElement([&box](const CGeomElement& element) { box.AddBounds(element.GetBounds()); });
    const std::size_t own = OwnElementCount();
    // The ends of the first and last own elements are added too.
    if (own > 0) {
        CLineSegment line;
        box.AddPoint(StoredOwn(StoredIndex(0), line).StartPoint());
        box.AddPoint(StoredOwn(StoredIndex(own - 1), line).EndPoint());
    }
    return box;
}

void CContour::TakeEndsFromElements(Frame& frame) const
{
    // Only own elements set the ends; with none, the frame's ends are left alone.
    const std::size_t own = OwnElementCount();
    if (own == 0)
        return;
    CLineSegment line;
    frame.start = StoredOwn(StoredIndex(0), line).StartPoint();
    frame.end = StoredOwn(StoredIndex(own - 1), line).EndPoint();
}

void CContour::ClearElements()
{
    // The box and the ends stay as they were.
    const Frame frame = CurrentFrame();
    m_points.clear();
    // What is left of the rare parts is whether nested contours are ordered and the details, which outlive the
    // elements, and the frame.
    RareParts* rare = RareBlock();
    // The block is dropped only when nothing but the frame would remain and the now-empty points
    // tell that frame.
    if (rare && rare->childrenOrdered == 0 && !rare->details && PointsTell(frame)) {
        m_kept.reset();
    } else if (rare) {
        rare->whole.clear();
        rare->nested.clear();
        rare->leadingNested = 0;
    }
    SetFrame(frame);
    m_cursor = kNoCursor;
}

// --- details -----------------------------------------------------------------------------------------------

CContourDetails::CContourDetails() = default;
CContourDetails::~CContourDetails() = default;

const CContourDetails& CContour::Details() const
{
    // A contour without details reads a shared default-constructed object.
    static const CContourDetails none;
    return HasDetails() ? *RareBlock()->details : none;
}

CContourDetails& CContour::EditDetails()
{
    RareParts& rare = EditRare();
    if (!rare.details)
        rare.details = std::make_unique<CContourDetails>();
    return *rare.details;
}

// Copies every detail field, creating details here if needed. Operations are replaced by clones
// unless noOperations is set. The shape is cloned only when the source has one and noShape is
// false; otherwise this contour's shape is kept.
void CContour::CopyDetailsFrom(const CContour& source, bool noOperations, bool noShape)
{
    if (!source.HasDetails() && !HasDetails())
        return;  // both at the defaults
    const CContourDetails& from = source.Details();
    CContourDetails& to = EditDetails();
    to.hideLabel = from.hideLabel;
    std::copy(std::begin(from.byteFields), std::end(from.byteFields), std::begin(to.byteFields));
    to.intField = from.intField;
    to.material = from.material;
    to.sheet = from.sheet;
    to.textField1 = from.textField1;
    to.dxfName = from.dxfName;
    to.textField2 = from.textField2;
    to.name = from.name;
    to.offsetEnabled = from.offsetEnabled;
    to.offsetPoint = from.offsetPoint;
    if (!noOperations) {
        // A copy replaces what this contour held, it does not add to it.
        to.operations.clear();
        for (const auto& operation : from.operations)
            to.operations.push_back(operation->Clone());
    }
    if (from.shape && !noShape)
        to.shape = from.shape->Clone();
}

// --- copying -----------------------------------------------------------------------------------------------

bool CContour::CopyFrom(const CGeomElement& other)
{
    // Only a contour can be copied into a contour, and CopyFrom copies all of its parts.
    if (!other.IsContour())
        return false;
    return Assign(static_cast<const CContour*>(&other), false, false, false, false, false);
}

// A null source gives false, and copying onto itself returns true without change. An exception is
// logged with the contour's specifics, or as an unknown exception with its line, and gives false.
bool CContour::Assign(const CContour* source, bool noChildren, bool noOperations, bool noShape, bool boundsOnly,
                      bool noTools)
{
    if (!source)
        return false;
    if (source == this)
        return true;
    try {
        return CopyFromSource(*source, noChildren, noOperations, noShape, boundsOnly, noTools);
    } catch (const std::exception& failure) {
        LogSpecifics(*this, failure.what());
    } catch (...) {
        LogUnknownContourException(kAssignFailureLine);
    }
    return false;
}

bool CContour::CopyFromSource(const CContour& source, bool noChildren, bool noOperations, bool noShape,
                              bool boundsOnly, bool noTools)
{
    // The base fields come first, including the reversed bit, so the copied storage is read in the
    // same direction as the source's.
    CGeomElement::CopyFrom(source);
    // The ends come from the source, but the box is rebuilt from what is actually copied.
    Frame frame{CBounds3D(), source.StartPoint(), source.EndPoint()};
    CopyDetailsFrom(source, noOperations, noShape);
    number = source.number;

    if (!noTools)
        tools = source.tools;

    ClearElements();
    CBounds3D& box = frame.bounds;
    // boundsOnly copies no elements and leaves a box that is only a vertical segment through the
    // source box's centre. For example, a source box from (0,0,1) to (4,2,3) gives (2,1,1) to
    // (2,1,3).
    if (boundsOnly) {
        const CBounds3D sourceBox = source.Bounds();
        CPoint3D centre = sourceBox.Centre();
        box.AddPoint({centre.x, centre.y, sourceBox.Min().z});
        box.AddPoint({centre.x, centre.y, sourceBox.Max().z});
    } else {
        // The copy travels the same way as the source (it took its reversed bit), so it takes the stored order.
        if (!noChildren && !source.Rare().nested.empty()) {
            std::vector<std::unique_ptr<CContour>>& nested = EditRare().nested;
            nested.reserve(source.Rare().nested.size());
            for (const auto& child : source.Rare().nested) {
                nested.push_back(std::make_unique<CContour>(*child));
                box.AddBounds(nested.back()->GetBounds());
            }
            // The nested list is copied in stored order, so the leading count carries over
            // unchanged.
            SetLeadingNested(source.Rare().leadingNested);
        }
        // The point run is copied, and each whole element is cloned at the same index, so storage
        // matches the source exactly.
        m_points = source.m_points;
        for (const WholeElement& whole : source.Rare().whole)
            EditRare().whole.push_back({whole.index, CloneElement(whole.element.get())});
        ForEachOwnElement([&box](const CGeomElement& element) { box.AddBounds(element.GetBounds()); });
        // With no own elements, all nested contours count as leading.
        if (OwnElementCount() == 0)
            SetLeadingNested(static_cast<std::uint32_t>(Rare().nested.size()));
    }
    SetFrame(frame);
    // Comes after SetFrame because it may create the rare block, which is seeded from the current
    // frame.
    SetChildrenOrdered(noChildren ? 0 : source.ChildrenOrdered());
    return true;
}

// Writes one log entry with the material, tools, DXF name, sheet, box, element count and ends. It
// does nothing when there is no error log.
void CContour::LogSpecifics(const CContour& contour, const char* message)
{
    CErrorLog* log = ContourErrorLog();
    if (!log)
        return;
    std::string text = message ? fmt::format("{}.\r\nContour Specifics:\r\n", message) : "Contour Specifics:\r\n";
    const CContourDetails& details = contour.Details();
    if (details.material)
        text += fmt::format("Material name : {}.  ", details.material->name);
    std::string toolNames;
    for (const CToolDefinition* tool : contour.tools) {
        if (!toolNames.empty())
            toolNames += ", ";
        // A null tool still takes a place in the list, as an empty name.
        toolNames += tool ? fmt::format("{} - [{}]", tool->toolNumber, tool->description) : "";
    }
    text += fmt::format("Tools : {}\r\n", toolNames);
    text += fmt::format("DXF name : {}.  ", details.dxfName);
    if (details.sheet)
        text += fmt::format("Sheet : {} Sheet number : {}\r\n", details.sheet->name, details.sheet->number);
    const CBounds3D box = contour.Bounds();
    text += fmt::format("Bounds : {:.4f} x {:.4f} Min({:.2f}, {:.2f}, {:.2f}) Max({:.2f}, {:.2f}, {:.2f}).  ",
                        box.Width(), box.Height(), box.Min().x, box.Min().y, box.Min().z, box.Max().x, box.Max().y,
                        box.Max().z);
    text += fmt::format("Entity Count : {}\r\n", contour.ElementCount());
    const CPoint3D start = contour.StartPoint(), end = contour.EndPoint();
    text += fmt::format("Start Point : ({:.2f}, {:.2f}, {:.2f}).  ", start.x, start.y, start.z);
    text += fmt::format("End Point : ({:.2f}, {:.2f}, {:.2f})\r\n", end.x, end.y, end.z);
    log->Log(text, 0, 0, "", 0);
}

// --- drawing and writing -----------------------------------------------------------------------------------

void CContour::Draw(IGeomDrawSink* sink, CDrawState& state)
{
    if (!sink)
        return;
    try {
        // Children draw first, in travel order. Then, with labels on and a positive number, the
        // number (plus any name in brackets) is drawn at the box centre.
        for (CContour* child : NestedContours())
            child->Draw(sink, state);
        const CContourDetails& details = Details();
        if (details.hideLabel == 0 && state.showLabels && number > 0) {
            std::string label = details.name.empty() ? fmt::format("{}", number)
                                                     : fmt::format("{}[{}]", number, details.name);
            CPoint3D centre = Bounds().Centre();
            sink->Text(centre.x, centre.y, 0.0, Widened(label));
        }
        // When the first tool's number is -1, only the children and the label are drawn.
        if (!tools.empty() && tools.front() && tools.front()->toolNumber == -1)
            return;
        const CPoint3D start = StartPoint();
        sink->MoveTo(start.x, start.y, start.z);
        ForEachOwnElement([&](CGeomElement& element) { element.Draw(sink, state); });
    } catch (...) {
        LogUnknownContourException(kDrawFailureLine);
    }
}

// A contour writes nothing in the native format.
void CContour::WriteNative(std::FILE*, CWriterState&)
{
}

void CContour::WriteGCode(std::FILE* file, CWriterState& state)
{
    // Returns early when there is no file or no element. Children write first, then each operation
    // whose tool is the current one, or any operation with a tool when selecting by command.
    if (!file || ElementCount() == 0)
        return;
    try {
        for (CContour* child : NestedContours())
            child->WriteGCode(file, state);
        for (const auto& operation : Details().operations) {
            if (operation->tool && (operation->tool == state.currentTool || state.selectByCommand)) {
                // Lets the writer state know which contour the operation's code belongs to.
                state.operationContour = this;
                WriteOperation(file, state, *operation);
            }
        }
    } catch (...) {
        LogUnknownContourException(kGCodeFailureLine);
    }
}

void CContour::WriteOperation(std::FILE* file, CWriterState& state, CContourOperation& operation)
{
    try {
        CToolDefinition& tool = *operation.tool;
        // Emits one operation: a tool change, a G00 to the entry start, activation at that start's
        // z, compensation, the path for path kinds, then G40 and deactivation. The entry is the
        // lead-in when there is one, otherwise the path.
        bool offsetStart = tool.toolKind == CContourOperation::kKindOffsetStart;
        CContour* entry = operation.leadIn ? operation.leadIn.get() : operation.path.get();
        const CContourDetails& details = Details();
        // An offset-start tool writes nothing unless offsetting is enabled; when it is, the start
        // moves by offsetPoint in x and y.
        if (!entry || (offsetStart && details.offsetEnabled == 0))
            return;
        tool.ToolChange(file, state);
        CPoint3D start = entry->StartPoint();
        if (offsetStart) {
            start.x += details.offsetPoint.x;
            start.y += details.offsetPoint.y;
        }
        // Only axes that moved by more than GeomTol::kPoint are written. For example, going from
        // (0,0) to (5,0) writes "G00 X5.00000".
        if (DiffersXY(start, state.lastPoint, GeomTol::kPoint)) {
            std::fputs("G00", file);
            if (std::fabs(start.x - state.lastPoint.x) > GeomTol::kPoint)
                fmt::print(file, " X{:.5f}", start.x);
            if (std::fabs(start.y - state.lastPoint.y) > GeomTol::kPoint)
                fmt::print(file, " Y{:.5f}", start.y);
            std::fputs("\r\n", file);
        }
        // Updated even when nothing was written, so the next move is measured from this start.
        state.lastPoint.x = start.x;
        state.lastPoint.y = start.y;
        tool.Activate(file, state, start.z);
        // Side -1 selects G42 and side 1 selects G41; side 0 writes neither and skips the G40
        // below.
        if (operation.compensationSide == -1)
            std::fputs("G42\r\n", file);
        else if (operation.compensationSide == 1)
            std::fputs("G41\r\n", file);
        bool pathKind = tool.toolKind == CContourOperation::kKindPathA ||
                        tool.toolKind == CContourOperation::kKindPathB;
        if (pathKind && operation.path) {
            // The tool hooks that would shape such a path give nothing here: the path is cut as drawn.
            operation.path->ForEachOwnElement([&](CGeomElement& element) { element.WriteGCode(file, state); });
        }
        if (operation.compensationSide != 0)
            std::fputs("G40\r\n", file);
        tool.Deactivate(file, state);
    } catch (...) {
        LogUnknownContourException(kOperationFailureLine);
    }
}

// --- transformations ---------------------------------------------------------------------------------------

void CContour::Rotate(double sine, double cosine, double cx, double cy)
{
    // Children, points, whole elements and operations all turn. The box is then recomputed from
    // the turned geometry. The ends come from the elements, or, with no own elements, the saved
    // ends are turned directly.
    Frame frame = CurrentFrame();
    // Each point turns as the ends of the lines that meet on it would.
    for (const auto& nested : Rare().nested)
        nested->Rotate(sine, cosine, cx, cy);
    m_points.Transform([&](CPoint3D& point) { point = RotatePoint(point, sine, cosine, cx, cy); });
    for (const WholeElement& whole : Rare().whole)
        whole.element->Rotate(sine, cosine, cx, cy);
    for (const auto& operation : Details().operations)
        operation->Rotate(sine, cosine, cx, cy);
    frame.bounds = ComputedBounds();
    if (OwnElementCount() == 0) {
        frame.start = RotatePoint(frame.start, sine, cosine, cx, cy);
        frame.end = RotatePoint(frame.end, sine, cosine, cx, cy);
    } else {
        TakeEndsFromElements(frame);
    }
    SetFrame(frame);
}

bool CContour::RotateByAngle(double angle, double cx, double cy)
{
    // Angles below GeomTol::kAngle leave the contour unchanged. The result is always true.
    if (std::fabs(angle) >= GeomTol::kAngle)
        Rotate(std::sin(angle), std::cos(angle), cx, cy);
    return true;
}

void CContour::Translate(double dx, double dy, double dz)
{
    // A move below GeomTol::kAngle on every axis is ignored.
    if (std::fabs(dx) < GeomTol::kAngle && std::fabs(dy) < GeomTol::kAngle && std::fabs(dz) < GeomTol::kAngle)
        return;
    Frame frame = CurrentFrame();
    for (const auto& nested : Rare().nested)
        nested->Translate(dx, dy, dz);
    m_points.Transform([&](CPoint3D& point) {
        point.x += dx;
        point.y += dy;
        point.z += dz;
    });
    for (const WholeElement& whole : Rare().whole)
        whole.element->Translate(dx, dy, dz);
    for (const auto& operation : Details().operations)
        operation->Translate(dx, dy, dz);
    // An empty box is left alone so that its sentinels stay intact.
    if (!frame.bounds.IsEmpty())
        frame.bounds.Translate(dx, dy, dz);
    for (CPoint3D* end : {&frame.start, &frame.end}) {
        end->x += dx;
        end->y += dy;
        end->z += dz;
    }
    SetFrame(frame);
}

void CContour::Scale(double sx, double sy, double sz)
{
    Frame frame = CurrentFrame();
    for (const auto& nested : Rare().nested)
        nested->Scale(sx, sy, sz);
    m_points.Transform([&](CPoint3D& point) {
        point.x *= sx;
        point.y *= sy;
        point.z *= sz;
    });
    for (const WholeElement& whole : Rare().whole)
        whole.element->Scale(sx, sy, sz);
    for (const auto& operation : Details().operations)
        operation->Scale(sx, sy, sz);
    // ScaleCorners keeps min below max under a mirror and leaves an empty box as it is.
    frame.bounds.ScaleCorners(sx, sy, sz);
    for (CPoint3D* end : {&frame.start, &frame.end}) {
        end->x *= sx;
        end->y *= sy;
        end->z *= sz;
    }
    SetFrame(frame);
}

void CContour::Reverse()
{
    // A line kept as points turns round with the reversed bit; whole elements turn themselves.
    Frame frame = CurrentFrame();
    for (const WholeElement& whole : Rare().whole)
        whole.element->Reverse();
    std::swap(frame.start, frame.end);
    // Both bits flip. Storage stays where it is: lines held as points turn through LinePoints, and
    // travel reads the lists from the other end.
    m_flags ^= GeomFlags::kReversed | GeomFlags::kCounterClockwise;
    SetFrame(frame);
    for (const auto& operation : Details().operations)
        operation->Reverse();
}

// --- measures and queries ----------------------------------------------------------------------------------

bool CContour::IsEqual(const CGeomElement& other, bool ignoreZ) const
{
    // The boxes must agree corner by corner within GeomTol::kPoint (in x and y only when ignoreZ
    // is set). Then each own element here must equal some element of the other, in any order.
    if (!other.IsContour())
        return false;
    const auto& contour = static_cast<const CContour&>(other);
    auto sameCorner = [ignoreZ](const CPoint3D& a, const CPoint3D& b) {
        return ignoreZ ? SamePointXY(a, b, GeomTol::kPoint) : SamePoint(a, b, GeomTol::kPoint);
    };
    const CBounds3D mine = Bounds(), theirBox = contour.Bounds();
    if (!sameCorner(mine.Min(), theirBox.Min()) || !sameCorner(mine.Max(), theirBox.Max()))
        return false;
    std::vector<std::unique_ptr<CGeomElement>> theirs;
    theirs.reserve(contour.OwnElementCount());
    contour.ForEachOwnElement([&](const CGeomElement& element) { theirs.push_back(CloneElement(&element)); });
    bool allFound = true;
    ForEachOwnElement([&](const CGeomElement& mine) {
        allFound = allFound && std::any_of(theirs.begin(), theirs.end(), [&](const auto& e) {
                       return mine.IsEqual(*e, ignoreZ);
                   });
    });
    return allFound;
}

bool CContour::IntersectScanLine(double y, std::vector<double>& crossings) const
{
    const CBounds3D box = Bounds();
    // Nothing is added when y lies outside the box widened by GeomTol::kAlong. The result is
    // always true.
    if (box.IsEmpty() || y < box.Min().y - GeomTol::kAlong || y > box.Max().y + GeomTol::kAlong)
        return true;
    ForEachOwnElement([&](const CGeomElement& element) { element.IntersectScanLine(y, crossings); });
    return true;
}

double CContour::SignedArea() const
{
    // Worked out on each call rather than kept: the nesting asks once a contour, and eight bytes more in every
    // one of a plot's million strokes would cost more than the sum does.
    double sum = 0.0;
    ForEachOwnElement([&](const CGeomElement& element) { sum += element.SignedArea(); });
    return sum;
}

int CContour::Intersect(const CGeomElement& other, CPoint3D& point1, CPoint3D& point2) const
{
    // Returns 1 at the first own element that meets other, leaving its points in point1 and
    // point2; 0 means no element met it.
    CLineSegment line;
    for (std::size_t place = 0; place < OwnElementCount(); ++place) {
        if (StoredOwn(StoredIndex(place), line).Intersect(other, point1, point2) != 0)
            return 1;
    }
    return 0;
}

bool CContour::Offset(double distance, int side)
{
    Frame frame = CurrentFrame();
    // Each line moves on its own, so the lines part from the shared points.
    MakeAllWhole();
    bool allMoved = true;
    // Every element is offset even after one fails, and the result is false if any failed. The
    // ends and box are then taken from the moved elements.
    ForEachOwnElement([&](CGeomElement& element) { allMoved = element.Offset(distance, side) && allMoved; });
    TakeEndsFromElements(frame);
    frame.bounds = ComputedBounds();
    SetFrame(frame);
    return allMoved;
}

std::unique_ptr<CGeomElement> CContour::SplitAt(const CPoint3D&)
{
    // A contour is not split at a point; always null.
    return nullptr;
}

double CContour::Length() const
{
    double length = 0.0;
    ForEachOwnElement([&](const CGeomElement& element) { length += element.Length(); });
    return length;
}

bool CContour::SetStartPoint(const CPoint3D&)
{
    // The ends follow the elements, so this accepts the point and ignores it, as SetEndPoint does.
    return true;
}

bool CContour::SetEndPoint(const CPoint3D&)
{
    return true;
}

bool CContour::PointAtDistance(double distance, CPoint3D& out, bool fromEnd, bool allowBeyond) const
{
    // Walking the travel order is what turning the storage round first would give.
    const std::size_t own = OwnElementCount();
    if (own == 0)
        return false;
    CLineSegment line;
    double remaining = distance;
    for (std::size_t i = 0; i < own; ++i) {
        const CGeomElement& element = StoredOwn(StoredIndex(fromEnd ? own - 1 - i : i), line);
        double length = element.Length();
        // The last element takes whatever distance is left, so a distance past the end is passed
        // on to it with allowBeyond. For example, with lengths 3 and 4 and distance 5, the first
        // element is skipped and the second gets 2.
        if (remaining <= length + GeomTol::kAlong || i + 1 == own)
            return element.PointAtDistance(remaining, out, fromEnd, allowBeyond);
        remaining -= length;
    }
    return false;
}

bool CContour::TangentAt(const CPoint3D&, CLineSegment&) const
{
    return false;
}

bool CContour::StartTangent(CLineSegment& tangent) const
{
    // The tangent of the first own element, or false with none; EndTangent below does the same
    // with the last.
    CLineSegment line;
    return OwnElementCount() > 0 && StoredOwn(StoredIndex(0), line).StartTangent(tangent);
}

bool CContour::EndTangent(CLineSegment& tangent) const
{
    CLineSegment line;
    return OwnElementCount() > 0 && StoredOwn(StoredIndex(OwnElementCount() - 1), line).EndTangent(tangent);
}

bool CContour::OffsetPoint(const CPoint3D&, double, int, CPoint3D&) const
{
    // Reports success without writing out.
    return true;
}

int CContour::ClosestPoint(const CPoint3D& point, CPoint3D& closest, double& distance) const
{
    // Elements that report a degenerate result are skipped, as are hits at an element's end on a
    // closed contour. The nearest remaining candidate supplies the point, the distance and the
    // returned code; kClosestDegenerate means none qualified.
    bool closed = IsClosed();
    int result = kClosestDegenerate;
    distance = kFarAway;
    ForEachOwnElement([&](const CGeomElement& element) {
        CPoint3D candidate;
        double candidateDistance = kFarAway;
        int at = element.ClosestPoint(point, candidate, candidateDistance);
        if (at == kClosestDegenerate || (closed && at == kClosestAtEnd))
            return;
        if (candidateDistance < distance) {
            distance = candidateDistance;
            closest = candidate;
            result = at;
        }
    });
    return result;
}
