#pragma once
// The desktop side of WorkHost's icon. With a tray on the X screen it is a wxTaskBarIcon; without one (stock
// GNOME, Wayland sessions, Xvfb) a small status window stands in: the icon and the tip as title and text,
// right-click and a "Menu" button open the icon's menu, a double click acts as on the icon, and closing
// it only iconifies it.

#include "ITrayShell.h"

#include <functional>
#include <memory>

class wxFrame;
class wxMenu;
class WxStatusWindow;
class WxTaskBar;

class WxTrayShell final : public ITrayShell {
public:
    using MouseHandler = std::function<void(unsigned id, TrayMouse mouse)>;

    WxTrayShell(MouseHandler onMouse, bool useTray);
    ~WxTrayShell() override;

    bool NotifyIcon(TrayOperation operation, const TrayIconRecord& record) override;
    // Opens a menu where the icon is.
    void PopupMenu(wxMenu& menu);
    // The status window (null with a tray).
    wxFrame* StatusWindow() const;

private:
    MouseHandler m_onMouse;
    std::unique_ptr<WxTaskBar> m_taskBar;
    WxStatusWindow* m_window = nullptr;   // owned by wx
    unsigned m_id = 0;
};
