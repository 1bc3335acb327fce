/*
 * Turns a DWG or DXF drawing into contours and tool entries through an ICadLibrary handle. Init
 * checks the arguments and opens the drawing, reading it again until the file stays unchanged
 * across a read, then reads the project's [DXF] layer lists. Translate, which needs a successful
 * Init first, walks model space once and converts lines, points, circles, arcs, polylines and
 * ellipses into contours, each given a tool chosen by its layer. Skipped kinds, unconverted units
 * and unmatched layer names are logged and make Translate return kSkipped, and Losses gathers them
 * as text. The destructor ends the library handle.
 */
#include "CAutoCADFile.h"

#include "CArcSegment.h"
#include "CContour.h"
#include "CContourList.h"
#include "CErrorLog.h"
#include "CIniFile.h"
#include "CLineSegment.h"
#include "CToolList.h"
#include "Cp1252Text.h"
#include "DrawingGeometry.h"
#include "EllipseApproximation.h"
#include "PolylineSegments.h"
#include "StillFileReading.h"
#include "Windows1252.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <new>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace {

constexpr const char* kSourceName = "AutoCADFile";
constexpr int kInitFailureLine = 119;
constexpr int kTranslateFailureLine = 962;
constexpr const char* kUnknownException = "Unknown exception occured.";
constexpr const char* kLibrarySentence = ".This error was returned by the CADLite library.";
constexpr std::int32_t kLibraryTextCapacity = 400;
constexpr double kPointRadius = 0.01;
// ConvertEntity drops elements shorter than this without a log line. Its negated >= comparison
// drops NaN lengths as well.
constexpr double kShortestElement = 0.00001;
// An entity whose extrusion has an X or Y part beyond this does not lie flat in the XY plane, and
// ConvertEntity skips it.
constexpr double kLargestExtrusion = 0.001;
// Paths shorter than this are refused before opening. This also keeps the three-character tail
// HasDrawingExtension takes inside the path; "a.dxf" is the shortest accepted.
constexpr int kSmallestPath = 5;

// A failure of the reader, raised as its log line and turned into a result code where it is caught.
class ReaderFailure : public std::runtime_error {
public:
    ReaderFailure(const std::string& text, int result) : std::runtime_error(text), m_result(result) {}
    int Result() const { return m_result; }

private:
    int m_result;
};

// Each kind the library delivers: its name in the drawing, and the log line it is skipped with (null for the
// kinds that are converted).
struct CadKind {
    std::int16_t kind;
    const char* name;
    const char* skipLine;
};

// FindKind scans this table in order. A kind with a null skipLine is converted; any other is
// counted under its name when met, except VIEWPORT, which is only noted.
constexpr CadKind kKinds[] = {
    {kCadLine, "LINE", nullptr},
    {kCadPoint, "POINT", nullptr},
    {kCadCircle, "CIRCLE", nullptr},
    {kCadShape, "SHAPE", "A shape entity skipped."},
    {kCadText, "TEXT", "A text entity skipped."},
    {kCadArc, "ARC", nullptr},
    {kCadTrace, "TRACE", "A trace entity skipped."},
    {kCadSolid, "SOLID", "A solid entity skipped."},
    {kCadInsert, "INSERT", "An insert entity skipped."},
    {kCadAttdef, "ATTDEF", "An attdef entity skipped."},
    {kCadAttrib, "ATTRIB", "An attrib entity skipped."},
    {kCadPolyline, "POLYLINE", nullptr},
    {kCadVertex, "VERTEX", "A vertex entity skipped."},
    {kCad3dFace, "3DFACE", "A 3DFace entity skipped."},
    {kCadViewport, "VIEWPORT", "A viewport entity skipped."},
    {kCadEllipse, "ELLIPSE", nullptr},
    {kCadSpline, "SPLINE", "A spline entity skipped."},
    {kCadRay, "RAY", "A ray entity skipped."},
    {kCadXline, "XLINE", "A xline entity skipped."},
    {kCadMtext, "MTEXT", "A mtext entity skipped."},
    {kCadLeader, "LEADER", "A leader entity skipped."},
    {kCadTolerance, "TOLERANCE", "A tolerance entity skipped."},
    {kCadMline, "MLINE", "A mline  entity skipped."},
    {kCadLwPolyline, "LWPOLYLINE", nullptr},
    {kCadHatch, "HATCH", "A hatch entity skipped."},
    {kCadImage, "IMAGE", "An image entity skipped."},
    {kCad3dSolid, "3DSOLID", "A 3DSolid entity skipped."},
    {kCadRegion, "REGION", "A region entity skipped."},
    {kCadBody, "BODY", "A body entity skipped."},
};

