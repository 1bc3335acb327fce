/*
 * Each Take reports whether a fault was pending, and clears or counts it down.
 */
#include "SimFaultSettings.h"

namespace sim {

bool SimFaultSettings::Take(int& count)
{
    // A count at or below zero is left as it is.
    if (count <= 0)
        return false;
    --count;
    return true;
}

bool SimFaultSettings::TakeSynchronizationRequest()
{
    const bool wanted = m_syncRequest;
    m_syncRequest = false;
    return wanted;
}

std::chrono::milliseconds SimFaultSettings::TakeAnswerDelay()
{
    const auto delay = m_answerDelay;
    m_answerDelay = std::chrono::milliseconds{0};
    return delay;
}

}  // namespace sim
