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
#include <cmath>
#include <exception>
#include <iterator>
#include <utility>

namespace {

// Source lines reported with "Unknown exception occured.".
constexpr int kAssignFailureLine = 201;
constexpr int kDrawFailureLine = 612;
constexpr int kGCodeFailureLine = 688;
constexpr int kOperationFailureLine = 742;

constexpr double kFarAway = 1e20;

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

CContour::CContour() : m_cursor(m_elements.end()), m_firstOwn(m_elements.end()), m_lastOwn(m_elements.end())
{
}

CContour::CContour(const CContour& source) : CContour()
{
    CopyFrom(source);
}

CContour::~CContour() = default;

// --- traversal -------------------------------------------------------------------------------------------

CGeomElement* CContour::First()
{
    if (m_elements.empty()) {
        m_cursor = m_elements.end();
        return nullptr;
    }
    m_cursor = IsReversed() ? std::prev(m_elements.end()) : m_elements.begin();
    return m_cursor->get();
}

CGeomElement* CContour::Last()
{
    if (m_elements.empty()) {
        m_cursor = m_elements.end();
        return nullptr;
    }
    m_cursor = IsReversed() ? m_elements.begin() : std::prev(m_elements.end());
    return m_cursor->get();
}

CGeomElement* CContour::Next()
{
    return StepCursor(!IsReversed());
}

CGeomElement* CContour::Prev()
{
    return StepCursor(IsReversed());
}

CGeomElement* CContour::StepCursor(bool towardTail)
{
    if (m_cursor == m_elements.end())
        return nullptr;
    if (towardTail) {
        ++m_cursor;
        return m_cursor == m_elements.end() ? nullptr : m_cursor->get();
    }
    if (m_cursor == m_elements.begin()) {
        m_cursor = m_elements.end();
        return nullptr;
    }
    --m_cursor;
    return m_cursor->get();
}

std::unique_ptr<CGeomElement> CContour::RemoveFirst()
{
    if (m_elements.empty())
        return nullptr;
    auto first = IsReversed() ? std::prev(m_elements.end()) : m_elements.begin();
    if (m_cursor == first)
        m_cursor = m_elements.end();
    if (!(*first)->IsContour())
        ForgetOwnElement(first);
    std::unique_ptr<CGeomElement> element = std::move(*first);
    m_elements.erase(first);
    return element;
}

std::vector<CGeomElement*> CContour::InTravelOrder() const
{
    std::vector<CGeomElement*> order;
    order.reserve(m_elements.size());
    for (const auto& element : m_elements)
        order.push_back(element.get());
    if (IsReversed())
        std::reverse(order.begin(), order.end());
    return order;
}

std::vector<CGeomElement*> CContour::OwnElements() const
{
    std::vector<CGeomElement*> own = InTravelOrder();
    std::erase_if(own, [](const CGeomElement* e) { return e->IsContour(); });
    return own;
}

std::vector<CContour*> CContour::NestedContours() const
{
    std::vector<CContour*> nested;
    for (CGeomElement* element : InTravelOrder()) {
        if (element->IsContour())
            nested.push_back(static_cast<CContour*>(element));
    }
    return nested;
}

// --- building ----------------------------------------------------------------------------------------------

bool CContour::AppendElement(std::unique_ptr<CGeomElement> element)
{
    if (!element || element->IsContour() || !element->HasFinitePoints())
        return false;
    if (m_elements.empty()) {
        m_start = element->StartPoint();
    } else {
        const CPoint3D& tailEnd = m_elements.back()->EndPoint();
        if (DiffersXY(element->StartPoint(), tailEnd, GeomTol::kAngle))
            element->SetStartPoint(tailEnd);
    }
    // Keep the contour's end and box with its elements, so a contour built by appending alone is whole.
    if (!IsReversed())
        m_end = element->EndPoint();
    m_bounds.AddBounds(element->GetBounds());
    m_elements.push_back(std::move(element));
    m_lastOwn = std::prev(m_elements.end());
    if (m_firstOwn == m_elements.end())
        m_firstOwn = m_lastOwn;
    m_areaCache = 0.0;
    return true;
}

bool CContour::Absorb(std::unique_ptr<CGeomElement> element)
{
    if (!element || !element->HasFinitePoints())
        return false;
    m_end = element->EndPoint();
    if (m_elements.empty())
        m_bounds.Reset();
    m_bounds.AddBounds(element->GetBounds());
    if (!element->IsContour())
        return AppendElement(std::move(element));

    auto& donor = static_cast<CContour&>(*element);
    if (!donor.HasFlag(GeomFlags::kMarker))
        m_flags &= ~GeomFlags::kMarker;
    while (auto part = donor.RemoveFirst()) {
        if (part->IsContour())
            AddNestedContour(std::unique_ptr<CContour>(static_cast<CContour*>(part.release())));
        else
            AppendElement(std::move(part));
    }
    return true;
}

bool CContour::AddNestedContour(std::unique_ptr<CContour> contour)
{
    if (!contour)
        return false;
    m_bounds.AddBounds(contour->GetBounds());
    if (!IsReversed()) {
        // Before the first own element; with none, after everything.
        m_elements.insert(m_firstOwn, std::move(contour));
        return true;
    }
    // Travelling from the tail, just after the last own element in storage is just before it in travel order;
    // with no own element, the head of storage is the end of travel.
    auto afterLastOwn = m_lastOwn == m_elements.end() ? m_elements.begin() : std::next(m_lastOwn);
    m_elements.insert(afterLastOwn, std::move(contour));
    return true;
}

std::vector<std::unique_ptr<CContour>> CContour::TakeNestedContours()
{
    // Only nested contours are erased, so the marks on the first and last own elements stay where they are.
    std::vector<std::unique_ptr<CContour>> nested;
    for (auto it = m_elements.begin(); it != m_elements.end();) {
        if (!(*it)->IsContour()) {
            ++it;
            continue;
        }
        nested.emplace_back(static_cast<CContour*>(it->release()));
        it = m_elements.erase(it);
    }
    if (IsReversed())
        std::reverse(nested.begin(), nested.end());
    m_cursor = m_elements.end();
    return nested;
}

void CContour::AddOperation(std::unique_ptr<CContourOperation> operation)
{
    if (operation)
        m_operations.push_back(std::move(operation));
}

void CContour::SetShape(std::unique_ptr<CRectilinearShape> shape)
{
    m_shape = std::move(shape);
}

void CContour::NormaliseOrder(bool nested)
{
    if (!nested) {
        for (CContour* child : NestedContours())
            child->NormaliseOrder(true);
    }
    if (!IsReversed())
        return;
    // Reversing a list keeps its iterators on their elements, so the first own element is now the last.
    m_elements.reverse();
    std::swap(m_firstOwn, m_lastOwn);
    m_flags &= ~GeomFlags::kReversed;
    m_cursor = m_elements.end();
}

void CContour::RecomputeBounds()
{
    m_bounds.Reset();
    if (m_elements.empty()) {
        m_bounds.SetZero();
        return;
    }
    for (const auto& element : m_elements)
        m_bounds.AddBounds(element->GetBounds());
    std::vector<CGeomElement*> own = OwnElements();
    if (!own.empty()) {
        m_bounds.AddPoint(own.front()->StartPoint());
        m_bounds.AddPoint(own.back()->EndPoint());
    }
}

void CContour::TakeEndsFromElements()
{
    std::vector<CGeomElement*> own = OwnElements();
    if (own.empty())
        return;
    m_start = own.front()->StartPoint();
    m_end = own.back()->EndPoint();
}

void CContour::ClearElements()
{
    m_elements.clear();
    m_cursor = m_elements.end();
    m_firstOwn = m_elements.end();
    m_lastOwn = m_elements.end();
}

void CContour::ForgetOwnElement(ElementList::iterator own)
{
    if (own == m_firstOwn && own == m_lastOwn) {
        m_firstOwn = m_elements.end();
        m_lastOwn = m_elements.end();
        return;
    }
    // Another own element remains on the far side, so these walks stop on it at the latest. Elements are taken
    // from one end of the list, so the nested contours walked over here are the next ones taken: draining a
    // contour passes each of them once.
    if (own == m_firstOwn) {
        do
            ++m_firstOwn;
        while ((*m_firstOwn)->IsContour());
    } else if (own == m_lastOwn) {
        do
            --m_lastOwn;
        while ((*m_lastOwn)->IsContour());
    }
}

// --- copying -----------------------------------------------------------------------------------------------

bool CContour::CopyFrom(const CGeomElement& other)
{
    if (!other.IsContour())
        return false;
    return Assign(static_cast<const CContour*>(&other), false, false, false, false, false);
}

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
    CGeomElement::CopyFrom(source);
    hideLabel = source.hideLabel;
    std::copy(std::begin(source.byteFields), std::end(source.byteFields), std::begin(byteFields));
    intField = source.intField;
    material = source.material;
    sheet = source.sheet;
    number = source.number;
    textField1 = source.textField1;
    dxfName = source.dxfName;
    textField2 = source.textField2;
    name = source.name;
    m_areaCache = source.m_areaCache;
    offsetEnabled = source.offsetEnabled;
    offsetPoint = source.offsetPoint;

