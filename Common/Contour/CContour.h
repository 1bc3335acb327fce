#pragma once
// One path of a drawing: an ordered list of elements (lines, arcs and, after nesting, whole contours) with its
// bounds, tools and descriptive fields. A nested contour is cut before the contour that holds it.
//
// The reversed flag (bit 1) means the elements are traversed from the tail of the stored list to its head;
// reversing a contour flips the flag instead of reordering the list.
//
// A plot holds millions of lines, so the contour's own elements are kept as one run of points: a line is the
// step from one point to the next, and only what a point cannot say (arcs, lines with flags or a power, a line
// that does not start exactly where the one before it ended, a line handed out by the traversal) is kept as a
// whole element beside the points. Nested contours sit before or after that run in the stored order.

#include "CGeomElement.h"
#include "CLineSegment.h"
#include "ContourTools.h"
#include "PointRun.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CContourOperation;
class CRectilinearShape;
class CToolDefinition;

// What a contour reports of its material and sheet; the records belong to whoever set them.
struct CMaterialRecord {
    std::string name;
};
struct CSheetRecord {
    std::string name;
    int number = 0;
};

struct CContourDetails {
    CContourDetails();
    ~CContourDetails();
    CContourDetails(const CContourDetails&) = delete;
    CContourDetails& operator=(const CContourDetails&) = delete;

    short hideLabel = 0;
    const CMaterialRecord* material = nullptr;
    const CSheetRecord* sheet = nullptr;
    std::uint8_t byteFields[5] = {};
    int intField = 1;
    std::string textField1;
    std::string dxfName;
    std::string textField2;
    std::string name;
    int offsetEnabled = 0; // operations of kind 515 are written only when set
    CPoint3D offsetPoint;
    std::unique_ptr<CRectilinearShape> shape;
    std::vector<std::unique_ptr<CContourOperation>> operations;
};

class CContour : public CGeomElement {
public:
    CContour();
    CContour(const CContour& source);
    ~CContour() override;
    CContour& operator=(const CContour&) = delete;

    // Traversal in travel order (First/Next) or against it (Last/Prev); the cursor lives in the contour, so
    // nested loops over one contour share it. Null at the end.
    CGeomElement* First();
    CGeomElement* Next();
    CGeomElement* Last();
    CGeomElement* Prev();
    // The first element in travel order, taken out; null when empty.
    std::unique_ptr<CGeomElement> RemoveFirst();

    // Adds a line or arc at the tail of the stored list, its start moved onto the previous element's end.
    // Contours and elements with NaN or infinite points are refused (false) and destroyed.
    bool AppendElement(std::unique_ptr<CGeomElement> element);
    // Takes in an element; a contour gives up its elements (its nested contours stay nested here).
    bool Absorb(std::unique_ptr<CGeomElement> element);
    // Nests a contour: in travel order it comes before this contour's own elements, after any nested contours
    // that already lead them.
    bool AddNestedContour(std::unique_ptr<CContour> contour);
    // Takes every nested contour out, in travel order; the contour's own elements stay in their order.
    std::vector<std::unique_ptr<CContour>> TakeNestedContours();
    // Absorb of a line without flags or power from start to end, without making an element of it.
    bool AbsorbLine(const CPoint3D& start, const CPoint3D& end);
    // Room for so many more lines kept as points.
    void ReserveLines(std::size_t count) { m_points.reserve(m_points.size() + count + (m_points.empty() ? 1 : 0)); }

    // The nested contours in travel order; the cursor is left alone.
    std::vector<CContour*> NestedContours() const;
    std::size_t OwnElementCount() const { return m_points.empty() ? 0 : m_points.size() - 1; }
    // Calls visit(CGeomElement&) for each own line or arc in travel order, the cursor left alone. A line kept as
    // points is handed out as a passing copy: what visit changes in it is not kept.
    template <class Visit>
    void ForEachOwnElement(Visit&& visit) const;
    // Every element's points free of NaN and infinity.
    bool HasFiniteElements() const;

    // Makes storage follow travel order and clears the reversed flag; unless nested, also for each nested
    // contour.
    void NormaliseOrder(bool nested = false);
    // Rotates the contour by an angle (radians) about a point; angles below 1e-6 leave it as it is. True.
    bool RotateByAngle(double angle, double cx, double cy);
    void RecomputeBounds();
    bool Assign(const CContour* source, bool noChildren, bool noOperations, bool noShape, bool boundsOnly,
                bool noTools);
    // Logs the "Contour Specifics:" report of a contour, after the message when there is one.
    static void LogSpecifics(const CContour& contour, const char* message);

