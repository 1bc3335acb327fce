/*
 * Adapts a wxTopLevelWindow to the Windows-style placement record. The size and move handlers keep
 * m_normal current while the window is neither maximised nor minimised. GetPlacement reports that
 * rectangle as left/top/right/bottom with the show state. SetPlacement sizes the window and then
 * shows it through ShowWindow, which maps SW_ commands onto wx calls.
 */
#include "WxPlacedWindow.h"

#include "WxOpeningSize.h"

#include <wx/display.h>
#include <wx/toplevel.h>

namespace ZEL {

WxPlacedWindow::WxPlacedWindow(wxTopLevelWindow& window) : m_window(window)
{
    m_window.Bind(wxEVT_SIZE, &WxPlacedWindow::OnSize, this);
    m_window.Bind(wxEVT_MOVE, &WxPlacedWindow::OnMove, this);
}

void WxPlacedWindow::OnSize(wxSizeEvent& event)
{
    NoteNormalRect();
    // Skipped so the window's own handlers still see the event.
    event.Skip();
}

void WxPlacedWindow::OnMove(wxMoveEvent& event)
{
    NoteNormalRect();
    event.Skip();
}

void WxPlacedWindow::NoteNormalRect()
{
    if (!m_window.IsMaximized() && !m_window.IsIconized())
        m_normal = m_window.GetRect();
}

PWindowPlacement WxPlacedWindow::GetPlacement() const
{
    PWindowPlacement placement;
    if (m_window.IsIconized())
        placement.showCommand = SW_SHOWMINIMIZED;
    else if (m_window.IsMaximized())
        placement.showCommand = SW_SHOWMAXIMIZED;
    const wxRect normal = m_window.IsMaximized() || m_window.IsIconized() ? m_normal : m_window.GetRect();
    // Right and bottom are exclusive: left 100 and width 800 give right 900.
    placement.normal = PWindowPlacement::Rect{normal.GetLeft(), normal.GetTop(), normal.GetLeft() + normal.GetWidth(),
                                              normal.GetTop() + normal.GetHeight()};
    return placement;
}

void WxPlacedWindow::SetPlacement(const PWindowPlacement& placement)
{
    const PWindowPlacement::Rect& r = placement.normal;
    m_window.SetSize(r.left, r.top, r.right - r.left, r.bottom - r.top);
    // The rectangle is read back rather than taken from r, since the window may adjust it; this
    // also seeds m_normal before any size or move event arrives.
    m_normal = m_window.GetRect();
    ShowWindow(placement.showCommand);
}

void WxPlacedWindow::ShowWindow(int showCommand)
{
    // Only hiding skips GiveOpeningSize; every command that shows the window gets it first.
    if (showCommand != SW_HIDE)
        platform::GiveOpeningSize(m_window);
    switch (showCommand) {
    case SW_HIDE:
        m_window.Hide();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        m_window.Show();
        m_window.Iconize();
        break;
    case SW_SHOWMAXIMIZED:
        m_window.Show();
        m_window.Maximize();
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        m_window.Show();
        // Restore is called only to leave a maximised or minimised state; for a normal window Show
        // is enough.
        if (m_window.IsMaximized() || m_window.IsIconized())
            m_window.Restore();
        break;
    default:
        m_window.Show();
        break;
    }
}

void WxPlacedWindow::UpdateWindow()
{
    m_window.Update();
}

int WxPlacedWindow::ScreenWidth() const
{
    // Display 0 is measured, whichever display holds the window.
    return wxDisplay(0u).GetGeometry().GetWidth();
}

int WxPlacedWindow::ScreenHeight() const
{
    return wxDisplay(0u).GetGeometry().GetHeight();
}

PWindowPlacement::Rect WxPlacedWindow::WorkArea() const
{
    const wxRect area = wxDisplay(0u).GetClientArea();
    // wxRect's right and bottom are inclusive, so 1 is added: a client area 1280 wide at left 0
    // has GetRight 1279 and gives right 1280, the same exclusive form GetPlacement uses.
    return {area.GetLeft(), area.GetTop(), area.GetRight() + 1, area.GetBottom() + 1};
}

}  // namespace ZEL