// A kind that is delivered but stands for nothing in the drawing, skipped without a line.
constexpr std::int16_t kCadNothing = 15;

// Returns null for a kind not in kKinds, which callers treat as unknown.
const CadKind* FindKind(std::int16_t kind)
{
    for (const CadKind& known : kKinds) {
        if (known.kind == kind)
            return &known;
    }
    return nullptr;
}

const char* KindName(std::int16_t kind)
{
    const CadKind* known = FindKind(kind);
    return known ? known->name : "unknown";
}

// The $INSUNITS codes a drawing may carry.
const char* UnitsName(std::int32_t units)
{
    static const char* const kNames[] = {"unitless", "inches", "feet", "miles", "millimetres", "centimetres",
                                         "metres", "kilometres", "microinches", "mils", "yards", "angstroms",
                                         "nanometres", "microns", "decimetres", "decametres", "hectometres",
                                         "gigametres", "astronomical units", "light years", "parsecs"};
    // Codes outside 0 to 20 give "of an unknown kind" instead of indexing past the table.
    return units >= 0 && units < static_cast<std::int32_t>(std::size(kNames)) ? kNames[units] : "of an unknown kind";
}

// Drawings in either of these units are taken as they stand, without a units note.
constexpr std::int32_t kUnitless = 0;
constexpr std::int32_t kMillimetres = 4;

bool IsConvertedKind(std::int16_t kind)
{
    const CadKind* known = FindKind(kind);
    return known && !known->skipLine;
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = ToLower1252(c);
    return lower;
}

// A layer name as text, whichever code its bytes are in: the drawing's (Windows-1252) and the project's list
// (Windows-1252, or UTF-8 where an editor saved it so) compare alike, without regard to case.
std::string LayerKey(std::string_view name)
{
    const std::string text = Utf8OrWindows1252(name);
    if (const std::optional<std::string> narrow = Utf8ToWindows1252(text))
        return Lower(*narrow);
    // A letter Windows-1252 lacks: the UTF-8 text, only its ASCII letters folded.
    std::string folded = text;
    for (char& c : folded)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return folded;
}

bool HasDrawingExtension(const std::string& path)
{
    std::string tail = Lower(std::string_view(path).substr(path.size() - 3));
    return tail == "dwg" || tail == "dxf";
}

}  // namespace

CAutoCADFile::CAutoCADFile(CErrorLog* log, ICadLibrary& library) : m_log(log), m_library(library)
{
}

CAutoCADFile::~CAutoCADFile()
{
    // Only a non-negative handle is ended, matching the check made on StartFileReading's result.
    if (m_handle >= 0)
        m_library.EndOperation(m_handle);
}

void CAutoCADFile::Note(const std::string& message)
{
    if (m_log)
        m_log->Log(message, 0, 0, "", 0);
}

void CAutoCADFile::Skip(const std::string& what, const std::string& line)
{
    Note(line);
    // Counts per kind name, so repeated skips of one kind add up to a single entry in the summary.
    ++m_skipped[what];
}

std::string CAutoCADFile::SkippedSummary() const
{
    if (m_skipped.empty())
        return {};
    std::string summary = "Entities skipped:";
    const char* separator = " ";
    for (const auto& [kind, count] : m_skipped) {
        // One kind gives, for example, "Entities skipped: TEXT 2"; each further kind is added
        // after ", ".
        summary += fmt::format("{}{} {}", separator, kind, count);
        separator = ", ";
    }
    return summary;
}

