/*
 * Holds one tray icon's record and passes it to the tray shell to add, modify or delete the icon.
 * SetIcon with a nonzero handle adds or modifies the icon; with 0 it deletes it only when it is
 * shown. The destructor removes the icon. OnTrayNotification handles left and right button
 * releases for this icon's id.
 */
#include "CTrayIcon.h"

CTrayIcon::CTrayIcon(unsigned id, ITrayShell& shell, const ITrayResources& resources)
    : m_shell(shell), m_resources(resources)
{
    m_record.id = id;
    m_record.tip = resources.String(id).substr(0, kMaxTipLength);
}

CTrayIcon::~CTrayIcon() { SetIcon(0, std::nullopt); }

void CTrayIcon::SetNotificationWnd(ITrayNotificationWindow* window, unsigned message)
{
    m_record.window = window;
    m_record.callbackMessage = message;
}

bool CTrayIcon::SetIcon(TrayIconHandle icon, const std::optional<std::string>& tip)
{
    TrayOperation operation;
    // Flags are rebuilt on every call: the icon flag, the tip flag when the tip is not empty, and
    // the message flag when both a window and a message are set.
    m_record.flags = 0;
    if (icon != 0) {
        operation = IsShown() ? TrayOperation::Modify : TrayOperation::Add;
        m_record.icon = icon;
        m_record.flags = kTrayIcon;
    } else {
        if (!IsShown()) {
            return true;
        }
        operation = TrayOperation::Delete;
    }
    if (tip) {
        m_record.tip = tip->substr(0, kMaxTipLength);
    }
    if (!m_record.tip.empty()) {
        m_record.flags |= kTrayTip;
    }
    if (m_record.window && m_record.callbackMessage) {
        m_record.flags |= kTrayMessage;
    }
    const bool done = m_shell.NotifyIcon(operation, m_record);
    // After a delete or a failed call the record holds no icon.
    if (operation == TrayOperation::Delete || !done) {
        m_record.icon = 0;
    }
    return done;
}

bool CTrayIcon::SetIcon(unsigned resourceId)
{
    if (resourceId == 0) {
        return SetIcon(0, std::nullopt);
    }
    // The tip is set here and nullopt is passed on, so the resource's string is the tip that is
    // kept.
    m_record.tip = m_resources.String(resourceId).substr(0, kMaxTipLength);
    return SetIcon(m_resources.Icon(resourceId), std::nullopt);
}

long CTrayIcon::OnTrayNotification(unsigned id, TrayMouse message)
{
    // Other ids and other mouse messages return 0. Handled releases return 1, even when no window
    // is set.
    if (id != m_record.id || (message != TrayMouse::LeftButtonUp && message != TrayMouse::RightButtonUp)) {
        return 0;
    }
    if (!m_record.window) {
        return 1;
    }
    m_record.window->BringToForeground();
    if (message == TrayMouse::RightButtonUp) {
        m_record.window->TrackPopupMenu(m_record.id);
    }
    return 1;
}
