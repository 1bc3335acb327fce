/*
 * Forwards each ICadLibrary call to the drawing library's CDB function of the same name, passing
 * every argument through and returning its result unchanged. The handle from StartFileReading is
 * what every other call except GetLastErrorMsg takes first, so a drawing is reached only through a
 * handle this class handed out earlier.
 */
#include "CCadLiteLibrary.h"

CCadLiteLibrary& CCadLiteLibrary::Instance()
{
    // A function-local static is built on the first call, with thread-safe initialisation, and
    // lives until the program ends, so every caller shares this one object.
    static CCadLiteLibrary library;
    return library;
}

std::int32_t CCadLiteLibrary::StartFileReading(const char* path, std::int32_t flags)
{
    return CDBStartFileReading(path, flags);
}

void CCadLiteLibrary::GetLastErrorMsg(char* buffer, std::int32_t capacity)
{
    // The caller owns the buffer and states its size in capacity bytes.
    CDBGetLastErrorMsg(buffer, capacity);
}

std::int32_t CCadLiteLibrary::EndOperation(std::int32_t handle)
{
    return CDBEndOperation(handle);
}

std::int32_t CCadLiteLibrary::BlockTableFindHandle(std::int32_t handle, const char* name, std::int32_t* block)
{
    return CDBBlockTableFindHandle(handle, name, block);
}

std::int32_t CCadLiteLibrary::EntityCount(std::int32_t handle, std::int32_t block, std::int32_t* count)
{
    return CDBEntityCount(handle, block, count);
}

std::int32_t CCadLiteLibrary::FirstEntity(std::int32_t handle, std::int32_t block, std::int32_t* entity)
{
    return CDBFirstEntity(handle, block, entity);
}

std::int32_t CCadLiteLibrary::GetEntity(std::int32_t handle, std::int32_t entity, CadEntityRecord* record)
{
    return CDBGetEntity(handle, entity, record);
}

std::int32_t CCadLiteLibrary::GetNextEntity(std::int32_t handle, CadEntityRecord* record)
{
    // Unlike GetEntity it names no entity: only the handle and the record go through.
    return CDBGetNextEntity(handle, record);
}

std::int32_t CCadLiteLibrary::GetFirstVertex(std::int32_t handle, std::int32_t entityId, CadVertexRecord* vertex)
{
    return CDBGetFirstVertex(handle, entityId, vertex);
}

std::int32_t CCadLiteLibrary::GetNextVertex(std::int32_t handle, CadVertexRecord* vertex)
{
    return CDBGetNextVertex(handle, vertex);
}

std::int32_t CCadLiteLibrary::GetLayerTable(std::int32_t handle, std::int32_t layerId, CadLayerRecord* layer)
{
    return CDBGetLayerTable(handle, layerId, layer);
}

std::int32_t CCadLiteLibrary::GetDrawingUnits(std::int32_t handle, std::int32_t* units)
{
    return CDBGetDrawingUnits(handle, units);
}
