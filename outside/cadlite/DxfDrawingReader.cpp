// The walk over a DXF drawing's sections: the header's version (for the text encoding), the layer table, and
// the model-space entities of the ENTITIES section with their polyline vertices.

#include "DxfDrawing.h"
#include "DxfGroupReader.h"
#include "DxfText.h"

#include "CADLite.h"
#include "Cp1252Text.h"

#include <algorithm>

#include <array>
#include <cmath>
#include <exception>
#include <numbers>
#include <utility>

namespace cadlite {

namespace {

// Parses a DXF drawing into a DxfDrawing in one forward pass. DrawingParser pulls groups one at a
// time from a DxfGroupReader, and Run dispatches each SECTION by name: HEADER, TABLES and ENTITIES
// are read, and every other section is skipped up to its ENDSEC. The current group in m_group is
// shared state: each reader method leaves it on the first group it has not consumed, and
// RequireMore turns a missing group into a DxfError, so a drawing without EOF is refused. Each
// entity is first gathered as a list of groups; AddEntity then decodes it, consumes a POLYLINE's
// following VERTEX and SEQEND entities, and appends it in file order.
constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Polyline flags (group 70).
constexpr long kClosedPolyline = 1;
// A polyline with either mesh flag is kept as kCadOther; its vertices are read past but not
// stored.
constexpr long kPolygonMesh = 16;
constexpr long kPolyfaceMesh = 64;
// Vertex flags (group 70): a spline's frame control point, not a point of the curve.
constexpr long kSplineFrameVertex = 16;

struct KindName {
    std::string_view name;
    std::int16_t kind;
};

// SEQEND maps to 0, which AddEntity drops; a name absent from the table, such as "DIMENSION",
// becomes kCadOther.
constexpr std::array<KindName, 30> kKinds{{
    {"LINE", kCadLine},         {"POINT", kCadPoint},       {"CIRCLE", kCadCircle},       {"SHAPE", kCadShape},
    {"TEXT", kCadText},         {"ARC", kCadArc},           {"TRACE", kCadTrace},         {"SOLID", kCadSolid},
    {"INSERT", kCadInsert},     {"ATTDEF", kCadAttdef},     {"ATTRIB", kCadAttrib},       {"POLYLINE", kCadPolyline},
    {"VERTEX", kCadVertex},     {"3DFACE", kCad3dFace},     {"VIEWPORT", kCadViewport},   {"ELLIPSE", kCadEllipse},
    {"SPLINE", kCadSpline},     {"RAY", kCadRay},           {"XLINE", kCadXline},         {"MTEXT", kCadMtext},
    {"LEADER", kCadLeader},     {"TOLERANCE", kCadTolerance}, {"MLINE", kCadMline},     {"LWPOLYLINE", kCadLwPolyline},
    {"HATCH", kCadHatch},       {"IMAGE", kCadImage},       {"3DSOLID", kCad3dSolid},     {"REGION", kCadRegion},
    {"BODY", kCadBody},         {"SEQEND", 0}}};

std::int16_t KindOf(std::string_view name)
{
    // A linear search with exact comparison, so a name in lower case is not found and becomes
    // kCadOther.
    for (const KindName& entry : kKinds) {
        if (entry.name == name)
            return entry.kind;
    }
    return kCadOther;
}

double Radians(double degrees)
{
    return degrees * kPi / 180.0;
}

double Normalised(double angle)
{
    // fmod keeps the sign of its input, so negative results are shifted up by 2π: -π/2 becomes
    // 3π/2.
    angle = std::fmod(angle, kTwoPi);
    return angle < 0.0 ? angle + kTwoPi : angle;
}

bool IsMarker(const DxfGroup& group, std::string_view text)
{
    return group.code == 0 && group.text == text;
}

// The plane a CAD mirror leaves behind: extrusion (0, 0, -1), whose object x axis is the world's -x.
bool IsMirroredPlane(const double (&extrusion)[3])
{
    // x and y must both lie under the 1/64 bound of the arbitrary axis algorithm; a tilted plane
    // is left as it is.
    constexpr double kArbitraryAxisLimit = 1.0 / 64.0;
    return std::fabs(extrusion[0]) < kArbitraryAxisLimit && std::fabs(extrusion[1]) < kArbitraryAxisLimit &&
           extrusion[2] < 0.0;
}

// Brings a mirrored entity into world coordinates, so that it can be used as it is.
void TurnOutOfMirroredPlane(DxfDrawing& drawing, DxfEntity& entity)
{
    double* v = entity.values;
    switch (entity.kind) {
    case kCadCircle:
        // A circle only needs its centre x negated; the radius is unchanged.
        v[0] = -v[0];
        break;
    case kCadArc: {
        const double start = v[3];
        v[0] = -v[0];
        // Negating x maps an angle θ to π - θ and reverses the direction of travel, so start and
        // end swap: an arc from 0 to π/2 becomes one from π/2 to π.
        v[3] = Normalised(kPi - v[4]);
        v[4] = Normalised(kPi - start);
        break;
    }
    case kCadPolyline:
    case kCadLwPolyline:
        for (std::uint32_t i = 0; i < entity.vertexCount; ++i) {
            // Each vertex's x is negated and each bulge changes sign, because the mirror turns
            // every arc segment the other way; y is unchanged.
            drawing.vertexXY[2 * (entity.firstVertex + i)] *= -1.0;
            drawing.bulges[entity.firstVertex + i] *= -1.0;
        }
        break;
    case kCadEllipse: {
        // Centre and axis are world coordinates already; only the parameters run the other way.
        const double start = v[5];
        // Example: parameters 0.5 to 2 become 2π - 2 to 2π - 0.5.
        v[5] = kTwoPi - v[6];
        v[6] = kTwoPi - start;
        break;
    }
    default:
        return;  // lines, points and the rest lie in world coordinates
    }
    // Only the kinds turned above reach this point; all other kinds return early and keep their
    // (0, 0, -1) extrusion.
    entity.extrusion[0] = 0.0;
    entity.extrusion[1] = 0.0;
    entity.extrusion[2] = 1.0;
}

class DrawingParser {
public:
    explicit DrawingParser(std::string_view bytes) : m_reader(bytes) {}

