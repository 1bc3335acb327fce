#pragma once
// A drawing as CADLite holds it once read: the model-space entities in file order, the vertices of their
// polylines and the layer names. Compact, since a drawing may hold millions of entities.

#include "HugePageBlocks.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace cadlite {

struct DxfEntity {
    std::int16_t kind = 0;
    std::int16_t invisible = 0;
    std::int16_t closed = 0;
    // Kind 31: its name in the drawing's table of other names, -1 when it has none to show.
    std::int16_t otherName = -1;
    std::int32_t layer = 0;
    double extrusion[3] = {0.0, 0.0, 1.0};
    // LINE: x, y, end x, end y; POINT: x, y; CIRCLE: x, y, radius; ARC: x, y, radius, start, end angle;
    // ELLIPSE: x, y, major x, major y, ratio, start, end parameter.
    double values[7] = {};
    std::uint32_t firstVertex = 0;  // POLYLINE and LWPOLYLINE: their vertices in the drawing's vertex store
    std::uint32_t vertexCount = 0;
};

struct DxfDrawing {
    // Grown in blocks: a vector would copy every entity read so far each time it grew.
    HugePageBlocks<DxfEntity> entities;
    std::vector<double> vertexXY;  // x, y of each vertex
    std::vector<double> bulges;    // one per vertex
    std::vector<std::string> layers;
    // The colour (group 62) and flags (group 70) of each layer as its table entry gives them.
    std::vector<std::int32_t> layerColours;
    std::vector<std::int32_t> layerFlags;
    std::unordered_map<std::string, std::int32_t> layerIds;  // by the name in lower case
    // The names of the entities of kind 31, each once (DIMENSION, WIPEOUT, ...).
    std::vector<std::string> otherNames;
    // The header's $INSUNITS: 0 unitless (also when the header does not say), 1 inches, 4 millimetres, ...
    std::int32_t insUnits = 0;

    // The id of a layer, added when the drawing has not named it yet, in any letter case; the layer keeps the
    // name it was first given.
    std::int32_t LayerId(const std::string& name);
    // The id of an entity name of kind 31, added when new; -1 for a name that is no entity name (other
    // characters than capitals, digits and "_", or long) or when the table is full.
    std::int16_t OtherNameId(std::string_view name);
};

// Reads a DXF drawing, ASCII or binary; a DxfError for a drawing that is malformed or ends early.
DxfDrawing ReadDxfDrawing(std::string_view bytes);

}  // namespace cadlite
