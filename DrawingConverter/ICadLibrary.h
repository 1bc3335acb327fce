#pragma once
// The drawing library as the reader calls it. CCadLiteLibrary passes every call to CADLite; tests put their
// own in its place to make any call fail.

#include "CADLite.h"

#include <cstdint>

class ICadLibrary {
public:
    virtual ~ICadLibrary() = default;
    virtual std::int32_t StartFileReading(const char* path, std::int32_t flags) = 0;
    virtual void GetLastErrorMsg(char* buffer, std::int32_t capacity) = 0;
    virtual std::int32_t EndOperation(std::int32_t handle) = 0;
    virtual std::int32_t BlockTableFindHandle(std::int32_t handle, const char* name, std::int32_t* block) = 0;
    virtual std::int32_t EntityCount(std::int32_t handle, std::int32_t block, std::int32_t* count) = 0;
    virtual std::int32_t FirstEntity(std::int32_t handle, std::int32_t block, std::int32_t* entity) = 0;
    virtual std::int32_t GetEntity(std::int32_t handle, std::int32_t entity, CadEntityRecord* record) = 0;
    virtual std::int32_t GetNextEntity(std::int32_t handle, CadEntityRecord* record) = 0;
    virtual std::int32_t GetFirstVertex(std::int32_t handle, std::int32_t entityId, CadVertexRecord* vertex) = 0;
    virtual std::int32_t GetNextVertex(std::int32_t handle, CadVertexRecord* vertex) = 0;
    virtual std::int32_t GetLayerTable(std::int32_t handle, std::int32_t layerId, CadLayerRecord* layer) = 0;
    virtual std::int32_t GetDrawingUnits(std::int32_t handle, std::int32_t* units) = 0;
};
