/*
 * Creates an AUI toolbar with a gripper from a list of tool definitions: id 0 adds a separator,
 * any other id a tool whose picture is the theme's stock art when named and found, else the
 * picture drawn for its id.
 */
#include "ToolBarBuilder.h"

#include "ToolIcons.h"

#include <wx/aui/auibar.h>

namespace ZEL {

namespace {

const wxSize kToolSize(ToolIcons::kSize, ToolIcons::kSize);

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
    // Realize lays out the added tools; without it the bar does not show them.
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
    return ToolIcons::For(tool.id);
}

}  // namespace ZEL
