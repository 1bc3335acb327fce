#pragma once
// One path of a drawing: an ordered list of elements (lines, arcs and, after nesting, whole contours) with its
// bounds, tools and descriptive fields. A nested contour is cut before the contour that holds it.
//
// The reversed flag (bit 1) means the elements are traversed from the tail of the stored list to its head;
// reversing a contour flips the flag instead of reordering the list.

#include "CGeomElement.h"

#include <cstdint>
#include <list>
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

    std::size_t ElementCount() const { return m_elements.size(); }
    bool IsReversed() const { return HasFlag(GeomFlags::kReversed); }
    const std::vector<std::unique_ptr<CContourOperation>>& Operations() const { return m_operations; }
    void AddOperation(std::unique_ptr<CContourOperation> operation);
    const CRectilinearShape* Shape() const { return m_shape.get(); }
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
    CBounds3D GetBounds() const override { return m_bounds; }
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

    int childrenOrdered = 0;
    short hideLabel = 0;
    const CMaterialRecord* material = nullptr;
    const CSheetRecord* sheet = nullptr;
    std::uint8_t byteFields[5] = {};
    int intField = 1;
    std::vector<CToolDefinition*> tools; // the first one is the contour's tool; not owned
    int number = 0;
    std::string textField1;
    std::string dxfName;
    std::string textField2;
    std::string name;
    int offsetEnabled = 0; // operations of kind 515 are written only when set
    CPoint3D offsetPoint;

private:
    using ElementList = std::list<std::unique_ptr<CGeomElement>>;

    // Moves the cursor one element toward the tail of the stored list or toward its head.
    CGeomElement* StepCursor(bool towardTail);
    // The elements in travel order; with lines and arcs only, or the nested contours only.
    std::vector<CGeomElement*> InTravelOrder() const;
    std::vector<CGeomElement*> OwnElements() const;
    std::vector<CContour*> NestedContours() const;
    void TakeEndsFromElements();
    void ClearElements();
    // Moves the first or last own element mark off an own element that is about to be erased.
    void ForgetOwnElement(ElementList::iterator own);
    bool CopyFromSource(const CContour& source, bool noChildren, bool noOperations, bool noShape, bool boundsOnly,
                        bool noTools);
    void WriteOperation(std::FILE* file, CWriterState& state, CContourOperation& operation);

    std::unique_ptr<CRectilinearShape> m_shape;
    CBounds3D m_bounds;
    std::vector<std::unique_ptr<CContourOperation>> m_operations;
    mutable double m_areaCache = 0.0;
    ElementList m_elements;
    ElementList::iterator m_cursor;
    // The first and last line or arc in stored order (end() while there is none). Nesting inserts next to one
    // of them, so that an outline holding thousands of holes takes each new one without walking past the rest.
    ElementList::iterator m_firstOwn;
    ElementList::iterator m_lastOwn;
};

// A new element of the same kind (contour, line or arc) equal to the given one; null for anything else.
std::unique_ptr<CGeomElement> CloneElement(const CGeomElement* element);
