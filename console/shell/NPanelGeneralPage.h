#pragma once
// The "General" page of a panel's property sheet: the panel's path.

#include <wx/panel.h>

#include <string>

class wxStaticText;

namespace ZEL {

class NPanelGeneralPage final : public wxPanel {
public:
    static constexpr int kPathText = 1120;

    NPanelGeneralPage(wxWindow* parent, const std::string& path);

    wxStaticText* GetPathText() const { return m_pathText; }

private:
    wxStaticText* m_pathText;
};

}  // namespace ZEL