    if (!noTools)
        tools = source.tools;
    if (!noOperations) {
        // A copy replaces what this contour held, it does not add to it.
        m_operations.clear();
        for (const auto& operation : source.m_operations)
            m_operations.push_back(operation->Clone());
    }
    if (source.m_shape && !noShape)
        m_shape = source.m_shape->Clone();

    ClearElements();
    m_bounds.Reset();
    if (boundsOnly) {
        CPoint3D centre = source.m_bounds.Centre();
        m_bounds.AddPoint({centre.x, centre.y, source.m_bounds.Min().z});
        m_bounds.AddPoint({centre.x, centre.y, source.m_bounds.Max().z});
        m_areaCache = 0.0;
    } else {
        for (CGeomElement* element : source.InTravelOrder()) {
            if (noChildren && element->IsContour())
                continue;
            auto copy = CloneElement(element);
            m_bounds.AddBounds(copy->GetBounds());
            // The marks follow each element, so a copy cut short by a failure is still consistent.
            bool own = !copy->IsContour();
            if (IsReversed()) {
                m_elements.push_front(std::move(copy));
                if (own) {
                    m_firstOwn = m_elements.begin();
                    if (m_lastOwn == m_elements.end())
                        m_lastOwn = m_firstOwn;
                }
            } else {
                m_elements.push_back(std::move(copy));
                if (own) {
                    m_lastOwn = std::prev(m_elements.end());
                    if (m_firstOwn == m_elements.end())
                        m_firstOwn = m_lastOwn;
                }
            }
        }
    }
    childrenOrdered = noChildren ? 0 : source.childrenOrdered;
    return true;
}

