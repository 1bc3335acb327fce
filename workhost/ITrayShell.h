#pragma once
// What WorkHost's notification-area icon needs of the desktop: the shell that shows the icon with its tip,
// the window that receives its clicks and menu commands, and the icons and texts kept under resource ids.
// The GUI puts a system tray or a small status window behind these; tests record the calls.

#include <string>

// Icon handle of the GUI side; 0 is "no icon".
using TrayIconHandle = unsigned;

enum class TrayOperation { Add, Modify, Delete };

// What a record carries (the shell looks only at the fields named here).
enum TrayRecordFlags : unsigned { kTrayMessage = 1, kTrayIcon = 2, kTrayTip = 4 };

enum class TrayMouse { LeftButtonUp, RightButtonUp, LeftDoubleClick, Other };

class ITrayNotificationWindow {
public:
    virtual ~ITrayNotificationWindow() = default;
    virtual void BringToForeground() = 0;
    // Shows the first popup of menu `menuId` at the mouse position; the window receives its commands.
    virtual void TrackPopupMenu(unsigned menuId) = 0;
};

struct TrayIconRecord {
    unsigned id = 0;
    ITrayNotificationWindow* window = nullptr;
    unsigned callbackMessage = 0;
    TrayIconHandle icon = 0;
    unsigned flags = 0;
    std::string tip;   // at most kMaxTipLength characters
};

class ITrayShell {
public:
    virtual ~ITrayShell() = default;
    virtual bool NotifyIcon(TrayOperation operation, const TrayIconRecord& record) = 0;
};

class ITrayResources {
public:
    virtual ~ITrayResources() = default;
    virtual std::string String(unsigned id) const = 0;   // empty when there is none
    virtual TrayIconHandle Icon(unsigned id) const = 0;  // 0 when there is none
};
