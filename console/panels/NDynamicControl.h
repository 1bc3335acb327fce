#pragma once
// The control that a controller-bound panel item owns: bound to a dynamic type of the catalogue, which fixes
// the status item it shows, the secondary item that enables it, the command code it sends and the message
// class of its commands. It finds its controller by name, subscribes its window to the controller's status
// cache and sends commands to the controller, or hands a press to the shell's routing first. Only the dynamic
// type id, the index, the update period, the controller name and the panel-default flag are stored (plus the
// kind's own keys); the rest is looked up again whenever a control is built.
//
// A control has no window and no subscriptions until its item creates its window on a panel; copies and
// clones start without either. The kinds (1 to 20) derive from it.

#include "NObserver.h"
#include "NRect.h"

#include <functional>
#include <memory>
#include <string>

namespace ZEL {

class IControlWindow;
class IPanelHost;
class NCCPMessage;
class NController;
class NControlProperties;
class NIniFile;
class NMemento;
struct NDynamicTypeInfo;

class NDynamicControl {
public:
    static constexpr int kFirstKind = 1;
    static constexpr int kLastKind = 20;
    static constexpr double kDefaultUpdatePeriodMs = 50.0;
    static constexpr int kDefaultMessageClass = 33;
    // The status item whose types take the catalogue's default index when their index is 0.
    static constexpr int kAppVariableItem = 43;

    virtual ~NDynamicControl() = default;

    virtual std::unique_ptr<NDynamicControl> Clone() const = 0;  // the settings, without window
    // Creates the control's window on the panel (device units) and subscribes it as the kind needs.
    void CreateWindow(const NRect& deviceRect, IPanelHost& panel);
    virtual void MoveWindow(const NRect& deviceRect) = 0;
    // A WM_STATUS_CHANGED notice reached the window: mode 2 is the secondary item, any other the primary.
    virtual void OnStatusNotify(int mode);
    virtual void OnSecondaryUpdate() {}
    virtual void OnPrimaryUpdate() {}
    virtual bool OnPress() { return false; }
    virtual bool OnDrag() { return false; }
    virtual bool OnRelease() { return false; }
    // The base keys; kinds add their own after them.
    virtual void Save(NIniFile& store) const;
    virtual void Load(const NIniFile& store);
    virtual void RestoreFromMemento(const NMemento& memento) {}
    virtual void SaveToMemento(NMemento& memento) const {}
    virtual void Scale(double factor, bool apply) {}
    // Adds the kind's pages to the item's sheet and runs it with runSheet (true on OK); true when the
    // control's settings changed.
    virtual bool EditProperties(NControlProperties& sheet, const std::function<bool()>& runSheet) = 0;
    virtual void ApplySettings() {}
    // Every base setting but the subscriptions and the window.
    virtual void CopyFrom(const NDynamicControl& other);
    virtual int GetNotifyItem() const { return m_statusItem; }
    virtual int GetNotifyIndex() const { return m_index; }
    virtual int GetIndex() const { return m_index; }
    virtual void SetDesignMode(bool on) { m_designMode = on; }
    virtual bool IsDesignMode() const { return m_designMode; }
    virtual void SetSelected(bool selected) { m_selected = selected; }
    virtual bool IsSelected() const { return m_selected; }
    // A value was entered on a dialog panel and waits for the panel's OK.
    virtual bool IsActive() const { return m_active; }
    virtual void Reset() { m_active = false; }
    // The fields of the control's command, its command code first.
    virtual void AppendCommandArgs(NCCPMessage& message) const {}
    virtual void Enable(bool enable) {}
    virtual bool CanToggle() const { return false; }
    virtual void Toggle() {}
    // Subscribes again after the index changed.
    virtual void Resubscribe() = 0;
    virtual void OnTypeLoaded(const NDynamicTypeInfo& type) {}
    virtual IControlWindow* GetWindow() const = 0;

