/*
 * Wraps an optional controller-bound control in a designer item. Scaling, design mode, selection
 * and placement reach NWidget first and then any control; the value and window calls reach only
 * the control and answer false, 0 or nothing without one. Control windows are made only through
 * CreateControlWindow, which needs a panel host.
 */
#include "NDynamicWidget.h"

#include "ControlFactory.h"
#include "IItemHost.h"
#include "IPanelHost.h"
#include "IPropertySheetRunner.h"
#include "LastEditTypeChoice.h"
#include "NDynamicProperties.h"
#include "NIniFile.h"
#include "NMemento.h"
#include "WidgetType.h"

namespace ZEL {

NDynamicWidget::NDynamicWidget(IItemHost* host, const NIniFile& store) : NWidget(host, store, kMinimumSize)
{
    // A section without "Imp" leaves kind 0, outside the 1 to 20 that a control needs.
    int kind = 0;
    store.GetInt("Imp", kind, 0);
    m_control = CreateControlFromStore(store, kind, GetRect());
}

NDynamicWidget::NDynamicWidget(IItemHost* host, const NRect& rect) : NWidget(host, rect, kMinimumSize) {}

NDynamicWidget::NDynamicWidget(const NDynamicWidget& other)
    : NWidget(other), m_control(other.m_control ? other.m_control->Clone() : nullptr)
{
}

std::unique_ptr<NWidget> NDynamicWidget::Clone() const
{
    return std::make_unique<NDynamicWidget>(*this);
}

void NDynamicWidget::Save(NIniFile& store)
{
    NWidget::Save(store);
    // Only an item with a control writes "Imp", so one saved without a control reloads with kind
    // 0.
    if (!m_control)
        return;
    store.PutInt("Imp", m_control->GetKind());
    m_control->Save(store);
}

int NDynamicWidget::GetType() const
{
    return kWidgetDynamic;
}

bool NDynamicWidget::EditProperties()
{
    if (!GetHost())
        return false;
    IItemHost* host = GetHost();
    NDynamicProperties sheet([host](int command) { host->PostCommand(command); });
    sheet.AddStandardPages();
    GetPositionFields(sheet.GetPositionPage());
    bool confirmed = false;
    // The control runs the sheet when it chooses, so the lambda records the outcome; without a
    // control the comma expression runs it and reports no control change.
    auto runSheet = [&] { return confirmed = host->GetPropertySheetRunner().RunModal(sheet); };
    const bool controlChanged = m_control ? m_control->EditProperties(sheet, runSheet) : (runSheet(), false);
    // A cancelled sheet leaves the position alone but still returns what the control reported.
    if (!confirmed)
        return controlChanged;
    return ApplyPositionFields(sheet.GetPositionPage()) || controlChanged;
}

bool NDynamicWidget::EditType()
{
    IPanelHost* panel = GetPanelHost();
    if (!panel)
        return false;
    NMemento memento;
    // A new item starts from the last choice made; an existing control starts from its own kind
    // and type, its settings kept in the memento.
    EditTypeChoice choice = LastEditTypeChoice();
    if (m_control) {
        choice = {m_control->GetKind(), m_control->GetDynamicTypeId()};
        m_control->SaveToMemento(memento);
    }
    const EditTypeChoice before = choice;
    if (!panel->RunEditTypeDialog(choice.kind, choice.dynamicTypeId))
        return false;
    // The same kind and type again, say kind 3 and type 12 both times, keeps the control and
    // returns false; an item without a control takes even an unchanged choice.
    if (m_control && choice == before)
        return false;
    const bool hadControl = m_control != nullptr;
    m_control.reset();
    m_control = CreateNewControl(choice.dynamicTypeId, choice.kind, GetRect(), 0);
    if (!m_control)
        return true;  // the item keeps no control and shows nothing
    // Restored before the window exists, so that the window starts with what the old control carried.
    m_control->RestoreFromMemento(memento);
    // Only a replacement makes its window here, since the old control had one on the panel.
    if (hadControl)
        CreateControlWindow(GetDeviceRect());
    // Remembered only after a control was made, so a failed creation leaves the next new item's
    // start unchanged.
    SetLastEditTypeChoice(choice);
    return true;
}

bool NDynamicWidget::EditTypeWithFocus()
{
    IPanelHost* panel = GetPanelHost();
    if (!panel)
        return false;
    panel->ShowFocusRect(GetDeviceRect());
    const bool changed = EditType();
    panel->HideFocusRect();
    return changed;
}

void NDynamicWidget::RebuildControl()
{
    const EditTypeChoice last = LastEditTypeChoice();
    // Without a control the last Edit Type choice and index 0 are used, so the item gains a
    // control.
    const int kind = m_control ? m_control->GetKind() : last.kind;
    const int dynamicTypeId = m_control ? m_control->GetDynamicTypeId() : last.dynamicTypeId;
    const int index = m_control ? m_control->GetIndex() : 0;
    m_control.reset();
    m_control = CreateNewControl(dynamicTypeId, kind, GetRect(), index);
    CreateControlWindow(GetDeviceRect());
}

void NDynamicWidget::Scale(double factor, bool apply)
{
    NWidget::Scale(factor, apply);
    if (m_control)
        m_control->Scale(factor, apply);
}

void NDynamicWidget::SetDesignMode(bool on)
{
    NWidget::SetDesignMode(on);
    if (m_control)
        m_control->SetDesignMode(on);
}

void NDynamicWidget::Select(bool selected, bool primary)
{
    NWidget::Select(selected, primary);
    if (m_control)
        m_control->SetSelected(selected);
}

void NDynamicWidget::UpdatePlacement()
{
    NWidget::UpdatePlacement();
    if (m_control)
        m_control->ApplySettings();
}

void NDynamicWidget::AssignFrom(const NWidget& other)
{
    NWidget::AssignFrom(other);
    auto* dynamic = dynamic_cast<const NDynamicWidget*>(&other);
    // Only settings pass between two dynamic items that both have controls; this item keeps its
    // own control object.
    if (dynamic && dynamic != this && dynamic->m_control && m_control)
        m_control->CopyFrom(*dynamic->m_control);
}

void NDynamicWidget::RestoreFrom(const NDynamicWidget& other)
{
    if (&other == this)
        return;
    // NWidget's version, since the control is replaced whole just below.
    NWidget::AssignFrom(other);
    m_control.reset();
    m_control = other.m_control ? other.m_control->Clone() : nullptr;
    if (!m_control)
        return;
    // Set here too, as CreateControlWindow only switches these on; here they can also go off.
    m_control->SetDesignMode(IsDesignMode());
    m_control->SetSelected(IsSelected());
    CreateControlWindow(GetDeviceRect());
}

bool NDynamicWidget::CanToggleValue() const
{
    return m_control && m_control->CanToggle();
}

void NDynamicWidget::ToggleValue()
{
    if (m_control)
        m_control->Toggle();
}

bool NDynamicWidget::IsActive() const
{
    return m_control && m_control->IsActive();
}

void NDynamicWidget::ResetActive()
{
    if (m_control)
        m_control->Reset();
}

void NDynamicWidget::AppendValue(NCCPMessage& message)
{
    if (m_control)
        m_control->AppendCommandArgs(message);
}

void NDynamicWidget::Enable(bool enable)
{
    if (m_control)
        m_control->Enable(enable);
}

int NDynamicWidget::GetStatusItem() const
{
    return m_control ? m_control->GetStatusItem() : 0;
}

void NDynamicWidget::CreateItemWindow(const NRect& deviceRect)
{
    CreateControlWindow(deviceRect);
}

void NDynamicWidget::MoveItemWindow(const NRect& deviceRect)
{
    if (m_control)
        m_control->MoveWindow(deviceRect);
}

IPanelHost* NDynamicWidget::GetPanelHost() const
{
    return GetHost() ? GetHost()->GetPanelHost() : nullptr;
}

void NDynamicWidget::CreateControlWindow(const NRect& deviceRect)
{
    IPanelHost* panel = GetPanelHost();
    if (!m_control || !panel)
        return;
    m_control->CreateWindow(deviceRect, *panel);
    if (IsDesignMode())
        m_control->SetDesignMode(true);
    if (IsSelected())
        m_control->SetSelected(true);
}

}  // namespace ZEL