std::string CAutoCADFile::Losses() const
{
    // Each non-empty part goes on its own line: the skipped summary, then the units note, then one
    // line per unmatched layer.
    std::string losses = SkippedSummary();
    if (!m_unitsNote.empty())
        losses += (losses.empty() ? "" : "\n") + m_unitsNote;
    for (const std::string& layer : m_unmatchedLayers)
        losses += (losses.empty() ? "" : "\n") + layer;
    return losses;
}

std::string CAutoCADFile::UnitsNotConverted()
{
    std::int32_t units = kUnitless;
    // A failed query, unitless or millimetres gives no note. Any other code gives one, e.g. 1
    // yields "The drawing's units are inches ($INSUNITS 1)...".
    if (m_library.GetDrawingUnits(m_handle, &units) != 0 || units == kUnitless || units == kMillimetres)
        return {};
    return fmt::format("The drawing's units are {} ($INSUNITS {}), which are not converted: its numbers go into "
                       "the job as they stand.",
                       UnitsName(units), units);
}

std::string CAutoCADFile::LibraryText()
{
    char buffer[kLibraryTextCapacity] = {};
    m_library.GetLastErrorMsg(buffer, kLibraryTextCapacity);
    // Forcing the last byte to zero keeps the std::string construction inside the buffer even if
    // the library filled it without a terminator.
    buffer[kLibraryTextCapacity - 1] = '\0';
    return std::string(buffer) + kLibrarySentence;
}

int CAutoCADFile::Init(const char* path, const char* projectPath, CContourList* contours, CToolList* tools)
{
    // Without a project no layer list is read, so ToolNumberOfLayer falls back to tool 1 for every
    // layer.
    if (!projectPath)
        return InitWithProject(path, nullptr, contours, tools);
    // Messages from loading the project go to this reader's log through Note.
    CIniFile project([this](const std::string& message) { Note(message); });
    project.Load(projectPath);  // an unreadable project leaves every list empty
    return InitWithProject(path, &project, contours, tools);
}

int CAutoCADFile::InitWithProject(const char* path, const CIniFile* project, CContourList* contours, CToolList* tools)
{
    // A null argument, or a path shorter than kSmallestPath, is refused before anything is opened.
    if (!path || !contours || !tools || std::string_view(path).size() < kSmallestPath)
        return kBadArgument;
    // Starts as kInternalFailure, so an exception other than ReaderFailure returns a failure code
    // and is logged with that code.
    int result = kInternalFailure;
    try {
        result = OpenDrawing(path, project);
        if (result == kOk) {
            // The lists are kept only on success; WalkModelSpace checks them to refuse a Translate
            // that had no successful Init.
            m_contours = contours;
            m_tools = tools;
        }
    } catch (const ReaderFailure& failure) {
        result = failure.Result();
        Note(failure.what());
    } catch (...) {
        if (m_log)
            m_log->Log(kUnknownException, result, 1, kSourceName, kInitFailureLine);
    }
    return result;
}

int CAutoCADFile::OpenDrawing(const char* path, const CIniFile* project)
{
    m_path = path;
    // The file is only opened and closed to find out it is readable, so an unreadable input is
    // reported as kInputUnreadable before the library is asked.
    if (std::FILE* file = std::fopen(path, "rb"))
        std::fclose(file);
    else
        throw ReaderFailure(fmt::format("Could not open the input file {}.", m_path), kInputUnreadable);
    if (!HasDrawingExtension(m_path))
        throw ReaderFailure("The translator can convert only .DWG and .DXF files.", kBadArgument);
    // The path goes as it is: on this system names differ in letter case.
    m_handle = StartStillReading(path);
    // A negative handle is a library failure, and the library's own error text becomes the log
    // line.
    if (m_handle < 0)
        throw ReaderFailure(LibraryText(), kInternalFailure);
    // Layer lists are read only after the drawing opened, so a failed open leaves no
    // unmatched-layer notes.
    if (project)
        ReadLayerLists(*project);
    return kOk;
}

