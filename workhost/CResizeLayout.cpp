/*
 * Moves or stretches dialog controls by the change in client size since the last OnSize. The first
 * call only records the size. Each later call applies every entry's anchor flags, in the order the
 * entries were added, moves the controls linked to that entry by the same sideways shift, and sets
 * the Sized flag until ClearSized is called.
 */
#include "CResizeLayout.h"

void CResizeLayout::AddControl(int id, std::uint16_t flags)
{
    if (flags != 0)
        m_entries.push_back({id, flags});
}

void CResizeLayout::LinkControl(int id, int masterId)
{
    m_links.push_back({id, masterId});
}

std::map<int, LayoutRect> CResizeLayout::OnSize(int clientWidth, int clientHeight, std::map<int, LayoutRect> rects)
{
    if (!m_haveSize) {
        m_haveSize = true;
        m_clientWidth = clientWidth;
        m_clientHeight = clientHeight;
        return rects;
    }
    m_sized = true;
    // dx and dy are measured from the size recorded at the previous call, which is replaced at the
    // end.
    const int dx = clientWidth - m_clientWidth;
    const int dy = clientHeight - m_clientHeight;
    for (const Entry& entry : m_entries) {
        auto found = rects.find(entry.id);
        if (found == rects.end())
            continue;
        LayoutRect& rect = found->second;
        const int shift = HorizontalChange(entry, rect, dx);
        if (entry.flags & (kMoveRight | kKeepCentre))
            MoveLinked(entry.id, shift, rects);
        // Growing the height wins over moving down when both flags are set.
        if (entry.flags & kGrowHeight) {
            rect.bottom += dy;
        } else if (entry.flags & kMoveDown) {
            rect.top += dy;
            rect.bottom += dy;
        }
    }
    m_clientWidth = clientWidth;
    m_clientHeight = clientHeight;
    return rects;
}

// Applies the horizontal anchor; returns how far the control moved sideways (0 when it grew).
int CResizeLayout::HorizontalChange(const Entry& entry, LayoutRect& rect, int dx) const
{
    int shift = 0;
    // Growing the width wins over the other horizontal flags and reports no shift, so the
    // control's linked controls stay where they are.
    if (entry.flags & kGrowWidth) {
        rect.right += dx;
        return 0;
    }
    // Example for kKeepCentre: left 100, right 200, width 600, dx 60 gives centre 150 (integer
    // halving), and 150 / 600 * 60 = 15, so the control moves 15. A recorded width of 0 leaves it
    // in place.
    if (entry.flags & kMoveRight)
        shift = dx;
    else if ((entry.flags & kKeepCentre) && m_clientWidth > 0)
        shift = static_cast<int>(static_cast<double>((rect.left + rect.right) / 2) / m_clientWidth * dx);
    rect.left += shift;
    rect.right += shift;
    return shift;
}

void CResizeLayout::MoveLinked(int masterId, int shift, std::map<int, LayoutRect>& rects) const
{
    for (const Link& link : m_links) {
        if (link.masterId != masterId)
            continue;
        auto found = rects.find(link.id);
        if (found == rects.end())
            continue;
        found->second.left += shift;
        found->second.right += shift;
    }
}