    // Takes status item, secondary item, command code and message class from the catalogue; a type that no
    // registered category holds leaves them as they are and is reported on standard error. An app-variable
    // item with index 0 gets the type's default index. True when the type was found.
    bool LookUpType();
    bool IsTypeFound() const { return m_typeFound; }
    // The control's own name; when it has none and useDefault is set, the panel's controller (when the
    // panel-default flag is set; empty without a panel) or else the directory's default controller.
    std::string GetControllerName(bool useDefault) const;
    // Looked up anew at every use; null without a panel or when the directory does not know the name.
    NController* GetController() const;
    IPanelHost* GetPanel() const { return m_panel; }
    // Subscribes the window (mode 1: status item and index; mode 2: secondary item with the command code as
    // index), then shows the value when refresh is set.
    void SubscribePrimary(bool refresh);
    void SubscribeSecondary(bool refresh);
    // Queues the message to the control's controller without waiting, when it is a Kelvane controller and
    // the control's type is known; otherwise the message is dropped.
    void Send(const NCCPMessage& message) const;
    // A message of the control's class with the control's command fields.
    void SendCommand() const;
    // Hands a press to the shell's routing; true when a handler took it.
    bool RouteNotify() const;
    // Enables or disables the window as the shell's routing or the secondary value decides.
    void UpdateCommandUI();
    bool IsInDialogPanel() const;
    // On: the panel enters dialog input; off: the panel ends it when no item is active. Then the control's
    // active flag follows.
    void SetDialogInput(bool on);
    bool IsAxisItem() const;
    bool IsAppVariable() const { return m_statusItem == kAppVariableItem; }

    bool ReadPrimaryBool(bool& value) const { return m_primary.ReadBool(value); }
    bool ReadPrimaryLong(long& value) const { return m_primary.ReadLong(value); }
    bool ReadPrimaryDouble(double& value) const { return m_primary.ReadDouble(value); }
    bool ReadPrimaryString(std::string& value) const { return m_primary.ReadString(value); }
    bool ReadSecondaryBool(bool& value) const { return m_secondary.ReadBool(value); }
    bool IsPrimaryAttached() const { return m_primary.IsAttached(); }
    bool IsSecondaryAttached() const { return m_secondary.IsAttached(); }

    int GetKind() const { return m_kind; }
    int GetDynamicTypeId() const { return m_dynamicTypeId; }
    void SetDynamicTypeId(int id) { m_dynamicTypeId = id; }
    void SetIndex(int index) { m_index = index; }
    int GetStatusItem() const { return m_statusItem; }
    int GetSecondaryItem() const { return m_secondaryItem; }
    int GetCommandCode() const { return m_commandCode; }
    int GetMessageClass() const { return m_messageClass; }
    double GetUpdatePeriod() const { return m_updatePeriodMs; }
    const std::string& GetOwnControllerName() const { return m_controllerName; }
    bool UsesPanelDefault() const { return m_usePanelDefault; }
    bool IsClickBlocked() const { return m_clickBlocked; }

protected:
    // The status item of the controller's execution state: keys and jogs watch it to enable themselves.
    static constexpr int kExecutionStateItem = 28;

    explicit NDynamicControl(int kind) : m_kind(kind) {}
    // Same settings, without window, panel and subscriptions.
    NDynamicControl(const NDynamicControl& other);
    NDynamicControl& operator=(const NDynamicControl&) = delete;

    // The kind's window, made through the panel's control-window factory; subscriptions follow.
    virtual void CreateKindWindow(const NRect& deviceRect) = 0;
    void SetClickBlocked(bool blocked) { m_clickBlocked = blocked; }

private:
    NObserver m_primary;
    int m_statusItem = 0;
    int m_index = 0;
    NObserver m_secondary;
    int m_secondaryItem = 0;
    int m_commandCode = 0;
    int m_messageClass = kDefaultMessageClass;
    double m_updatePeriodMs = kDefaultUpdatePeriodMs;
    int m_kind;
    int m_dynamicTypeId = 1;
    bool m_active = false;
    bool m_clickBlocked = true;
    bool m_designMode = false;
    bool m_selected = false;
    std::string m_controllerName;
    bool m_usePanelDefault = true;
    bool m_typeFound = false;
    IPanelHost* m_panel = nullptr;
};

}  // namespace ZEL