// The library reads the drawing by its name, whole. A drawing that another program rewrites meanwhile would be
// read as parts of two versions, or as the first part of one: it is read again until the file is the same
// version after the library's reading as before it.
std::int32_t CAutoCADFile::StartStillReading(const char* path)
{
    for (int reading = 0; reading < StillFileReading::kMostReadings; ++reading) {
        // A version known at one check and unknown at the other counts as a change, and the read
        // is repeated.
        const auto before = StillFileReading::VersionOf(path);
        const std::int32_t handle = m_library.StartFileReading(path, 0);
        const auto after = StillFileReading::VersionOf(path);
        // A file that cannot be looked at either time is left to the library's own failure.
        if (before.has_value() == after.has_value() && (!before || StillFileReading::SameVersion(*before, *after)))
            return handle;
        // The handle of the mixed read is ended before the retry, so it is not left open.
        if (handle >= 0)
            m_library.EndOperation(handle);
        StillFileReading::WaitUntilSettled([path] { return StillFileReading::VersionOf(path); });
    }
    // After kMostReadings attempts that each saw the file change, the drawing is refused as a
    // changing file.
    throw ReaderFailure(StillFileReading::ChangingText(m_path), kInputUnreadable);
}

void CAutoCADFile::ReadLayerLists(const CIniFile& ini)
{
    for (int n = 1; n <= kLayerLists; ++n) {
        // Key LayersN fills slot N-1, and every name in it maps to tool N.
        std::vector<std::string>& list = m_layerLists[static_cast<std::size_t>(n - 1)];
        SplitList(ini.GetString("DXF", fmt::format("Layers{}", n), ""), list, ',');
        for (std::string& entry : list) {
            // Checked before LayerKey replaces the entry, so the note names the text as the
            // project holds it.
            NoteUnmatchableLayer(entry, n);
            entry = LayerKey(entry);
        }
    }
}

void CAutoCADFile::NoteUnmatchableLayer(const std::string& entry, int list)
{
    // A drawing's layer names reach the reader as Windows-1252 text: a listed name with a letter that code page
    // lacks is the name of no layer, and the entities the user meant for its tool are cut with another.
    const std::string text = Utf8OrWindows1252(entry);
    if (Utf8ToWindows1252(text))
        return;
    Note(fmt::format("The layer {} of [DXF] Layers{} can match no layer of a drawing, whose layer names are "
                     "Windows-1252 text: {} The entities of that layer go to tool 1, as an unlisted layer's do.",
                     text, list, MissingWindows1252Character(text)));
    // Kept for Losses; a non-empty list also makes Translate return kSkipped.
    m_unmatchedLayers.push_back(fmt::format("Layer not matched: {} ([DXF] Layers{})", text, list));
}

int CAutoCADFile::Translate()
{
    int result = kOk;
    try {
        // A ReaderFailure thrown while walking skips every loss check below.
        WalkModelSpace();
        // What did not go into the job as drawn is named, and the job is not reported as a plain success.
        const std::string skipped = SkippedSummary();
        if (!skipped.empty()) {
            Note(skipped);
            // kSkipped means the job was made but something of the drawing is not in it. Later
            // checks may set it again but never back to kOk.
            result = kSkipped;
        }
        // Stored for Losses as well as logged.
        m_unitsNote = UnitsNotConverted();
        if (!m_unitsNote.empty()) {
            Note(m_unitsNote);
            result = kSkipped;
        }
        // Named when the list was read; the job is not what the list asks for.
        if (!m_unmatchedLayers.empty())
            result = kSkipped;
    } catch (const ReaderFailure& failure) {
        result = failure.Result();
        // The library's last error text is added in case a library call caused the failure.
        Note(failure.what() + LibraryText());
    } catch (const std::bad_alloc&) {
        result = kInternalFailure;
        Note("Not enough memory." + LibraryText());
    } catch (...) {
        result = kInternalFailure;
        if (m_log)
            m_log->Log(kUnknownException, result, 1, kSourceName, kTranslateFailureLine);
    }
    return result;
}

