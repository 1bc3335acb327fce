/*
 * Paints the pendant view from a CDncFileList that it only references. Lines takes up to PageSize
 * entries from FirstVisible, SelectedLine maps the list's selection into that page, and OnPaint
 * draws each line LineHeight pixels below the last, with the selected line highlighted. HeightFor
 * gives the owning dialog the height to size the control to.
 */
#include "CDncTreeCtrl.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

namespace {

wxString EntryText(const std::string& bytes)
{
    // FromUTF8 returns an empty string for bytes that are not valid UTF-8, which tells a bad
    // non-empty name apart from an empty one.
    const wxString text = wxString::FromUTF8(bytes);
    // Names that are no UTF-8 are shown as the Windows-1252 bytes they would be on the machine.
    return text.empty() && !bytes.empty() ? wxString(bytes.c_str(), wxCSConv(wxFONTENCODING_CP1252)) : text;
}

}  // namespace

CDncTreeCtrl::CDncTreeCtrl(wxWindow* parent, wxWindowID id, const CDncFileList& list)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxFULL_REPAINT_ON_RESIZE), m_list(list)
{
    SetFont(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE)));
    // With the paint background style and the buffered DC below, the background is cleared only in
    // OnPaint, so lines are drawn without flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CDncTreeCtrl::OnPaint, this);
    // A disabled window receives no mouse or keyboard input.
    Disable();
}

int CDncTreeCtrl::LineHeight() const
{
    return GetCharHeight() + 2;
}

int CDncTreeCtrl::HeightFor(int entries) const
{
    // With a 15-pixel line, 4 entries give 4 * 15 + 20 = 80 pixels.
    return entries * LineHeight() + 20;
}

std::vector<std::string> CDncTreeCtrl::Lines() const
{
    std::vector<std::string> lines;
    const auto& entries = m_list.Entries();
    const std::size_t page = static_cast<std::size_t>(m_list.PageSize());
    // Stops at the end of the entries or after PageSize lines; if FirstVisible is past the end, no
    // lines are returned.
    for (std::size_t index = m_list.FirstVisible(); index < entries.size() && lines.size() < page; ++index)
        lines.push_back(entries[index].display);
    return lines;
}

int CDncTreeCtrl::SelectedLine() const
{
    const auto selection = m_list.Selection();
    if (!selection || *selection < m_list.FirstVisible())
        return -1;
    const std::size_t line = *selection - m_list.FirstVisible();
    return line < Lines().size() ? static_cast<int>(line) : -1;
}

void CDncTreeCtrl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    dc.Clear();
    dc.SetFont(GetFont());
    const std::vector<std::string> lines = Lines();
    const int selected = SelectedLine();
    const int height = LineHeight();
    const int width = GetClientSize().GetWidth();
    for (std::size_t line = 0; line < lines.size(); ++line) {
        // Lines start at the top edge; the text sits 1 pixel into each line's 2 extra pixels.
        const int y = static_cast<int>(line) * height;
        const bool isSelected = static_cast<int>(line) == selected;
        if (isSelected) {
            dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.DrawRectangle(0, y, width, height);
        }
        dc.SetTextForeground(wxSystemSettings::GetColour(isSelected ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_WINDOWTEXT));
        dc.DrawText(EntryText(lines[line]), 4, y + 1);
    }
}
