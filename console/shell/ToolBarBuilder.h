#pragma once
// Builds the main window's toolbars from tables of tools: the desktop's stock picture where the tool names
// one and the theme has it, else the tool's picture drawn in code (ToolIcons); the command's name as its tool
// tip.

#include <wx/artprov.h>

#include <initializer_list>

class wxAuiToolBar;
class wxBitmap;
class wxWindow;

namespace ZEL {

struct ToolDef {
    int id = 0;             // 0: a separator
    const char* name = "";  // the command's name, shown as its tool tip
    const char* art = nullptr;  // a wxArtID, or none
};

class ToolBarBuilder {
public:
    static wxAuiToolBar* Build(wxWindow* parent, std::initializer_list<ToolDef> tools);

private:
    static wxBitmap Picture(const ToolDef& tool);
};

}  // namespace ZEL
