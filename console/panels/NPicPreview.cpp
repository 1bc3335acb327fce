/*
 * Draws a picture file stretched over the whole client area on a button-face background, showing
 * the placeholder until LoadPicture reads a file.
 */
#include "NPicPreview.h"

#include "NDibPainter.h"
#include "TextFileIo.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

namespace ZEL {

NPicPreview::NPicPreview(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
{
    m_picture.SetPlaceholder(true);
    // The paint background style is set before Create and goes with the buffered DC in OnPaint.
    // The window never erases by itself, and OnPaint covers every pixel.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, position, size, wxBORDER_NONE);
    Bind(wxEVT_PAINT, &NPicPreview::OnPaint, this);
}

bool NPicPreview::LoadPicture(const std::string& path)
{
    const auto bytes = ReadRegularFileBytes(path, NDib::kMaxFileSize);
    // A file that cannot be read returns before LoadBytes, so the current picture stays.
    if (!bytes)
        return false;
    m_picture.LoadBytes(*bytes);
    Refresh();
    return true;
}

void NPicPreview::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    // A static control's face under the picture: nothing of an earlier paint shows through the placeholder.
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    const wxSize size = GetClientSize();
    NDibPainter::Draw(m_picture, dc, {0, 0, size.x, size.y});
}

}  // namespace ZEL
