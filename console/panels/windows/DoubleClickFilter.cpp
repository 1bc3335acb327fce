/*
 * Links each button-down to the last button-up, so a second click and the double-click event after
 * it count once.
 */
#include "DoubleClickFilter.h"

namespace ZEL {

DoubleClickFilter::DoubleClickFilter(long doubleClickMs) : m_doubleClickMs(doubleClickMs > 0 ? doubleClickMs : 500)
{
}

bool DoubleClickFilter::IsSecondClick(long timestamp)
{
    // With 500 ms, an up at 1000 then a down at 1400 is a second click; a down at 1600 is not.
    const bool second = m_upSeen && timestamp != 0 && timestamp >= m_lastUp && timestamp - m_lastUp <= m_doubleClickMs;
    m_upSeen = false;
    m_secondClickTaken = second;
    return second;
}

bool DoubleClickFilter::TakeDoubleClick()
{
    const bool take = !m_secondClickTaken;
    m_secondClickTaken = false;
    m_upSeen = false;
    return take;
}

void DoubleClickFilter::OnButtonUp(long timestamp)
{
    m_lastUp = timestamp;
    m_upSeen = timestamp != 0;
}

}  // namespace ZEL