    DxfDrawing Run();

private:
    // m_have turns false at the end of the bytes; m_group then still holds the last group, whose
    // place RequireMore's message uses.
    void Advance() { m_have = m_reader.Next(m_group); }
    void RequireMore() const;
    void ReadSection();
    void SkipSection();
    void ReadHeader();
    void ReadTables();
    void ReadEntities();
    // The groups of the entity at the current "0" group, up to the next one.
    void CollectEntity(std::vector<DxfGroup>& groups);
    // As CollectEntity for an LWPOLYLINE, whose vertex groups go into the vertex store as they are read
    // instead of into the group list: a polyline of a million vertices would otherwise hold two million
    // groups at once.
    void CollectLwPolyline(std::vector<DxfGroup>& groups);
    void AddLwVertexGroup(const DxfGroup& group);
    void AddEntity(std::int16_t kind, std::int16_t otherName, const std::vector<DxfGroup>& groups);
    void ReadPolylineVertices(DxfEntity& entity, bool keep);
    void ReadLwPolyline(DxfEntity& entity);
    void DropLwPolyline();
    std::int32_t Layer(std::string_view rawName);

    DxfGroupReader m_reader;
    DxfGroup m_group;
    bool m_have = false;
    // Set from the header's $ACADVER and passed to DrawingTextTo1252 for layer names; it stays
    // false when the drawing has no header.
    bool m_utf8 = false;
    DxfDrawing m_drawing;
    // Reused for every entity, so its capacity is kept from one entity to the next.
    std::vector<DxfGroup> m_groups;
    // Kept separate from m_groups, because AddEntity still holds m_groups by reference while
    // ReadPolylineVertices collects the vertex entities.
    std::vector<DxfGroup> m_vertexGroups;
    // The vertices of the LWPOLYLINE being read, and the first of its vertex groups that holds no number:
    // raised only once the entity's other groups have been read, as a walk over all its groups would.
    struct LwPolylineVertices {
        std::size_t first = 0;
        std::uint32_t count = 0;
        std::exception_ptr unreadable;
    } m_lwVertices;
};

void DrawingParser::RequireMore() const
{
    if (!m_have)
        throw DxfError("The drawing ends early: no EOF after " + m_reader.Place(m_group.place) + ".");
}

DxfDrawing DrawingParser::Run()
{
    // Groups outside any section are passed over one at a time.
    Advance();
    for (;;) {
        RequireMore();
        if (IsMarker(m_group, "EOF"))
            return std::move(m_drawing);
        if (IsMarker(m_group, "SECTION"))
            ReadSection();
        else
            Advance();
    }
}

void DrawingParser::ReadSection()
{
    Advance();
    RequireMore();
    // A SECTION marker must be followed by a group 2 that names it.
    if (m_group.code != 2)
        throw DxfError("A section without a name at " + m_reader.Place(m_group.place) + ".");
    // The view points into the reader's bytes, so it stays valid across the Advance below.
    std::string_view name = m_group.text;
    Advance();
    if (name == "HEADER")
        ReadHeader();
    else if (name == "TABLES")
        ReadTables();
    else if (name == "ENTITIES")
        ReadEntities();
    else
        SkipSection();
}

void DrawingParser::SkipSection()
{
    for (;;) {
        RequireMore();
        // ENDSEC is consumed; EOF is left for Run to see, so a last section without ENDSEC still
        // lets the drawing end.
        if (IsMarker(m_group, "ENDSEC")) {
            Advance();
            return;
        }
        if (IsMarker(m_group, "EOF"))
            return;
        Advance();
    }
}

void DrawingParser::ReadHeader()
{
    bool versionNext = false, unitsNext = false;
    for (;;) {
        RequireMore();
        if (IsMarker(m_group, "ENDSEC") || IsMarker(m_group, "EOF"))
            break;
        // The version is compared as text: "AC1024" >= "AC1021" selects UTF-8, while "AC1018" does
        // not.
        if (versionNext && m_group.code == 1)
            m_utf8 = m_group.text >= "AC1021";  // R2007 and later store UTF-8
        if (unitsNext && m_group.code == 70)
            m_drawing.insUnits = static_cast<std::int32_t>(std::clamp(m_reader.Integer(m_group), -32768L, 32767L));
        // These flags describe the group just read and apply to the next group, since a variable's
        // group 9 name is followed by its value.
        versionNext = m_group.code == 9 && m_group.text == "$ACADVER";
        unitsNext = m_group.code == 9 && m_group.text == "$INSUNITS";
        Advance();
    }
    // The loop stops on ENDSEC or EOF without consuming it, and SkipSection then consumes the
    // ENDSEC.
    SkipSection();
}

void DrawingParser::ReadTables()
{
    // A LAYER entry's name, colour and flags may stand in any order: the entry counts once it ends.
    bool inLayer = false;
    std::string_view name;
    // 7 and 0 are also what LayerId gives a layer that only entities name.
    long colour = 7, flags = 0;
    auto commit = [&] {
        // An entry without a name is ignored. A name seen twice, in any letter case, resolves to
        // the same id, and the later entry's colour and flags overwrite the earlier ones.
        if (inLayer && !name.empty()) {
            const auto id = static_cast<std::size_t>(Layer(name));
            m_drawing.layerColours[id] = static_cast<std::int32_t>(std::clamp(colour, -32768L, 32767L));
            // Only the low 16 bits of flags are kept: 65537 becomes 1.
            m_drawing.layerFlags[id] = static_cast<std::int32_t>(flags & 0xFFFF);
        }
    };
    for (;;) {
        RequireMore();
        if (IsMarker(m_group, "ENDSEC") || IsMarker(m_group, "EOF"))
            break;
        if (m_group.code == 0) {
            commit();
            // Every code-0 group starts a new entry, so TABLE and ENDTAB simply end the LAYER
            // entry before them.
            inLayer = m_group.text == "LAYER";
            name = {};
            colour = 7;
            flags = 0;
        } else if (inLayer && m_group.code == 2) {
            name = m_group.text;
        } else if (inLayer && m_group.code == 62) {
            colour = m_reader.Integer(m_group);
        } else if (inLayer && m_group.code == 70) {
            flags = m_reader.Integer(m_group);
        }
        Advance();
    }
    commit();
    SkipSection();
}

std::int32_t DrawingParser::Layer(std::string_view rawName)
{
    return m_drawing.LayerId(DrawingTextTo1252(rawName, m_utf8));
}

void DrawingParser::CollectEntity(std::vector<DxfGroup>& groups)
{
    groups.clear();
    for (;;) {
        RequireMore();
        // Stops at the next code-0 group without consuming it; running out of groups first throws.
        if (m_group.code == 0)
            return;
        groups.push_back(m_group);
        Advance();
    }
}

void DrawingParser::ReadEntities()
{
    for (;;) {
        RequireMore();
        if (IsMarker(m_group, "ENDSEC") || IsMarker(m_group, "EOF"))
            break;
        // Groups before the first entity marker are skipped.
        if (m_group.code != 0) {
            Advance();
            continue;
        }
        const std::int16_t kind = KindOf(m_group.text);
        // The kind and the name's id are taken before Advance moves m_group off the marker.
        const std::int16_t otherName = kind == kCadOther ? m_drawing.OtherNameId(m_group.text) : -1;
        Advance();
        if (kind == kCadLwPolyline)
            CollectLwPolyline(m_groups);
        else
            CollectEntity(m_groups);
        AddEntity(kind, otherName, m_groups);
    }
    SkipSection();
}

void DrawingParser::CollectLwPolyline(std::vector<DxfGroup>& groups)
{
    groups.clear();
    // first is the number of vertices already in the store, so DropLwPolyline can cut the store
    // back to it.
    m_lwVertices = {m_drawing.bulges.size(), 0, nullptr};
    for (;;) {
        RequireMore();
        if (m_group.code == 0)
            return;
        if (m_group.code == 10 || m_group.code == 20 || m_group.code == 42) {
            try {
                // After the first unreadable value, the remaining vertex groups are still consumed
                // but no longer converted.
                if (!m_lwVertices.unreadable)
                    AddLwVertexGroup(m_group);
            } catch (const DxfError&) {
                m_lwVertices.unreadable = std::current_exception();
            }
        } else {
            groups.push_back(m_group);
        }
        Advance();
    }
}

void DrawingParser::AddLwVertexGroup(const DxfGroup& group)
{
    if (group.code == 10) {
        m_drawing.vertexXY.push_back(m_reader.Number(group));
        m_drawing.vertexXY.push_back(0.0);
        m_drawing.bulges.push_back(0.0);  // no group 42 after a vertex: straight
        ++m_lwVertices.count;
    } else if (group.code == 20 && m_lwVertices.count > 0) {
        m_drawing.vertexXY.back() = m_reader.Number(group);
    } else if (group.code == 42 && m_lwVertices.count > 0) {
        m_drawing.bulges.back() = m_reader.Number(group);
    }
}

void DrawingParser::AddEntity(std::int16_t kind, std::int16_t otherName, const std::vector<DxfGroup>& groups)
{
    DxfEntity entity;
    entity.kind = kind;
    entity.otherName = otherName;
    // Kind 0 is SEQEND, per the kind table.
    if (entity.kind == 0 || entity.kind == kCadVertex)
        return;  // a stray SEQEND or VERTEX outside a polyline
    bool paperSpace = false;
    long flags = 0;
    double* v = entity.values;
    if (entity.kind == kCadEllipse) {
        // When groups 40, 41 and 42 are absent, an ellipse defaults to ratio 1 with parameters 0
        // to 2π, a full curve.
        v[4] = 1.0;
        v[6] = kTwoPi;
    }
    // The entity goes on layer "0" when it names none.
    std::string_view layer = "0";
    for (const DxfGroup& g : groups) {
        switch (g.code) {
        case 8: layer = g.text; break;
        case 60: entity.invisible = m_reader.Integer(g) != 0; break;
        case 67: paperSpace = m_reader.Integer(g) == 1; break;
        case 70: flags = m_reader.Integer(g); break;
        case 210: entity.extrusion[0] = m_reader.Number(g); break;
        case 220: entity.extrusion[1] = m_reader.Number(g); break;
        case 230: entity.extrusion[2] = m_reader.Number(g); break;
        // An LWPOLYLINE's coordinates go to the vertex store, so its own v[0] and v[1] stay zero.
        case 10: if (entity.kind != kCadLwPolyline) v[0] = m_reader.Number(g); break;
        case 20: if (entity.kind != kCadLwPolyline) v[1] = m_reader.Number(g); break;
        case 11: if (entity.kind == kCadLine || entity.kind == kCadEllipse) v[2] = m_reader.Number(g); break;
        case 21: if (entity.kind == kCadLine || entity.kind == kCadEllipse) v[3] = m_reader.Number(g); break;
        case 40:
            if (entity.kind == kCadCircle || entity.kind == kCadArc)
                v[2] = m_reader.Number(g);
            else if (entity.kind == kCadEllipse)
                v[4] = m_reader.Number(g);
            break;
        case 41: if (entity.kind == kCadEllipse) v[5] = m_reader.Number(g); break;
        case 42: if (entity.kind == kCadEllipse) v[6] = m_reader.Number(g); break;
        case 50: if (entity.kind == kCadArc) v[3] = Radians(m_reader.Number(g)); break;
        case 51: if (entity.kind == kCadArc) v[4] = Radians(m_reader.Number(g)); break;
        default: break;
        }
    }
    // Paper-space entities are not kept, yet a POLYLINE's VERTEX and SEQEND entities must still be
    // consumed, and the vertices an LWPOLYLINE has already stored must be removed; their layer is
    // never registered.
    if (paperSpace) {
        if (entity.kind == kCadPolyline)
            ReadPolylineVertices(entity, false);
        if (entity.kind == kCadLwPolyline)
            DropLwPolyline();
        return;
    }
    entity.layer = Layer(layer);
    if (entity.kind == kCadPolyline) {
        entity.closed = (flags & kClosedPolyline) != 0;
        if (flags & (kPolygonMesh | kPolyfaceMesh))
            entity.kind = kCadOther;
        ReadPolylineVertices(entity, entity.kind == kCadPolyline);
    } else if (entity.kind == kCadLwPolyline) {
        entity.closed = (flags & kClosedPolyline) != 0;
        ReadLwPolyline(entity);
    }
    // Runs after the vertices are stored, because turning a polyline negates them in the store.
    if (IsMirroredPlane(entity.extrusion))
        TurnOutOfMirroredPlane(m_drawing, entity);
    m_drawing.entities.push_back(entity);
}

void DrawingParser::ReadPolylineVertices(DxfEntity& entity, bool keep)
{
    // Taken from the store's size before any vertex is added, so this polyline's vertices lie
    // contiguously from here.
    entity.firstVertex = static_cast<std::uint32_t>(m_drawing.bulges.size());
    while (m_have && IsMarker(m_group, "VERTEX")) {
        Advance();
        CollectEntity(m_vertexGroups);
        double x = 0.0, y = 0.0, bulge = 0.0;
        long flags = 0;
        for (const DxfGroup& g : m_vertexGroups) {
            switch (g.code) {
            case 10: x = m_reader.Number(g); break;
            case 20: y = m_reader.Number(g); break;
            case 42: bulge = m_reader.Number(g); break;
            case 70: flags = m_reader.Integer(g); break;
            default: break;
            }
        }
        // Spline frame vertices, and every vertex when keep is false, are read past and dropped;
        // the loop goes on until a non-VERTEX entity appears.
        if (!keep || (flags & kSplineFrameVertex))
            continue;
        m_drawing.vertexXY.push_back(x);
        m_drawing.vertexXY.push_back(y);
        m_drawing.bulges.push_back(bulge);
        ++entity.vertexCount;
    }
    // SEQEND is optional; when present, its own groups are read and discarded.
    if (m_have && IsMarker(m_group, "SEQEND")) {
        Advance();
        CollectEntity(m_vertexGroups);
    }
}

void DrawingParser::ReadLwPolyline(DxfEntity& entity)
{
    // The error stored by CollectLwPolyline is thrown only here, after AddEntity has converted the
    // entity's other groups.
    if (m_lwVertices.unreadable)
        std::rethrow_exception(m_lwVertices.unreadable);
    entity.firstVertex = static_cast<std::uint32_t>(m_lwVertices.first);
    entity.vertexCount = m_lwVertices.count;
}

void DrawingParser::DropLwPolyline()
{
    // vertexXY holds two doubles per vertex, bulges one.
    m_drawing.vertexXY.resize(2 * m_lwVertices.first);
    m_drawing.bulges.resize(m_lwVertices.first);
}

}  // namespace

std::int16_t DxfDrawing::OtherNameId(std::string_view name)
{
    constexpr std::size_t kLongestName = 32;
    // Entity names differ little: a drawing that names more is no drawing to list them from.
    constexpr std::size_t kMostNames = 256;
    // Only capitals, digits and underscore, up to 32 characters, are accepted: "DIMENSION" gets an
    // id, while "Dimension" gets -1.
    const bool entityName = !name.empty() && name.size() <= kLongestName &&
                            std::all_of(name.begin(), name.end(), [](char c) {
                                return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
                            });
    if (!entityName)
        return -1;
    const auto known = std::find(otherNames.begin(), otherNames.end(), name);
    if (known != otherNames.end())
        return static_cast<std::int16_t>(known - otherNames.begin());
    // Once 256 names are stored, new names get -1, while names already known still resolve to
    // their ids.
    if (otherNames.size() >= kMostNames)
        return -1;
    otherNames.emplace_back(name);
    return static_cast<std::int16_t>(otherNames.size() - 1);
}

std::int32_t DxfDrawing::LayerId(const std::string& name)
{
    // Layer names differ in more than letter case: an entity on "DIMS" lies on the layer the table names "Dims".
    std::string key = name;
    for (char& c : key)
        c = ToLower1252(c);
    // try_emplace proposes the next id. For a name already known it keeps the old id and the first
    // spelling, so "Dims" followed by "DIMS" gives the id and name of "Dims".
    auto [it, added] = layerIds.try_emplace(std::move(key), static_cast<std::int32_t>(layers.size()));
    if (added) {
        layers.push_back(name);
        // A new layer starts with colour 7 and flags 0 until a table entry sets them.
        layerColours.push_back(7);
        layerFlags.push_back(0);
    }
    return it->second;
}

DxfDrawing ReadDxfDrawing(std::string_view bytes)
{
    return DrawingParser(bytes).Run();
}

}  // namespace cadlite
