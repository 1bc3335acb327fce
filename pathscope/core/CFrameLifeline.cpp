/*
 * Holds the recursive lock while work runs, which is how Cut waits for it.
 */
#include "CFrameLifeline.h"

bool CFrameLifeline::RunUnlessCut(const std::function<void()>& work)
{
    std::lock_guard lock(m_mutex);
    if (m_cut)
        return false;
    work();
    return true;
}

void CFrameLifeline::Cut()
{
    std::lock_guard lock(m_mutex);
    m_cut = true;
}
