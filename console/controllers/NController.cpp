/*
 * Gives each controller object its own id from a process-wide atomic counter that starts at 1, and
 * builds the controller's status cache over the controller itself.
 */
#include "NController.h"

#include "PStatusCache.h"

#include <atomic>

namespace ZEL {

namespace {
std::atomic<std::intptr_t> g_nextControllerId{1};
}

NController::NController(std::string name, platform::IMessagePoster& poster, platform::IClock& clock)
    : m_name(std::move(name)), m_id(g_nextControllerId++), m_config(this),
      m_statusCache(std::make_unique<PStatusCache>(*this, poster, clock))
{
}

NController::~NController() = default;

}  // namespace ZEL
