/*
 * Puts the drawing library's C functions behind ICadLibrary, so that CAutoCADFile reads drawings
 * only through that interface. The shared instance from Instance serves normal conversions, and
 * CDrawingConversion's second constructor lets another ICadLibrary take its place.
 */
#pragma once
// The drawing library itself: every call goes to CADLite.

#include "ICadLibrary.h"

class CCadLiteLibrary : public ICadLibrary {
public:
    // The one instance the converter uses.
    static CCadLiteLibrary& Instance();

    // Each override returns the library's own status as it is, with no translation.
    std::int32_t StartFileReading(const char* path, std::int32_t flags) override;
    void GetLastErrorMsg(char* buffer, std::int32_t capacity) override;
    std::int32_t EndOperation(std::int32_t handle) override;
    std::int32_t BlockTableFindHandle(std::int32_t handle, const char* name, std::int32_t* block) override;
    std::int32_t EntityCount(std::int32_t handle, std::int32_t block, std::int32_t* count) override;
    std::int32_t FirstEntity(std::int32_t handle, std::int32_t block, std::int32_t* entity) override;
    std::int32_t GetEntity(std::int32_t handle, std::int32_t entity, CadEntityRecord* record) override;
    std::int32_t GetNextEntity(std::int32_t handle, CadEntityRecord* record) override;
    std::int32_t GetFirstVertex(std::int32_t handle, std::int32_t entityId, CadVertexRecord* vertex) override;
    std::int32_t GetNextVertex(std::int32_t handle, CadVertexRecord* vertex) override;
    std::int32_t GetLayerTable(std::int32_t handle, std::int32_t layerId, CadLayerRecord* layer) override;
    std::int32_t GetDrawingUnits(std::int32_t handle, std::int32_t* units) override;
};
