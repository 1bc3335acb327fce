#pragma once
// CADLite, the drawing library the drawing converter reads DXF drawings through: open a drawing, walk the
// entities of its model space, the vertices of its polylines and the names of its layers. What it delivers is
// described in docs/cadlite.md. Every function is safe to call with any handle; a failure leaves a text for
// CDBGetLastErrorMsg.

#include <cstdint>

#define CADLITE_EXPORT __attribute__((visibility("default")))

// Entity kind codes.
enum CadEntityKind : std::int16_t {
    kCadLine = 1, kCadPoint = 2, kCadCircle = 3, kCadShape = 4, kCadText = 5, kCadArc = 6, kCadTrace = 7,
    kCadSolid = 8, kCadInsert = 9, kCadAttdef = 10, kCadAttrib = 11, kCadPolyline = 12, kCadVertex = 13,
    kCad3dFace = 14, kCadViewport = 16, kCadEllipse = 17, kCadSpline = 18, kCadRay = 19, kCadXline = 20,
    kCadMtext = 21, kCadLeader = 22, kCadTolerance = 23, kCadMline = 24, kCadLwPolyline = 25, kCadHatch = 26,
    kCadImage = 27, kCad3dSolid = 28, kCadRegion = 29, kCadBody = 30, kCadOther = 31
};

// One model-space entity in world coordinates. Which fields hold values depends on the kind.
struct CadEntityRecord {
    std::int16_t kind = 0;
    std::int32_t entityId = -1;    // for CDBGetFirstVertex; also where CDBGetNextEntity goes on
    std::int32_t layerId = -1;     // for CDBGetLayerTable
    double extrusion[3] = {0.0, 0.0, 1.0};
    std::int16_t invisible = 0;
    double x = 0.0, y = 0.0;       // LINE start, POINT, CIRCLE, ARC and ELLIPSE centre
    double endX = 0.0, endY = 0.0; // LINE end; ELLIPSE major-axis end relative to the centre
    double radius = 0.0;           // CIRCLE, ARC
    double startAngle = 0.0;       // ARC, radians, counterclockwise from start to end
    double endAngle = 0.0;
    double ratio = 0.0;            // ELLIPSE: minor to major axis
    double startParam = 0.0;       // ELLIPSE, radians
    double endParam = 0.0;
    std::uint32_t vertexCount = 0; // LWPOLYLINE
    const double* vertices = nullptr; // LWPOLYLINE: x then y per vertex
    const double* bulges = nullptr;   // LWPOLYLINE: one per vertex
    std::int32_t bulgeCount = 0;
    std::int16_t closed = 0;       // POLYLINE, LWPOLYLINE: the closed flag of the drawing
    const char* otherName = nullptr;  // kind 31: the entity's name (DIMENSION, ...); null when it has none to show
};

struct CadVertexRecord {
    std::int32_t polylineId = -1;
    std::int32_t index = -1;       // where CDBGetNextVertex goes on
    double x = 0.0, y = 0.0;
    double bulge = 0.0;
};

struct CadLayerRecord {
    const char* name = nullptr;    // Windows-1252, valid while the drawing is open
    std::int32_t colour = 7;       // the layer table's colour (group 62): negative when the layer is off
    std::int32_t flags = 0;        // the layer table's flags (group 70): bit 0 set when the layer is frozen
};

extern "C" {
// A handle (0 or more) of the drawing at the path, read whole; negative on failure. flags: 0.
CADLITE_EXPORT std::int32_t CDBStartFileReading(const char* path, std::int32_t flags);
// The text of the calling thread's last failure, cut to the capacity and NUL-terminated.
CADLITE_EXPORT void CDBGetLastErrorMsg(char* buffer, std::int32_t capacity);
CADLITE_EXPORT std::int32_t CDBEndOperation(std::int32_t handle);
// The block "MODELSPACE" (any case); other blocks are not delivered.
CADLITE_EXPORT std::int32_t CDBBlockTableFindHandle(std::int32_t handle, const char* name, std::int32_t* block);
CADLITE_EXPORT std::int32_t CDBEntityCount(std::int32_t handle, std::int32_t block, std::int32_t* count);
CADLITE_EXPORT std::int32_t CDBFirstEntity(std::int32_t handle, std::int32_t block, std::int32_t* entity);
CADLITE_EXPORT std::int32_t CDBGetEntity(std::int32_t handle, std::int32_t entity, CadEntityRecord* record);
// Non-zero after the last entity.
CADLITE_EXPORT std::int32_t CDBGetNextEntity(std::int32_t handle, CadEntityRecord* record);
// What the two below return when the polyline has no (further) vertex.
inline constexpr std::int32_t kCadNoVertex = -1;
CADLITE_EXPORT std::int32_t CDBGetFirstVertex(std::int32_t handle, std::int32_t entityId, CadVertexRecord* vertex);
CADLITE_EXPORT std::int32_t CDBGetNextVertex(std::int32_t handle, CadVertexRecord* vertex);
CADLITE_EXPORT std::int32_t CDBGetLayerTable(std::int32_t handle, std::int32_t layerId, CadLayerRecord* layer);
// The drawing's units as its header's $INSUNITS gives them (0 unitless, 1 inches, 4 millimetres, ...); 0 when
// the header does not say.
CADLITE_EXPORT std::int32_t CDBGetDrawingUnits(std::int32_t handle, std::int32_t* units);
}
