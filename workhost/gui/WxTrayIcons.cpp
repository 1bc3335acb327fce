/*
 * Gives the tray its tip text and icon handles for the two known ids, and draws their icons when
 * asked.
 */
#include "WxTrayIcons.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

namespace {
constexpr unsigned kOnline = 128;
constexpr unsigned kOffline = 129;
}  // namespace

std::string WxTrayIcons::String(unsigned id) const
{
    return id == kOnline || id == kOffline ? "WorkHost" : std::string();
}

TrayIconHandle WxTrayIcons::Icon(unsigned id) const
{
    // The id itself is the handle, and any other id gives 0, which Make turns into an empty icon.
    return id == kOnline || id == kOffline ? id : 0;
}

wxIcon WxTrayIcons::Make(TrayIconHandle handle)
{
    if (handle != kOnline && handle != kOffline)
        return wxIcon();
    wxBitmap bitmap(32, 32);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(wxBrush(handle == kOnline ? wxColour(0, 170, 60) : wxColour(200, 30, 30)));
        dc.DrawCircle(16, 16, 13);
    }
    // White is masked out, so only the black-edged disc shows.
    bitmap.SetMask(new wxMask(bitmap, *wxWHITE));
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    return icon;
}