void CContour::LogSpecifics(const CContour& contour, const char* message)
{
    CErrorLog* log = ContourErrorLog();
    if (!log)
        return;
    std::string text = message ? fmt::format("{}.\r\nContour Specifics:\r\n", message) : "Contour Specifics:\r\n";
    if (contour.material)
        text += fmt::format("Material name : {}.  ", contour.material->name);
    std::string toolNames;
    for (const CToolDefinition* tool : contour.tools) {
        if (!toolNames.empty())
            toolNames += ", ";
        toolNames += tool ? fmt::format("{} - [{}]", tool->toolNumber, tool->description) : "";
    }
    text += fmt::format("Tools : {}\r\n", toolNames);
    text += fmt::format("DXF name : {}.  ", contour.dxfName);
    if (contour.sheet)
        text += fmt::format("Sheet : {} Sheet number : {}\r\n", contour.sheet->name, contour.sheet->number);
    const CBounds3D& box = contour.m_bounds;
    text += fmt::format("Bounds : {:.4f} x {:.4f} Min({:.2f}, {:.2f}, {:.2f}) Max({:.2f}, {:.2f}, {:.2f}).  ",
                        box.Width(), box.Height(), box.Min().x, box.Min().y, box.Min().z, box.Max().x, box.Max().y,
                        box.Max().z);
    text += fmt::format("Entity Count : {}\r\n", contour.m_elements.size());
    text += fmt::format("Start Point : ({:.2f}, {:.2f}, {:.2f}).  ", contour.m_start.x, contour.m_start.y,
                        contour.m_start.z);
    text += fmt::format("End Point : ({:.2f}, {:.2f}, {:.2f})\r\n", contour.m_end.x, contour.m_end.y,
                        contour.m_end.z);
    log->Log(text, 0, 0, "", 0);
}

// --- drawing and writing -----------------------------------------------------------------------------------

