/*
 * Holds one scroll bar's range, page and position, clamps the position to minimum..last page
 * start, and pushes every change to the window's bar.
 */
#include "NScrollBarInfo.h"

#include <wx/window.h>

#include <algorithm>

namespace ZEL {

void NScrollBarInfo::Init(wxWindow* window, Bar bar, int minimum, int maximum, int page)
{
    m_window = window;
    m_bar = bar;
    m_min = minimum;
    m_max = std::max(minimum, maximum);
    m_page = std::max(0, page);
    m_pos = m_min;
    Apply();
}

void NScrollBarInfo::SetPage(int page)
{
    m_page = std::max(0, page);
    m_pos = std::clamp(m_pos, m_min, GetLastPos());
    Apply();
}

// Minimum 0, maximum 99 and page 10 give 90; a page of 0 counts as 1 and gives 99.
int NScrollBarInfo::GetLastPos() const
{
    // As the system's scroll bars count: the range holds maximum - minimum + 1 units.
    return std::max(m_min, m_max - std::max(m_page, 1) + 1);
}

void NScrollBarInfo::SetPos(int position)
{
    m_pos = std::clamp(position, m_min, GetLastPos());
    Apply();
}

void NScrollBarInfo::ScrollBy(int delta)
{
    if (delta != 0)
        SetPos(m_pos + delta);
}

void NScrollBarInfo::Apply()
{
    // The window's bar counts from zero, so position and range are shifted by the minimum.
    if (m_window)
        m_window->SetScrollbar(m_bar == kVertical ? wxVERTICAL : wxHORIZONTAL, m_pos - m_min, m_page,
                               m_max - m_min + 1, true);
}

}  // namespace ZEL
