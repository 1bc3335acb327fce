// CADLite's C functions over the drawings it holds open. A drawing is read whole when it is opened, so a
// malformed one is refused before anything of it is delivered.

#include "CADLite.h"

#include "DxfDrawing.h"
#include "DxfGroupReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <sstream>
#include <string>

namespace {

using cadlite::DxfDrawing;
using cadlite::DxfEntity;

// Implements a C interface over parsed DXF drawings. CDBStartFileReading reads and parses a whole
// file, stores the result in a process-wide map under a new integer handle, and returns that
// handle; the other calls that take a handle look it up and read from the drawing without changing
// it. Entities are walked by id: the walk starts at CDBFirstEntity and steps with
// CDBGetNextEntity, whose cursor is the entityId of the record the caller passes back. A failure
// returns a nonzero code and leaves its message in a per-thread string, which CDBGetLastErrorMsg
// copies out. One mutex guards the map, and lookups hand out shared pointers, so a drawing stays
// alive while a call is still using it even after it leaves the map.
constexpr std::int32_t kModelSpaceBlock = 0;
constexpr std::int32_t kFailed = 1;

// Kept per thread, so one thread's failing call does not overwrite another thread's message. Most
// successful calls leave it unchanged; only OpenDrawing clears it.
thread_local std::string t_lastError;

std::mutex g_drawingsLock;
std::map<std::int32_t, std::shared_ptr<const DxfDrawing>> g_drawings;
// Handles count up from 0 and are never reused, so a closed handle stays invalid instead of naming
// a later drawing.
std::int32_t g_nextHandle = 0;

std::int32_t Fail(std::string text, std::int32_t result = kFailed)
{
    // Every trailing dot is removed, so "x.." is stored as "x".
    while (!text.empty() && text.back() == '.')
        text.pop_back();  // callers append their own sentence
    t_lastError = std::move(text);
    return result;
}

std::shared_ptr<const DxfDrawing> Drawing(std::int32_t handle)
{
    // The shared pointer is copied under the lock, so the caller keeps the drawing alive even if
    // CDBEndOperation removes it from the map meanwhile.
    std::lock_guard<std::mutex> lock(g_drawingsLock);
    auto it = g_drawings.find(handle);
    return it == g_drawings.end() ? nullptr : it->second;
}

bool ReadWholeFile(const char* path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // Read in one go at the file's length, so that a large drawing is not copied at every growth of a buffer.
    in.seekg(0, std::ios::end);
    // tellg gives -1 when the stream cannot report its length; the length > 0 test then skips the
    // sized read, and every byte comes from the rdbuf copy below.
    const std::streamoff length = in.tellg();
    in.seekg(0, std::ios::beg);
    bytes.clear();
    if (length > 0 && in) {
        bytes.resize(static_cast<std::size_t>(length));
        in.read(bytes.data(), length);
        // Shrinks the buffer to what was actually read, in case the file got shorter after its
        // length was taken.
        bytes.resize(static_cast<std::size_t>(in.gcount()));
    }
    // What the length did not cover: a file without one, or one that grew meanwhile.
    if (!in.eof()) {
        // A read of exactly the length does not set eofbit, so this branch also runs after a
        // complete read and then appends nothing; clear() lets rdbuf be read after a short read
        // has set failbit.
        in.clear();
        std::ostringstream rest;
        rest << in.rdbuf();
        bytes += std::move(rest).str();
    }
    // Only a hard I/O error counts as failure; the eof and fail bits left by the reads above are
    // expected.
    return !in.bad();
}

bool IsDwg(const std::string& bytes)
{
    // compare against a shorter or empty string returns nonzero, so a file under four bytes is not
    // taken as DWG and goes on to the DXF parser.
    return bytes.compare(0, 4, "AC10") == 0;
}

std::int32_t ToInt32(std::size_t value)
{
    // Clamps instead of wrapping: 3,000,000,000 would be reported as 2,147,483,647.
    return static_cast<std::int32_t>(std::min<std::size_t>(value, std::numeric_limits<std::int32_t>::max()));
}

void FillRecord(const DxfDrawing& drawing, std::int32_t index, CadEntityRecord& record)
{
    const DxfEntity& entity = drawing.entities[static_cast<std::size_t>(index)];
    // The record is reset first, because CDBGetNextEntity reuses the same record and fields of a
    // previous entity's kind must not linger.
    record = CadEntityRecord{};
    record.kind = entity.kind;
    record.entityId = index;
    record.layerId = entity.layer;
    std::copy(std::begin(entity.extrusion), std::end(entity.extrusion), record.extrusion);
    record.invisible = entity.invisible;
    record.closed = entity.closed;
    const double* v = entity.values;
    record.x = v[0];
    record.y = v[1];
    switch (entity.kind) {
    case kCadLine:
        record.endX = v[2];
        record.endY = v[3];
        break;
    case kCadCircle:
        record.radius = v[2];
        break;
    case kCadArc:
        record.radius = v[2];
        record.startAngle = v[3];
        record.endAngle = v[4];
        break;
    case kCadEllipse:
        record.endX = v[2];
        record.endY = v[3];
        record.ratio = v[4];
        record.startParam = v[5];
        record.endParam = v[6];
        break;
    case kCadLwPolyline:
        record.vertexCount = entity.vertexCount;
        record.bulgeCount = ToInt32(entity.vertexCount);
        if (entity.vertexCount > 0) {
            // vertices, bulges and otherName point into the drawing's own storage, so they are
            // valid only while the drawing exists; for a polyline without vertices they stay null.
            record.vertices = &drawing.vertexXY[2 * std::size_t{entity.firstVertex}];
            record.bulges = &drawing.bulges[entity.firstVertex];
        }
        break;
    case kCadOther:
        if (entity.otherName >= 0)
            record.otherName = drawing.otherNames[static_cast<std::size_t>(entity.otherName)].c_str();
        break;
    default:
        break;
    }
}

std::int32_t FillVertex(const DxfDrawing& drawing, std::int32_t polyline, std::int32_t index,
                        CadVertexRecord& vertex)
{
    // An entity id out of range sets a message. A wrong kind, or an index past the last vertex,
    // returns kCadNoVertex without one, and that is how a vertex walk ends; only POLYLINE is
    // served here, while LWPOLYLINE vertices come out through FillRecord's pointers.
    if (polyline < 0 || static_cast<std::size_t>(polyline) >= drawing.entities.size())
        return Fail("No entity with the id " + std::to_string(polyline), kCadNoVertex);
    const DxfEntity& entity = drawing.entities[static_cast<std::size_t>(polyline)];
    if (entity.kind != kCadPolyline || index < 0 || static_cast<std::uint32_t>(index) >= entity.vertexCount)
        return kCadNoVertex;
    // firstVertex is widened before the add, so the index sum cannot wrap at 32 bits; vertexXY
    // holds two doubles per vertex, hence 2 * at.
    const std::size_t at = std::size_t{entity.firstVertex} + static_cast<std::size_t>(index);
    vertex.polylineId = polyline;
    vertex.index = index;
    vertex.x = drawing.vertexXY[2 * at];
    vertex.y = drawing.vertexXY[2 * at + 1];
    vertex.bulge = drawing.bulges[at];
    return 0;
}

bool IsModelSpaceName(const char* name)
{
    // Only ASCII capitals are lowered, so "ModelSpace" and "*MODEL_SPACE" both match.
    std::string lower(name);
    for (char& c : lower)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower == "modelspace" || lower == "*model_space";
}

std::int32_t OpenDrawing(const char* path)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return Fail(std::string("Could not open the drawing ") + path + ": " + std::strerror(errno), -1);
    if (IsDwg(bytes))
        return Fail(std::string("The drawing ") + path +
                        " is a DWG drawing. DWG drawings cannot be read; save the drawing as DXF and convert that",
                    -1);
    // Parsing happens before the lock is taken, so a long read does not block other threads' calls
    // on drawings already open.
    auto drawing = std::make_shared<DxfDrawing>(cadlite::ReadDxfDrawing(bytes));
    std::lock_guard<std::mutex> lock(g_drawingsLock);
    // Once the counter reaches the largest int32, no further handle is handed out.
    if (g_nextHandle == std::numeric_limits<std::int32_t>::max())
        return Fail("Too many drawings have been opened", -1);
    std::int32_t handle = g_nextHandle++;
    g_drawings.emplace(handle, std::move(drawing));
    t_lastError.clear();
    return handle;
}

}  // namespace

