#pragma once
// A controller as the status cache and the panel controls see it: a name, a status cache,
// configuration tables and three operations on status items. NRealKelvane is the one kind that
// talks to a controller on the link.

#include "IClock.h"
#include "IMessagePoster.h"
#include "PControllerConfig.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace ZEL {

class PStatusCache;

class NController {
public:
    NController(std::string name, platform::IMessagePoster& poster, platform::IClock& clock);
    virtual ~NController();
    NController(const NController&) = delete;
    NController& operator=(const NController&) = delete;

    virtual void RequestItem(int itemType, int index, bool notify) = 0;
    // Copies the value of a reply that arrived since the last read into a buffer of the request's own
    // value type (size is checked against it); false when no new reply is there.
    virtual bool ReadItem(int itemType, int index, bool& valid, void* value, std::size_t size) = 0;
    virtual void ReleaseItem(int itemType, int index) = 0;
    virtual bool CanClose() { return true; }
    virtual void OnClose() {}
    // The name of a job this console sent, as the user wrote it (UTF-8), when the controller names its job by this
    // text (the name's Windows-1252 form); empty otherwise.
    virtual std::string ShownJobName(const std::string& controllerText) const
    {
        (void)controllerText;
        return {};
    }

    const std::string& GetName() const { return m_name; }
    // A number of its own for this controller object, never reused in the process: posted notices
    // carry it instead of a pointer, so a notice that outlives its controller finds nothing.
    std::intptr_t GetId() const { return m_id; }
    PStatusCache& GetStatusCache() { return *m_statusCache; }
    PControllerConfig& GetConfig() { return m_config; }
    const PControllerConfig& GetConfig() const { return m_config; }

private:
    std::string m_name;
    std::intptr_t m_id;
    PControllerConfig m_config;
    std::unique_ptr<PStatusCache> m_statusCache;
};

}  // namespace ZEL
