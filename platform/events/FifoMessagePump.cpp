/*
 * Waits up to the limit for one message, then hands the dispatcher every message already queued,
 * including any it posts while delivering.
 */
#include "FifoMessagePump.h"

namespace platform {

void FifoMessagePump::PumpFor(std::chrono::milliseconds limit) {
    auto message = m_poster.WaitForMessage(limit);
    while (message) {
        m_dispatcher(*message);
        message = m_poster.WaitForMessage(std::chrono::milliseconds(0));
    }
}

}  // namespace platform