extern "C" {

// flags is not used. The call returns a handle of 0 or more, or -1 with the reason left in the
// last error.
std::int32_t CDBStartFileReading(const char* path, std::int32_t /*flags*/)
{
    if (!path)
        return Fail("No drawing path was given", -1);
    try {
        return OpenDrawing(path);
    } catch (const cadlite::DxfError& error) {
        // A DxfError message ends with a dot, which Fail then strips from the combined text.
        return Fail(std::string("The drawing ") + path + " cannot be read. " + error.what(), -1);
    } catch (const std::bad_alloc&) {
        return Fail("Not enough memory to read the drawing", -1);
    } catch (...) {
        return Fail("The drawing could not be read", -1);
    }
}

void CDBGetLastErrorMsg(char* buffer, std::int32_t capacity)
{
    if (!buffer || capacity <= 0)
        return;
    // Copies at most capacity - 1 bytes and always terminates the string; a capacity of 1 gives an
    // empty string.
    std::size_t length = std::min<std::size_t>(t_lastError.size(), static_cast<std::size_t>(capacity) - 1);
    std::memcpy(buffer, t_lastError.data(), length);
    buffer[length] = '\0';
}

std::int32_t CDBEndOperation(std::int32_t handle)
{
    std::lock_guard<std::mutex> lock(g_drawingsLock);
    // The drawing itself is freed once the last shared pointer handed out by Drawing() is gone.
    return g_drawings.erase(handle) == 1 ? 0 : Fail("No open drawing with this handle");
}

std::int32_t CDBBlockTableFindHandle(std::int32_t handle, const char* name, std::int32_t* block)
{
    if (!Drawing(handle))
        return Fail("No open drawing with this handle");
    // Model space is the only block; any other name, or a null argument, fails.
    if (!name || !block || !IsModelSpaceName(name))
        return Fail(std::string("The drawing has no block named ") + (name ? name : "(none)"));
    *block = kModelSpaceBlock;
    return 0;
}

std::int32_t CDBEntityCount(std::int32_t handle, std::int32_t block, std::int32_t* count)
{
    auto drawing = Drawing(handle);
    if (!drawing || !count || block != kModelSpaceBlock)
        return Fail("No such drawing or block");
    *count = ToInt32(drawing->entities.size());
    // An empty model space still returns success with a count of 0, but leaves a message for a
    // caller that asks why.
    if (*count == 0)
        Fail("The model space holds no entities");  // the caller refuses the drawing and asks why
    return 0;
}

std::int32_t CDBFirstEntity(std::int32_t handle, std::int32_t block, std::int32_t* entity)
{
    auto drawing = Drawing(handle);
    if (!drawing || !entity || block != kModelSpaceBlock)
        return Fail("No such drawing or block");
    if (drawing->entities.empty())
        return Fail("The model space holds no entities");
    *entity = 0;
    return 0;
}

std::int32_t CDBGetEntity(std::int32_t handle, std::int32_t entity, CadEntityRecord* record)
{
    auto drawing = Drawing(handle);
    if (!drawing || !record)
        return Fail("No such drawing or record");
    if (entity < 0 || static_cast<std::size_t>(entity) >= drawing->entities.size())
        return Fail("No entity with the id " + std::to_string(entity));
    FillRecord(*drawing, entity, *record);
    return 0;
}

std::int32_t CDBGetNextEntity(std::int32_t handle, CadEntityRecord* record)
{
    auto drawing = Drawing(handle);
    if (!drawing || !record)
        return Fail("No such drawing or record");
    // The cursor is the entityId of the record passed in, so the caller must pass back the record
    // filled by the previous call. Example: with 3 entities, entityId 2 gives 3 >= 3, and the call
    // fails with "No further entity".
    if (record->entityId < 0 || static_cast<std::size_t>(record->entityId) + 1 >= drawing->entities.size())
        return Fail("No further entity");
    FillRecord(*drawing, record->entityId + 1, *record);
    return 0;
}

std::int32_t CDBGetFirstVertex(std::int32_t handle, std::int32_t entityId, CadVertexRecord* vertex)
{
    auto drawing = Drawing(handle);
    if (!drawing || !vertex)
        return Fail("No such drawing or record", kCadNoVertex);
    return FillVertex(*drawing, entityId, 0, *vertex);
}

std::int32_t CDBGetNextVertex(std::int32_t handle, CadVertexRecord* vertex)
{
    auto drawing = Drawing(handle);
    if (!drawing || !vertex)
        return Fail("No such drawing or record", kCadNoVertex);
    // Stops at the largest index, so index + 1 cannot overflow.
    if (vertex->index == std::numeric_limits<std::int32_t>::max())
        return kCadNoVertex;
    return FillVertex(*drawing, vertex->polylineId, vertex->index + 1, *vertex);
}

std::int32_t CDBGetLayerTable(std::int32_t handle, std::int32_t layerId, CadLayerRecord* layer)
{
    auto drawing = Drawing(handle);
    if (!drawing || !layer)
        return Fail("No such drawing or record");
    if (layerId < 0 || static_cast<std::size_t>(layerId) >= drawing->layers.size())
        return Fail("No layer with the id " + std::to_string(layerId));
    // LayerId grows layers, layerColours and layerFlags together, so one bounds check covers all
    // three; name points into the drawing.
    layer->name = drawing->layers[static_cast<std::size_t>(layerId)].c_str();
    layer->colour = drawing->layerColours[static_cast<std::size_t>(layerId)];
    layer->flags = drawing->layerFlags[static_cast<std::size_t>(layerId)];
    return 0;
}

std::int32_t CDBGetDrawingUnits(std::int32_t handle, std::int32_t* units)
{
    auto drawing = Drawing(handle);
    if (!drawing || !units)
        return Fail("No such drawing or record");
    *units = drawing->insUnits;
    return 0;
}

}  // extern "C"
