/*
 * Shows a static bitmap item's picture in a plain item window with no controller behind it. Design
 * mode is answered by the item, and Draw fills the view's background before stretching the picture
 * over the whole client area.
 */
#include "NPicture.h"

#include "NDibPainter.h"
#include "NStaticBitmap.h"
#include "PanelText.h"

#include <wx/dc.h>

namespace ZEL {

NPicture::NPicture(PanelWindowHost& host, NStaticBitmap& item, const NRect& deviceRect)
    : NItemWindowBase(host, deviceRect, wxBORDER_NONE), m_item(item)
{
    m_picture.SetPlaceholder(true);
}

void NPicture::LoadPicture(const std::string& storedPath)
{
    LoadPanelPicture(m_picture, storedPath);
    Refresh();
}

bool NPicture::IsDesignMode() const
{
    return m_item.IsDesignMode();
}

void NPicture::Draw(wxDC& dc)
{
    const wxSize client = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    // The parent view's background colour is used for the fill, so the window blends with the view
    // around it.
    dc.SetBrush(wxBrush(GetParent()->GetBackgroundColour()));
    dc.DrawRectangle(0, 0, client.x, client.y);
    NDibPainter::Draw(m_picture, dc, {0, 0, client.x, client.y});
}

}  // namespace ZEL
