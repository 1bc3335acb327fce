#pragma once
// "Toolbars": whether a design tool stays chosen after an item is placed.

#include <wx/panel.h>

class wxCheckBox;

namespace ZEL {

class NToolBarPrefsDlg : public wxPanel {
public:
    static constexpr int kLockTool = 1094;

    explicit NToolBarPrefsDlg(wxWindow* parent);

    void SetLockTool(bool on);
    bool GetLockTool() const;

private:
    wxCheckBox* m_lockTool = nullptr;
};

}  // namespace ZEL