void CAutoCADFile::WalkModelSpace()
{
    // Thrown as logic_error rather than ReaderFailure, so Translate reports it under the
    // unknown-exception text as kInternalFailure.
    if (!m_contours || !m_tools)
        throw std::logic_error("Translate before a successful Init");
    std::int32_t block = 0;
    if (m_library.BlockTableFindHandle(m_handle, "MODELSPACE", &block) != 0)
        throw ReaderFailure("Could not find the ModelSpace Handle", kInternalFailure);
    std::int32_t count = 0;
    if (m_library.EntityCount(m_handle, block, &count) != 0)
        throw ReaderFailure("Could not find the ModelSpace entity count.", kInternalFailure);
    std::int32_t entity = 0;
    CadEntityRecord record;
    // An empty model space, or a failing first fetch, fails with kInputUnreadable rather than as
    // an internal failure.
    if (count <= 0 || m_library.FirstEntity(m_handle, block, &entity) != 0 ||
        m_library.GetEntity(m_handle, entity, &record) != 0)
        throw ReaderFailure("There are no entities in Modelspace.", kInputUnreadable);
    // The first record is already fetched, so it is converted before the next is asked for. Any
    // non-zero reply from GetNextEntity ends the walk, whether error or end.
    do {
        ConvertEntity(record);
    } while (m_library.GetNextEntity(m_handle, &record) == 0);
}

void CAutoCADFile::ConvertEntity(const CadEntityRecord& record)
{
    // Left out as the drawing itself shows it: not counted as lost.
    if (record.invisible != 0) {
        Note("An invisible entity skipped.");
        return;
    }
    // Only the X and Y parts are checked, so a normal of (0, 0, 1) or (0, 0, -1) passes. A tilted
    // circle is counted under "CIRCLE out of the XY plane".
    if (std::fabs(record.extrusion[0]) > kLargestExtrusion || std::fabs(record.extrusion[1]) > kLargestExtrusion) {
        Skip(fmt::format("{} out of the XY plane", KindName(record.kind)), "A entity with extrusion skipped.");
        return;
    }
    // Comes after the extrusion test, so an entity that is both tilted and hidden is counted as
    // lost.
    if (OnHiddenLayer(record.layerId))
        return;
    if (!IsConvertedKind(record.kind)) {
        const CadKind* known = FindKind(record.kind);
        // VIEWPORT is only noted. A known skipped kind is counted under its name, and a
        // library-named other kind under that name. kCadNothing passes silently, and any other
        // kind is counted as "unknown".
        if (record.kind == kCadViewport)
            Note(known->skipLine);  // a view of the drawing, not a part of it
        else if (known)
            Skip(known->name, known->skipLine);
        else if (record.kind == kCadOther && record.otherName)
            Skip(record.otherName, fmt::format("A {} entity skipped.", record.otherName));
        else if (record.kind != kCadNothing)
            Skip(KindName(record.kind), "An unknown entity skipped.");
        return;
    }
    std::unique_ptr<CContour> contour;
    if (record.kind == kCadLine) {
        // A line goes into its contour as its two points, without an element of its own.
        const CLineSegment line({record.x, record.y, 0.0}, {record.endX, record.endY, 0.0});
        // The segment is only measured; the contour takes its two end points, not the
        // CLineSegment.
        if (!(line.Length() >= kShortestElement))
            return;
        contour = std::make_unique<CContour>();
        contour->ReserveLines(1);
        contour->AbsorbLine(line.StartPoint(), line.EndPoint());
        AssignTool(*contour, record);
        m_contours->Add(std::move(contour));
        return;
    }
    std::unique_ptr<CGeomElement> element = ReadEntity(record);
    if (!element || !(element->Length() >= kShortestElement))
        return;  // specks vanish without a word
    // A read that yields a contour is used as it is; any other element becomes the sole element of
    // a new contour.
    if (element->IsContour()) {
        contour.reset(static_cast<CContour*>(element.release()));
    } else {
        contour = std::make_unique<CContour>();
        contour->Absorb(std::move(element));
    }
    AssignTool(*contour, record);
    m_contours->Add(std::move(contour));
}

