#pragma once
// "Serial Port": the serial connections shown as a tree, "Com 1" to "Com 9" with the controller addresses 0 to
// 7 under each. It shows only: its check box, baud list and buttons do nothing and nothing is stored.

#include <wx/panel.h>

class wxTreeCtrl;

namespace ZEL {

class NPortSettingsDlg : public wxPanel {
public:
    static constexpr int kConnections = 1123;
    static constexpr int kEnabled = 1089;
    static constexpr int kBaudRate = 1094;
    static constexpr int kAutoDetect = 1126;
    static constexpr int kAutoDisable = 1127;

    explicit NPortSettingsDlg(wxWindow* parent);

    wxTreeCtrl* GetTree() const { return m_tree; }

private:
    void FillTree();

    wxTreeCtrl* m_tree = nullptr;
};

}  // namespace ZEL