    std::size_t ElementCount() const { return Rare().nested.size() + OwnElementCount(); }
    bool IsReversed() const { return HasFlag(GeomFlags::kReversed); }
    const std::vector<std::unique_ptr<CContourOperation>>& Operations() const { return Details().operations; }
    void AddOperation(std::unique_ptr<CContourOperation> operation);
    const CRectilinearShape* Shape() const { return Details().shape.get(); }
    void SetShape(std::unique_ptr<CRectilinearShape> shape);

    void Draw(IGeomDrawSink* sink, CDrawState& state) override;
    void WriteNative(std::FILE* file, CWriterState& state) override;
    void WriteGCode(std::FILE* file, CWriterState& state) override;
    void Rotate(double sine, double cosine, double cx, double cy) override;
    void Translate(double dx, double dy, double dz) override;
    void Scale(double sx, double sy, double sz) override;
    bool IsEqual(const CGeomElement& other, bool ignoreZ) const override;
    bool CopyFrom(const CGeomElement& other) override;
    std::uint8_t GetType() const override { return kGeomContour; }
    bool IsContour() const override { return true; }
    CBounds3D GetBounds() const override { return Bounds(); }
    CPoint3D StartPoint() const override;
    CPoint3D EndPoint() const override;
    void Reverse() override;
    bool IntersectScanLine(double y, std::vector<double>& crossings) const override;
    double SignedArea() const override;
    int Intersect(const CGeomElement& other, CPoint3D& point1, CPoint3D& point2) const override;
    bool Offset(double distance, int side) override;
    std::unique_ptr<CGeomElement> SplitAt(const CPoint3D& point) override;
    double Length() const override;
    bool SetStartPoint(const CPoint3D& point) override;
    bool SetEndPoint(const CPoint3D& point) override;
    bool PointAtDistance(double distance, CPoint3D& out, bool fromEnd, bool allowBeyond) const override;
    bool TangentAt(const CPoint3D& point, CLineSegment& tangent) const override;
    bool StartTangent(CLineSegment& tangent) const override;
    bool EndTangent(CLineSegment& tangent) const override;
    bool OffsetPoint(const CPoint3D& point, double distance, int side, CPoint3D& out) const override;
    int ClosestPoint(const CPoint3D& point, CPoint3D& closest, double& distance) const override;

    // What the contour carries beside its geometry, tools and number. A plot's contours carry none of it, so it
    // is made on the first change: Details reads it (the defaults while there is none), EditDetails changes it.
    const CContourDetails& Details() const;
    CContourDetails& EditDetails();

    // Set once the nested contours are in cutting order (the nester sets it on a contour it nests others in).
    int ChildrenOrdered() const { return Rare().childrenOrdered; }
    void SetChildrenOrdered(int ordered);

    ContourTools tools; // the first one is the contour's tool
    int number = 0;

private:
    // The box and the ends (see below).
    struct Frame {
        CBounds3D bounds;
        CPoint3D start, end;
    };
    // Beside number, so that the two share eight bytes: a plot has hundreds of thousands of contours.
    std::uint32_t m_cursor = kNoCursor;  // a place in travel order (a contour never holds 2^32 elements)

    struct WholeElement {
        std::uint32_t index;  // in stored order
        std::unique_ptr<CGeomElement> element;
    };
    static constexpr std::uint32_t kNoCursor = 0xffffffffu;

    // The element at a place in travel order (nested contours included); a line kept as points becomes whole.
    CGeomElement* AtTravel(std::size_t place);
    std::size_t TravelCount() const { return ElementCount(); }
    // Own element i in stored order: the whole element, or the line between its points copied into `line`.
    const CGeomElement& StoredOwn(std::size_t i, CLineSegment& line) const;
    std::size_t StoredIndex(std::size_t travelPlace) const
    {
        return IsReversed() ? OwnElementCount() - 1 - travelPlace : travelPlace;
    }
    CGeomElement* WholeAt(std::size_t i) const;
    // The line between the points of own element i, in its direction of travel.
    void LinePoints(std::size_t i, CPoint3D& start, CPoint3D& end) const;
    // Makes own element i whole (a line object of its own) and answers it.
    CGeomElement* MakeWhole(std::size_t i);
    void MakeAllWhole();
    // The whole element kept for own element i, taken out of the list of whole elements (the points stay).
    std::unique_ptr<CGeomElement> DetachWhole(std::size_t i);
    // Own element i taken out of the stored run.
    std::unique_ptr<CGeomElement> DetachOwn(std::size_t i);
    // The end of the element at the tail of the stored list.
    CPoint3D StoredTailEnd() const;
    // Adds an own element at the tail of the stored run, as points when it is a plain line that continues it.
    void PushOwn(std::unique_ptr<CGeomElement> element);
    // AppendElement onto the box and ends the contour has until then.
    bool AppendOnto(std::unique_ptr<CGeomElement> element, Frame frame);
    // AppendElement of a plain line given by its points, onto the box and ends the contour has until then (the
    // frame given, which it changes on its way).
    bool AppendLine(CPoint3D start, const CPoint3D& end, Frame& frame);
    // The box, or the ends, the elements give.
    CBounds3D ComputedBounds() const;
    void TakeEndsFromElements(Frame& frame) const;
    void ClearElements();
    void CopyDetailsFrom(const CContour& source, bool noOperations, bool noShape);
    bool CopyFromSource(const CContour& source, bool noChildren, bool noOperations, bool noShape, bool boundsOnly,
                        bool noTools);
    void WriteOperation(std::FILE* file, CWriterState& state, CContourOperation& operation);