std::unique_ptr<CGeomElement> CAutoCADFile::ReadEntity(const CadEntityRecord& record)
{
    std::unique_ptr<CGeomElement> element;
    const char* failureLine = nullptr;
    switch (record.kind) {
    case kCadLine:
        return MakeLine(record);
    case kCadPoint:
        // A point becomes a full circle of radius kPointRadius around it, from 0 to 2π.
        return MakeArc(record, kPointRadius, 0.0, 2.0 * std::numbers::pi);
    case kCadArc:
        return MakeArc(record, record.radius, record.startAngle, record.endAngle);
    case kCadCircle:
        return MakeCircleContour({record.x, record.y, 0.0}, record.radius);
    case kCadPolyline:
        element = ReadPolyline(record);
        failureLine = "An error occured while reading an Pline entity.";
        break;
    case kCadLwPolyline:
        element = ReadLwPolyline(record);
        failureLine = "An error occured while reading an lwpline entity.";
        break;
    case kCadEllipse:
        element = ReadEllipse(record);
        failureLine = "An error occured while reading an ellipse entity.";
        break;
    default:
        break;
    }
    // Line, point, arc and circle already returned above. A kind without a failureLine returns an
    // empty element with no note, and one that did read returns its element here.
    if (element || !failureLine)
        return element;
    // A polyline yields nothing only when it has no length to cut; an ellipse may also fail to come out whole.
    if (record.kind == kCadEllipse)
        Skip("ELLIPSE not read", failureLine);
    else
        Note(failureLine);
    return element;
}

std::unique_ptr<CGeomElement> CAutoCADFile::MakeLine(const CadEntityRecord& record)
{
    try {
        // bad_alloc becomes a ReaderFailure, so Translate logs "Not enough memory" plus the
        // library text.
        return std::make_unique<CLineSegment>(CPoint3D{record.x, record.y, 0.0},
                                              CPoint3D{record.endX, record.endY, 0.0});
    } catch (const std::bad_alloc&) {
        throw ReaderFailure("Not enough memory", kInternalFailure);
    }
}

std::unique_ptr<CGeomElement> CAutoCADFile::MakeArc(const CadEntityRecord& record, double radius, double start,
                                                    double end)
{
    std::unique_ptr<CArcSegment> arc;
    try {
        arc = std::make_unique<CArcSegment>();
    } catch (const std::bad_alloc&) {
        throw ReaderFailure("Not enough memory", kInternalFailure);
    }
    arc->SetArc({record.x, record.y, 0.0}, radius, start, end, DrawingArcFlags(true), 0);
    return arc;
}

std::unique_ptr<CContour> CAutoCADFile::ReadPolyline(const CadEntityRecord& record)
{
    CadVertexRecord vertex;
    // Fewer than two vertices give no element. The first vertex's bulge shapes the segment to the
    // second.
    if (m_library.GetFirstVertex(m_handle, record.entityId, &vertex) == kCadNoVertex)
        return nullptr;
    const CPoint3D first{vertex.x, vertex.y, 0.0};
    CPoint3D previous = first;
    double bulge = vertex.bulge;
    if (m_library.GetNextVertex(m_handle, &vertex) == kCadNoVertex)
        return nullptr;
    PolylineSegments segments;
    do {
        const CPoint3D point{vertex.x, vertex.y, 0.0};
        // Each segment uses the bulge stored on its starting vertex, so bulge is updated only
        // after the append. Vertices A (bulge 0.5) and B (bulge 0) give one arc from A to B with
        // bulge 0.5.
        segments.Append(MakeBulgeSegment(bulge, previous, point));
        bulge = vertex.bulge;
        previous = point;
    } while (m_library.GetNextVertex(m_handle, &vertex) != kCadNoVertex);
    // Only a polyline the drawing marks as closed gets the segment back to its first vertex.
    if (record.closed)
        segments.Append(MakeBulgeSegment(bulge, previous, first));
    std::unique_ptr<CContour> contour = segments.Finish();
    if (!contour)
        Note("A zero length PolyLine skipped.");
    return contour;
}

