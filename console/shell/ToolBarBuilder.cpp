#include "ToolBarBuilder.h"

#include <wx/aui/auibar.h>
#include <wx/dcmemory.h>

namespace ZEL {

namespace {

const wxSize kToolSize(16, 16);

}  // namespace

wxAuiToolBar* ToolBarBuilder::Build(wxWindow* parent, std::initializer_list<ToolDef> tools)
{
    auto* bar = new wxAuiToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_GRIPPER);
    bar->SetToolBitmapSize(kToolSize);
    for (const ToolDef& tool : tools) {
        if (tool.id == 0)
            bar->AddSeparator();
        else
            bar->AddTool(tool.id, tool.name, Picture(tool), tool.name);
    }
    bar->Realize();
    return bar;
}

wxBitmap ToolBarBuilder::Picture(const ToolDef& tool)
{
    if (tool.art) {
        const wxBitmap stock = wxArtProvider::GetBitmap(tool.art, wxART_TOOLBAR, kToolSize);
        if (stock.IsOk())
            return stock;
    }
    return Glyph(tool.glyph);
}

wxBitmap ToolBarBuilder::Glyph(const char* text)
{
    wxBitmap bitmap(kToolSize.x, kToolSize.y);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxLIGHT_GREY_BRUSH);
    dc.Clear();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, kToolSize.x, kToolSize.y);
    dc.SetFont(wxFont(wxFontInfo(7).Family(wxFONTFAMILY_SWISS)));
    dc.SetTextForeground(*wxBLACK);
    const wxString label = wxString::FromUTF8(text);
    const wxSize extent = dc.GetTextExtent(label);
    dc.DrawText(label, (kToolSize.x - extent.x) / 2, (kToolSize.y - extent.y) / 2);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

}  // namespace ZEL
