#pragma once
// WorkHost's icon in the notification area: adds, changes and removes it with its tip, and opens its menu
// on a click. A refused add leaves no icon, so the next SetIcon tries to add it again.

#include "ITrayShell.h"

#include <cstddef>
#include <optional>
#include <string>

class CTrayIcon {
public:
    static constexpr std::size_t kMaxTipLength = 127;   // the shell's 128 characters, terminator included

    CTrayIcon(unsigned id, ITrayShell& shell, const ITrayResources& resources);
    ~CTrayIcon();
    CTrayIcon(const CTrayIcon&) = delete;
    CTrayIcon& operator=(const CTrayIcon&) = delete;

    void SetNotificationWnd(ITrayNotificationWindow* window, unsigned message);

    // Shows `icon` (0 removes the icon); a given tip replaces the current one. The shell's answer.
    bool SetIcon(TrayIconHandle icon, const std::optional<std::string>& tip);
    // The icon and tip of resource `resourceId`; 0 removes the icon.
    bool SetIcon(unsigned resourceId);

    // 1 when the click was this icon's and opened or raised its window, 0 otherwise.
    long OnTrayNotification(unsigned id, TrayMouse message);

    const TrayIconRecord& Record() const { return m_record; }
    bool IsShown() const { return m_record.icon != 0; }

private:
    ITrayShell& m_shell;
    const ITrayResources& m_resources;
    TrayIconRecord m_record;
};