    // The box and the ends. A lone line with nothing else to it (a plot's million strokes) has the box of its two
    // points and starts and ends on them, so they are worked out from the points; any other frame is kept beside
    // the contour. Every change of the points, the reversed flag, the box or the ends reads the frame first and
    // ends in SetFrame with the frame the contour has from then on, so what is read is always what was set.
    Frame CurrentFrame() const;
    void SetFrame(const Frame& frame);
    CBounds3D Bounds() const;
    Frame ToldFrame() const;
    CBounds3D PointsBox() const;
    // The first and the last point in travel order; the origin without points.
    CPoint3D ToldStart() const;
    CPoint3D ToldEnd() const;
    // Whether the points alone tell the frame, bit for bit: a frame kept for them would be wasted.
    bool PointsTell(const Frame& frame) const;

    // The own elements as a run of points (see above) and those kept whole, by their stored index.
    PointRun m_points;
    // A frame the points cannot tell, in a block of its own.
    struct KeptParts : Frame {
        bool rare = false;  // the block is RareParts
    };
    // What few contours have: lines kept whole, nested contours and their order, the details. A plot's strokes
    // have none of it, so it is made when first needed: each of a plot's million strokes is one heap block, and
    // every eight bytes kept out of it count. It keeps the frame too, told by the points or not.
    struct RareParts : KeptParts {
        RareParts() { rare = true; }
        std::unique_ptr<CContourDetails> details;
        std::vector<WholeElement> whole;
        // Nested contours in stored order: the first leadingNested before the own elements, the rest after them.
        // Without own elements all of them count as leading.
        std::vector<std::unique_ptr<CContour>> nested;
        std::uint32_t leadingNested = 0;
        int childrenOrdered = 0;
    };
    struct KeptDeleter {
        void operator()(KeptParts* kept) const;
    };
    const RareParts& Rare() const;
    RareParts& EditRare();
    // The rare parts, null while there are none.
    RareParts* RareBlock() const { return m_kept && m_kept->rare ? static_cast<RareParts*>(m_kept.get()) : nullptr; }
    bool HasDetails() const { return RareBlock() && RareBlock()->details; }
    void SetLeadingNested(std::size_t count);
    // Null, a frame alone, or the rare parts with the frame.
    std::unique_ptr<KeptParts, KeptDeleter> m_kept;
};

// Inline: a plot's million strokes ask for them several times each on their way through a conversion.
inline CBounds3D CContour::PointsBox() const
{
    CBounds3D box;
    for (std::size_t i = 0; i < m_points.size(); ++i)
        box.AddPoint(m_points[i]);
    return box;
}

inline CPoint3D CContour::ToldStart() const
{
    if (m_points.empty())
        return {};
    return IsReversed() ? m_points.back() : m_points[0];
}

inline CPoint3D CContour::ToldEnd() const
{
    if (m_points.empty())
        return {};
    return IsReversed() ? m_points[0] : m_points.back();
}

inline CContour::Frame CContour::ToldFrame() const
{
    if (m_points.size() != 2)
        return {PointsBox(), ToldStart(), ToldEnd()};
    // A lone line, read once; the corners as an empty box taking in the two points in turn would have them.
    const CPoint3D first = m_points[0], second = m_points[1];
    auto low = [](double a, double b) { return std::min(std::min(CBounds3D::kEmptyMin, a), b); };
    auto high = [](double a, double b) { return std::max(std::max(CBounds3D::kEmptyMax, a), b); };
    Frame frame{CBounds3D({low(first.x, second.x), low(first.y, second.y), low(first.z, second.z)},
                          {high(first.x, second.x), high(first.y, second.y), high(first.z, second.z)}),
                IsReversed() ? second : first, IsReversed() ? first : second};
    return frame;
}

template <class Visit>
void CContour::ForEachOwnElement(Visit&& visit) const
{
    CLineSegment line;
    const std::size_t count = OwnElementCount();
    for (std::size_t place = 0; place < count; ++place)
        visit(const_cast<CGeomElement&>(StoredOwn(StoredIndex(place), line)));
}

// A new element of the same kind (contour, line or arc) equal to the given one; null for anything else.
std::unique_ptr<CGeomElement> CloneElement(const CGeomElement* element);
