#pragma once
// Whether a command control's window is enabled: the shell's update handler for the window's id decides when
// one exists, otherwise the control's secondary status item (false without one or without a valid value).
// Windows without a command id (0 or 0xFFFF) are left as they are.

namespace ZEL {

class IControlCommandRouter;
class NController;
class NDynamicControl;

class NControlCmdUI {
public:
    static constexpr unsigned kNoCommand = 0;
    static constexpr unsigned kNoCommandAlt = 0xFFFF;

    explicit NControlCmdUI(NDynamicControl& control);

    // Enables or disables the window; true when the id was left alone or a handler answered. A control whose
    // dynamic type is unknown would send a command with code 0: its window is disabled whatever the id.
    bool Update(IControlCommandRouter& router);

    unsigned GetId() const { return m_id; }
    const NDynamicControl& GetOther() const { return m_control; }
    NController* GetController() const { return m_controller; }
    int GetNotifyIndex() const { return m_notifyIndex; }
    int GetNotifyItem() const { return m_notifyItem; }
    int GetIndex() const { return m_index; }
    bool GetSecondaryValue() const { return m_secondaryValue; }

private:
    void EnableWindow(bool enable);

    NDynamicControl& m_control;
    unsigned m_id;
    NController* m_controller;
    int m_notifyIndex;
    int m_notifyItem;
    int m_index;
    bool m_secondaryValue;
};

}  // namespace ZEL
