#include "SimFaultSettings.h"

namespace sim {

bool SimFaultSettings::Take(int& count)
{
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

}  // namespace sim
