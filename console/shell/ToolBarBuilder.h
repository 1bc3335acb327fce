#pragma once
// Builds the main window's toolbars from tables of tools: a stock picture where the desktop has one,
// else a small drawn glyph; the tool's name as its tool tip.

#include <wx/artprov.h>

#include <initializer_list>

class wxAuiToolBar;
class wxBitmap;
class wxWindow;

namespace ZEL {

struct ToolDef {
    int id = 0;            // 0: a separator
    const char* name = "";
    const char* glyph = "";            // drawn when there is no stock picture
    const char* art = nullptr;         // a wxArtID, or none
};

class ToolBarBuilder {
public:
    static wxAuiToolBar* Build(wxWindow* parent, std::initializer_list<ToolDef> tools);

private:
    static wxBitmap Picture(const ToolDef& tool);
    static wxBitmap Glyph(const char* text);
};

}  // namespace ZEL