void CContour::Draw(IGeomDrawSink* sink, CDrawState& state)
{
    if (!sink)
        return;
    try {
        for (CContour* child : NestedContours())
            child->Draw(sink, state);
        if (hideLabel == 0 && state.showLabels && number > 0) {
            std::string label = name.empty() ? fmt::format("{}", number) : fmt::format("{}[{}]", number, name);
            CPoint3D centre = m_bounds.Centre();
            sink->Text(centre.x, centre.y, 0.0, Widened(label));
        }
        if (!tools.empty() && tools.front() && tools.front()->toolNumber == -1)
            return;
        sink->MoveTo(m_start.x, m_start.y, m_start.z);
        for (CGeomElement* element : OwnElements())
            element->Draw(sink, state);
    } catch (...) {
        LogUnknownContourException(kDrawFailureLine);
    }
}

void CContour::WriteNative(std::FILE*, CWriterState&)
{
}

void CContour::WriteGCode(std::FILE* file, CWriterState& state)
{
    if (!file || m_elements.empty())
        return;
    try {
        for (CContour* child : NestedContours())
            child->WriteGCode(file, state);
        for (const auto& operation : m_operations) {
            if (operation->tool && (operation->tool == state.currentTool || state.selectByCommand)) {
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
        bool offsetStart = tool.toolKind == CContourOperation::kKindOffsetStart;
        CContour* entry = operation.leadIn ? operation.leadIn.get() : operation.path.get();
        if (!entry || (offsetStart && offsetEnabled == 0))
            return;
        tool.ToolChange(file, state);
        CPoint3D start = entry->StartPoint();
        if (offsetStart) {
            start.x += offsetPoint.x;
            start.y += offsetPoint.y;
        }
        if (DiffersXY(start, state.lastPoint, GeomTol::kPoint)) {
            std::fputs("G00", file);
            if (std::fabs(start.x - state.lastPoint.x) > GeomTol::kPoint)
                fmt::print(file, " X{:.5f}", start.x);
            if (std::fabs(start.y - state.lastPoint.y) > GeomTol::kPoint)
                fmt::print(file, " Y{:.5f}", start.y);
            std::fputs("\r\n", file);
        }
        state.lastPoint.x = start.x;
        state.lastPoint.y = start.y;
        tool.Activate(file, state, start.z);
        if (operation.compensationSide == -1)
            std::fputs("G42\r\n", file);
        else if (operation.compensationSide == 1)
            std::fputs("G41\r\n", file);
        bool pathKind = tool.toolKind == CContourOperation::kKindPathA ||
                        tool.toolKind == CContourOperation::kKindPathB;
        if (pathKind && operation.path) {
            // The tool hooks that would shape such a path give nothing here: the path is cut as drawn.
            for (CGeomElement* element : operation.path->OwnElements())
                element->WriteGCode(file, state);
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
    for (const auto& element : m_elements)
        element->Rotate(sine, cosine, cx, cy);
    for (const auto& operation : m_operations)
        operation->Rotate(sine, cosine, cx, cy);
    RecomputeBounds();
    if (OwnElements().empty()) {
        CGeomElement::Rotate(sine, cosine, cx, cy);
        return;
    }
    TakeEndsFromElements();
}

bool CContour::RotateByAngle(double angle, double cx, double cy)
{
    if (std::fabs(angle) >= GeomTol::kAngle)
        Rotate(std::sin(angle), std::cos(angle), cx, cy);
    return true;
}

void CContour::Translate(double dx, double dy, double dz)
{
    if (std::fabs(dx) < GeomTol::kAngle && std::fabs(dy) < GeomTol::kAngle && std::fabs(dz) < GeomTol::kAngle)
        return;
    for (const auto& element : m_elements)
        element->Translate(dx, dy, dz);
    for (const auto& operation : m_operations)
        operation->Translate(dx, dy, dz);
    if (!m_bounds.IsEmpty())
        m_bounds.Translate(dx, dy, dz);
    CGeomElement::Translate(dx, dy, dz);
}

void CContour::Scale(double sx, double sy, double sz)
{
    for (const auto& element : m_elements)
        element->Scale(sx, sy, sz);
    for (const auto& operation : m_operations)
        operation->Scale(sx, sy, sz);
    m_bounds.ScaleCorners(sx, sy, sz);
    CGeomElement::Scale(sx, sy, sz);
    m_areaCache *= sx * sy;
}

void CContour::Reverse()
{
    for (CGeomElement* element : OwnElements())
        element->Reverse();
    std::swap(m_start, m_end);
    m_flags ^= GeomFlags::kReversed | GeomFlags::kCounterClockwise;
    m_areaCache = -m_areaCache;
    for (const auto& operation : m_operations)
        operation->Reverse();
}

// --- measures and queries ----------------------------------------------------------------------------------

bool CContour::IsEqual(const CGeomElement& other, bool ignoreZ) const
{
    if (!other.IsContour())
        return false;
    const auto& contour = static_cast<const CContour&>(other);
    auto sameCorner = [ignoreZ](const CPoint3D& a, const CPoint3D& b) {
        return ignoreZ ? SamePointXY(a, b, GeomTol::kPoint) : SamePoint(a, b, GeomTol::kPoint);
    };
    if (!sameCorner(m_bounds.Min(), contour.m_bounds.Min()) || !sameCorner(m_bounds.Max(), contour.m_bounds.Max()))
        return false;
    std::vector<CGeomElement*> theirs = contour.OwnElements();
    for (CGeomElement* mine : OwnElements()) {
        bool found = std::any_of(theirs.begin(), theirs.end(),
                                 [&](const CGeomElement* e) { return mine->IsEqual(*e, ignoreZ); });
        if (!found)
            return false;
    }
    return true;
}

bool CContour::IntersectScanLine(double y, std::vector<double>& crossings) const
{
    if (m_bounds.IsEmpty() || y < m_bounds.Min().y - GeomTol::kAlong || y > m_bounds.Max().y + GeomTol::kAlong)
        return true;
    for (CGeomElement* element : OwnElements())
        element->IntersectScanLine(y, crossings);
    return true;
}

double CContour::SignedArea() const
{
    if (std::fabs(m_areaCache) > GeomTol::kPoint)
        return m_areaCache;
    double sum = 0.0;
    for (CGeomElement* element : OwnElements())
        sum += element->SignedArea();
    // Stored, not added to the small value already cached: adding would grow a tiny area on every call.
    m_areaCache = sum;
    return m_areaCache;
}

int CContour::Intersect(const CGeomElement& other, CPoint3D& point1, CPoint3D& point2) const
{
    for (CGeomElement* element : OwnElements()) {
        if (element->Intersect(other, point1, point2) != 0)
            return 1;
    }
    return 0;
}

bool CContour::Offset(double distance, int side)
{
    bool allMoved = true;
    for (CGeomElement* element : OwnElements())
        allMoved = element->Offset(distance, side) && allMoved;
    TakeEndsFromElements();
    RecomputeBounds();
    m_areaCache = 0.0;
    return allMoved;
}

std::unique_ptr<CGeomElement> CContour::SplitAt(const CPoint3D&)
{
    return nullptr;
}

double CContour::Length() const
{
    double length = 0.0;
    for (CGeomElement* element : OwnElements())
        length += element->Length();
    return length;
}

bool CContour::SetStartPoint(const CPoint3D&)
{
    return true;
}

bool CContour::SetEndPoint(const CPoint3D&)
{
    return true;
}

bool CContour::PointAtDistance(double distance, CPoint3D& out, bool fromEnd, bool allowBeyond) const
{
    // Walking the travel order is what turning the storage round first would give.
    std::vector<CGeomElement*> own = OwnElements();
    if (own.empty())
        return false;
    if (fromEnd)
        std::reverse(own.begin(), own.end());
    double remaining = distance;
    for (std::size_t i = 0; i < own.size(); ++i) {
        double length = own[i]->Length();
        if (remaining <= length + GeomTol::kAlong || i + 1 == own.size())
            return own[i]->PointAtDistance(remaining, out, fromEnd, allowBeyond);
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
    std::vector<CGeomElement*> own = OwnElements();
    return !own.empty() && own.front()->StartTangent(tangent);
}

bool CContour::EndTangent(CLineSegment& tangent) const
{
    std::vector<CGeomElement*> own = OwnElements();
    return !own.empty() && own.back()->EndTangent(tangent);
}

bool CContour::OffsetPoint(const CPoint3D&, double, int, CPoint3D&) const
{
    return true;
}

int CContour::ClosestPoint(const CPoint3D& point, CPoint3D& closest, double& distance) const
{
    bool closed = IsClosed();
    int result = kClosestDegenerate;
    distance = kFarAway;
    for (CGeomElement* element : OwnElements()) {
        CPoint3D candidate;
        double candidateDistance = kFarAway;
        int at = element->ClosestPoint(point, candidate, candidateDistance);
        if (at == kClosestDegenerate || (closed && at == kClosestAtEnd))
            continue;
        if (candidateDistance < distance) {
            distance = candidateDistance;
            closest = candidate;
            result = at;
        }
    }
    return result;
}