std::unique_ptr<CContour> CAutoCADFile::ReadLwPolyline(const CadEntityRecord& record)
{
    // A null vertex array counts as no vertices.
    const std::uint32_t count = record.vertices ? record.vertexCount : 0;
    if (count < 2) {
        Note("Skipped a lwPolyLine because the vertex count is less than 2.");
        return nullptr;
    }
    // Vertices are packed as x, y pairs, so vertex k sits at 2k and 2k+1.
    auto vertex = [&](std::uint32_t k) { return CPoint3D{record.vertices[2 * k], record.vertices[2 * k + 1], 0.0}; };
    auto bulge = [&](std::uint32_t k) {
        // A missing or short bulge array gives 0, a straight segment, for each vertex it lacks.
        return record.bulges && record.bulgeCount > 0 && static_cast<std::uint32_t>(record.bulgeCount) > k
                   ? record.bulges[k]
                   : 0.0;
    };
    PolylineSegments segments(count);
    for (std::uint32_t k = 0; k + 1 < count; ++k)
        segments.Append(MakeBulgeSegment(bulge(k), vertex(k), vertex(k + 1)));
    // The closing segment runs from vertex count-1 back to vertex 0 and uses the last vertex's
    // bulge.
    if (record.closed)
        segments.Append(MakeBulgeSegment(bulge(count - 1), vertex(count - 1), vertex(0)));
    std::unique_ptr<CContour> contour = segments.Finish();
    if (!contour)
        Note("A zero length lwPolyLine skipped.");
    return contour;
}

std::unique_ptr<CContour> CAutoCADFile::ReadEllipse(const CadEntityRecord& record)
{
    EllipseInput ellipse;
    ellipse.cx = record.x;
    ellipse.cy = record.y;
    ellipse.mx = record.endX;
    ellipse.my = record.endY;
    ellipse.ratio = record.ratio;
    ellipse.startParam = record.startParam;
    ellipse.endParam = record.endParam;
    return ApproximateEllipse(ellipse);
}

bool CAutoCADFile::OnHiddenLayer(std::int32_t layerId)
{
    CadLayerRecord layer;
    // A layer the library cannot look up is treated as visible.
    if (m_library.GetLayerTable(m_handle, layerId, &layer) != 0)
        return false;
    // A negative colour marks the layer off, and bit 1 of the flags marks it frozen.
    const bool off = layer.colour < 0;
    const bool frozen = (layer.flags & 1) != 0;
    if (!off && !frozen)
        return false;
    // As a CAD user sees it: what is not shown is not cut. One line a layer, however many entities it holds.
    if (m_hiddenLayersNoted.insert(layerId).second)
        Note(fmt::format("The entities of layer {} are skipped: the layer is {}.", layer.name ? layer.name : "",
                         frozen ? "frozen" : "off"));
    return true;
}

void CAutoCADFile::AssignTool(CContour& contour, const CadEntityRecord& record)
{
    // Each converted contour gets exactly one tool, found or made from its entity's layer name.
    contour.tools.push_back(FindTool(GetLayerName(record.layerId)));
}

std::string CAutoCADFile::GetLayerName(std::int32_t layerId)
{
    CadLayerRecord layer;
    // An unknown layer id or a null name gives an empty name.
    if (m_library.GetLayerTable(m_handle, layerId, &layer) != 0 || !layer.name)
        return {};
    return layer.name;
}

int CAutoCADFile::ToolNumberOfLayer(const std::string& layerName) const
{
    // The name is folded the same way as the list entries in ReadLayerLists, so letter case and
    // code page do not keep a drawing's name from matching a listed one.
    const std::string name = LayerKey(layerName);
    for (std::size_t n = 0; n < m_layerLists.size(); ++n) {
        for (const std::string& entry : m_layerLists[n]) {
            // The first list holding the name wins: a layer in both Layers2 and Layers5 gets tool
            // 2.
            if (entry == name)
                return static_cast<int>(n + 1);
        }
    }
    // A layer in no list goes to tool 1.
    return 1;
}

CToolDefinition* CAutoCADFile::FindTool(const std::string& layerName)
{
    const int number = ToolNumberOfLayer(layerName);
    // All contours whose layers map to one tool number share that entry. A missing entry is added
    // with the reader's tool kind.
    if (CToolEntry* entry = m_tools->Find(number))
        return entry;
    auto entry = std::make_unique<CToolEntry>();
    entry->toolNumber = static_cast<short>(number);
    entry->toolKind = CToolDefinition::kReaderToolKind;
    return m_tools->Add(std::move(entry));
}
