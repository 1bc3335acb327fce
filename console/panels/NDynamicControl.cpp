/*
 * Binds a panel control to its controller. LookUpType takes the item, codes and message class from
 * the catalogue. The subscribe functions attach observers to the controller's status cache through
 * the panel. Send and SendCommand post messages to Kelvane controllers, and RouteNotify and
 * UpdateCommandUI hand presses and enabling to the shell's router. The controller is found by name
 * at each use; nothing caches it.
 */
#include "NDynamicControl.h"

#include "IControllerFinder.h"
#include "IControlWindow.h"
#include "IPanelHost.h"
#include "NCCatManager.h"
#include "NCCPMessage.h"
#include "NControlCmdUI.h"
#include "NControlNotify.h"
#include "NIniFile.h"
#include "NRealKelvane.h"

#include <fmt/core.h>

#include <cstdio>

namespace ZEL {

// m_kind must be set in the initialiser because it has no default; CopyFrom then copies it again.
NDynamicControl::NDynamicControl(const NDynamicControl& other) : m_kind(other.m_kind)
{
    // The panel pointer and observers are not copied, so the copy starts unbound.
    CopyFrom(other);
}

void NDynamicControl::CopyFrom(const NDynamicControl& other)
{
    // Copying from itself would change nothing, so it returns at once.
    if (&other == this)
        return;
    m_statusItem = other.m_statusItem;
    m_index = other.m_index;
    m_secondaryItem = other.m_secondaryItem;
    m_commandCode = other.m_commandCode;
    m_messageClass = other.m_messageClass;
    m_updatePeriodMs = other.m_updatePeriodMs;
    m_kind = other.m_kind;
    m_dynamicTypeId = other.m_dynamicTypeId;
    m_active = other.m_active;
    m_clickBlocked = other.m_clickBlocked;
    m_designMode = other.m_designMode;
    m_selected = other.m_selected;
    m_controllerName = other.m_controllerName;
    m_usePanelDefault = other.m_usePanelDefault;
    m_typeFound = other.m_typeFound;
}

void NDynamicControl::CreateWindow(const NRect& deviceRect, IPanelHost& panel)
{
    // The panel pointer is set before CreateKindWindow, whose subscriptions look the controller up
    // through it.
    m_panel = &panel;
    CreateKindWindow(deviceRect);
}

void NDynamicControl::OnStatusNotify(int mode)
{
    if (mode == NObserver::kSecondary)
        OnSecondaryUpdate();
    else
        OnPrimaryUpdate();
}

void NDynamicControl::Save(NIniFile& store) const
{
    store.PutInt("DynamicType", m_dynamicTypeId);
    store.PutInt("Index", m_index);
    store.PutDouble("Update", m_updatePeriodMs);
    store.PutString("Controller", m_controllerName);
    store.PutBool("UsePanelDefault", m_usePanelDefault);
}

void NDynamicControl::Load(const NIniFile& store)
{
    // Missing keys give type 1, index 0, a 50 ms period, no name and panel-default on.
    store.GetInt("DynamicType", m_dynamicTypeId, 1);
    store.GetInt("Index", m_index, 0);
    store.GetDouble("Update", m_updatePeriodMs, kDefaultUpdatePeriodMs);
    store.GetString("Controller", m_controllerName, "");
    store.GetBool("UsePanelDefault", m_usePanelDefault, true);
}

bool NDynamicControl::LookUpType()
{
    NDynamicTypeInfo type{};
    // A fresh manager snapshots the registered categories on every lookup.
    m_typeFound = NCCatManager().LookUp(m_dynamicTypeId, type);
    if (!m_typeFound) {
        // Its commands would carry code 0 to the machine: such a control shows and sends nothing.
        fmt::print(stderr, "Panel control of kind {}: dynamic type {} is not in the catalogue; it sends nothing\n",
                   m_kind, m_dynamicTypeId);
        return false;
    }
    m_statusItem = type.statusItem;
    // For example, item 43 with index 0 and a default index of 5 becomes index 5; a nonzero index
    // is kept.
    if (m_statusItem == kAppVariableItem && m_index == 0)
        m_index = type.defaultIndex;
    m_secondaryItem = type.secondaryItem;
    m_commandCode = type.commandCode;
    m_messageClass = type.messageClass;
    OnTypeLoaded(type);
    return true;
}

std::string NDynamicControl::GetControllerName(bool useDefault) const
{
    // An explicit name always wins, and useDefault false returns even an empty name.
    if (!useDefault || !m_controllerName.empty())
        return m_controllerName;
    if (!m_panel)
        return {};
    if (m_usePanelDefault)
        return m_panel->GetControllerName(true);
    // With the panel-default flag off, the directory's default is used instead.
    return m_panel->GetControllers().GetDefaultControllerName();
}

NController* NDynamicControl::GetController() const
{
    return m_panel ? m_panel->GetControllers().Find(GetControllerName(true)) : nullptr;
}

void NDynamicControl::SubscribePrimary(bool refresh)
{
    const IControlWindow* window = GetWindow();
    // A missing panel or window detaches, so no stale subscription outlives the window.
    if (m_panel && window)
        m_primary.Attach(m_panel->GetControllers(), window->GetPostTarget(), GetControllerName(true), m_statusItem,
                         m_index, m_updatePeriodMs, NObserver::kPrimary);
    else
        m_primary.Detach();
    if (refresh)
        OnPrimaryUpdate();
}

void NDynamicControl::SubscribeSecondary(bool refresh)
{
    const IControlWindow* window = GetWindow();
    // The command code serves as the index for the secondary item.
    if (m_panel && window)
        m_secondary.Attach(m_panel->GetControllers(), window->GetPostTarget(), GetControllerName(true),
                           m_secondaryItem, m_commandCode, m_updatePeriodMs, NObserver::kSecondary);
    else
        m_secondary.Detach();
    if (refresh)
        OnSecondaryUpdate();
}

void NDynamicControl::Send(const NCCPMessage& message) const
{
    // An unknown type sends nothing, since its commands would carry code 0.
    if (!m_typeFound)
        return;
    // Any controller that is not an NRealKelvane, or no controller at all, silently drops the
    // message.
    if (auto* kelvane = dynamic_cast<NRealKelvane*>(GetController()))
        kelvane->Post(message, 0);
}

void NDynamicControl::SendCommand() const
{
    // The kind appends its fields, command code first, after the message class.
    NCCPMessage message(m_messageClass);
    AppendCommandArgs(message);
    Send(message);
}

bool NDynamicControl::RouteNotify() const
{
    // The notice always carries code 0; with no panel, the press counts as not taken.
    return m_panel && NControlNotify(this, 0).Route(m_panel->GetCommandRouter());
}

void NDynamicControl::UpdateCommandUI()
{
    if (m_panel)
        NControlCmdUI(*this).Update(m_panel->GetCommandRouter());
}

bool NDynamicControl::IsInDialogPanel() const
{
    return m_panel && m_panel->IsDialogPanel();
}

void NDynamicControl::SetDialogInput(bool on)
{
    // Turning input off ends dialog input only when no item is active; the control's own flag is
    // still cleared afterwards.
    if (m_panel) {
        if (on)
            m_panel->SetDialogInputActive(true);
        else
            m_panel->EndDialogInputIfIdle();
    }
    m_active = on;
}

bool NDynamicControl::IsAxisItem() const
{
    // Status items 1, 2, 3 and 19 count as axis items.
    return m_statusItem == 1 || m_statusItem == 2 || m_statusItem == 3 || m_statusItem == 19;
}

}  // namespace ZEL
