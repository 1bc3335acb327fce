/*
 * Wraps a CCadLiteLibrary so that every call of one named method fails in a chosen way, while
 * every other call is passed through to the real library. Each overridden call asks Hit first. On
 * a match, Hit records the injection and then either throws or lets the wrapper return that call's
 * failure code without calling the real library. After any hit, GetLastErrorMsg reports the
 * injected text instead of the real library's message.
 */
#pragma once
// The drawing library with one call made to fail: it returns its failure, or throws out of memory or
// something else. Every other call goes to CADLite.

#include "CCadLiteLibrary.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

class InjectingCadLibrary : public ICadLibrary {
public:
    // Returns gives back the call's failure code, OutOfMemory throws std::bad_alloc and Throws
    // throws std::logic_error, so each way the caller handles a failure can be tested.
    enum class Failure { Returns, OutOfMemory, Throws };

    // call must equal one of the names the overrides pass to Hit; a name matching none injects
    // nothing and every call is forwarded.
    InjectingCadLibrary(std::string call, Failure failure) : m_call(std::move(call)), m_failure(failure) {}

    std::int32_t StartFileReading(const char* path, std::int32_t flags) override
    {
        // A refused start gives -1, as the vertex calls do; the other injected calls give 1.
        return Hit("StartFileReading") ? -1 : m_real.StartFileReading(path, flags);
    }
    void GetLastErrorMsg(char* buffer, std::int32_t capacity) override
    {
        // m_injected stays set for the object's life, so every later message is the injected one,
        // even after a real failure.
        if (m_injected) {
            std::strncpy(buffer, "Injected failure", static_cast<std::size_t>(capacity));
            return;
        }
        m_real.GetLastErrorMsg(buffer, capacity);
    }
    // Never injected, so a file that was opened can always be ended.
    std::int32_t EndOperation(std::int32_t handle) override { return m_real.EndOperation(handle); }
    std::int32_t BlockTableFindHandle(std::int32_t handle, const char* name, std::int32_t* block) override
    {
        return Hit("BlockTableFindHandle") ? 1 : m_real.BlockTableFindHandle(handle, name, block);
    }
    std::int32_t EntityCount(std::int32_t handle, std::int32_t block, std::int32_t* count) override
    {
        return Hit("EntityCount") ? 1 : m_real.EntityCount(handle, block, count);
    }
    std::int32_t FirstEntity(std::int32_t handle, std::int32_t block, std::int32_t* entity) override
    {
        return Hit("FirstEntity") ? 1 : m_real.FirstEntity(handle, block, entity);
    }
    std::int32_t GetEntity(std::int32_t handle, std::int32_t entity, CadEntityRecord* record) override
    {
        return Hit("GetEntity") ? 1 : m_real.GetEntity(handle, entity, record);
    }
    std::int32_t GetNextEntity(std::int32_t handle, CadEntityRecord* record) override
    {
        return Hit("GetNextEntity") ? 1 : m_real.GetNextEntity(handle, record);
    }
    std::int32_t GetFirstVertex(std::int32_t handle, std::int32_t entityId, CadVertexRecord* vertex) override
    {
        return Hit("GetFirstVertex") ? -1 : m_real.GetFirstVertex(handle, entityId, vertex);
    }
    std::int32_t GetNextVertex(std::int32_t handle, CadVertexRecord* vertex) override
    {
        return Hit("GetNextVertex") ? -1 : m_real.GetNextVertex(handle, vertex);
    }
    std::int32_t GetLayerTable(std::int32_t handle, std::int32_t layerId, CadLayerRecord* layer) override
    {
        return Hit("GetLayerTable") ? 1 : m_real.GetLayerTable(handle, layerId, layer);
    }
    std::int32_t GetDrawingUnits(std::int32_t handle, std::int32_t* units) override
    {
        return Hit("GetDrawingUnits") ? 1 : m_real.GetDrawingUnits(handle, units);
    }

private:
    // Every call with the matching name hits, not only the first: an injected GetNextEntity fails
    // each time it is called.
    bool Hit(const char* call)
    {
        if (m_call != call)
            return false;
        // Set before either throw, so GetLastErrorMsg reports the injection also when the caller
        // catches the exception.
        m_injected = true;
        if (m_failure == Failure::OutOfMemory)
            throw std::bad_alloc();
        if (m_failure == Failure::Throws)
            throw std::logic_error("injected");
        return true;
    }

    // Held by value and default-constructed; every call that is not injected goes to it.
    CCadLiteLibrary m_real;
    std::string m_call;
    Failure m_failure;
    bool m_injected = false;
};
