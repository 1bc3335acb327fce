/*
 * Implements the command button: on and off pictures and captions plus font settings, a window
 * created with the type's command id, and the primary item's state shown only when the type has a
 * status item. A press goes through RouteNotify and falls back to SendCommand, with
 * AppendCommandArgs supplying the code and, for application variables, the index and wanted state.
 * Loading maps retired Run Job ids and resets the index, and RunButtonPages lets derived kinds
 * share the property sheet.
 */
#include "NButtonControl.h"

#include "IControlWindowFactory.h"
#include "IPanelHost.h"
#include "MementoId.h"
#include "NAppSpecVarPage.h"
#include "NBmpSelectPage.h"
#include "NCCatManager.h"
#include "NCCPMessage.h"
#include "NControlProperties.h"
#include "NFont.h"
#include "NFontPage.h"
#include "NIniFile.h"
#include "NMemento.h"
#include "NMultiLineTextPage.h"
#include "NPanelPathPage.h"
#include "NStateBmpPage.h"
#include "NStateTextPage.h"
#include "StatusItemTypeTable.h"
#include "TakeIfChanged.h"

namespace ZEL {

namespace {

// The two type ids that panel files of older catalogues hold for Run Job.
bool IsRetiredRunJobType(int dynamicTypeId)
{
    // Load replaces both with kRunJobType.
    return dynamicTypeId == 22 || dynamicTypeId == 34;
}

// The secondary items whose command-UI the shell's handlers decide (execution and pre-loaded job states).
bool IsCommandStateItem(int item)
{
    // OnSecondaryUpdate refreshes the command-UI only for these items.
    return item == 28 || item == 29 || item == 30 || item == 31 || item == 32 || item == 44;
}

int StatusItemOfType(int dynamicTypeId)
{
    NDynamicTypeInfo type{};
    // A type the catalogue does not know gives item 0, the same as a type without a status item.
    return NCCatManager().LookUp(dynamicTypeId, type) ? type.statusItem : 0;
}

}  // namespace

NButtonControl::NButtonControl(int kind) : NDynamicControl(kind)
{
    // Font settings start from NFont's defaults; captions stay empty until OnTypeLoaded fills
    // them.
    NFont::InitSettings(m_font);
}

NButtonControl::NButtonControl(const NButtonControl& other)
    : NDynamicControl(other),
      m_onPicture(other.m_onPicture),
      m_offPicture(other.m_offPicture),
      m_onCaption(other.m_onCaption),
      m_offCaption(other.m_offCaption),
      m_font(other.m_font),
      m_windowId(other.m_windowId)
{
}

NButtonControl::~NButtonControl()
{
    // The press ends while the window still exists; the reset afterwards keeps that order.
    ReleaseWindowPress();
    m_window.reset();
}

std::unique_ptr<NDynamicControl> NButtonControl::Clone() const
{
    return std::make_unique<NButtonControl>(*this);
}

void NButtonControl::ReleaseWindowPress()
{
    if (m_window)
        m_window->ReleasePress();
}

void NButtonControl::CreateKindWindow(const NRect& deviceRect)
{
    m_window = GetPanel()->GetControlWindowFactory().CreateButtonWindow(*this, deviceRect, m_windowId, m_font);
    if (!m_window)
        return;
    ShowPicturesAndCaptions();
    // Unlike a lamp, a button takes clicks; both the primary and the secondary item are subscribed
    // with a refresh.
    SetClickBlocked(false);
    SubscribePrimary(true);
    SubscribeSecondary(true);
}

// A pure command has one look: its on picture in both states.
void NButtonControl::ShowPicturesAndCaptions()
{
    if (!m_window)
        return;
    m_window->SetPictures(m_onPicture, GetStatusItem() != 0 ? m_offPicture : std::string());
    m_window->SetCaptions(m_onCaption, m_offCaption);
}

void NButtonControl::MoveWindow(const NRect& deviceRect)
{
    if (m_window)
        m_window->Move(deviceRect);
}

void NButtonControl::OnPrimaryUpdate()
{
    // A disabled window is left as it is; for an application variable any nonzero long is on,
    // otherwise the item is read as a bool, and a failed read changes nothing.
    if (GetStatusItem() == 0 || !m_window || !m_window->IsEnabled())
        return;
    bool on = false;
    if (IsAppVariable()) {
        long value = 0;
        if (!ReadPrimaryLong(value))
            return;
        on = value != 0;
    } else if (!ReadPrimaryBool(on)) {
        return;
    }
    m_window->SetState(on);
}

void NButtonControl::OnSecondaryUpdate()
{
    if (m_window && IsCommandStateItem(GetSecondaryItem()))
        UpdateCommandUI();
}

bool NButtonControl::OnPress()
{
    // A press that the routing takes is not sent; either way false is returned.
    if (!RouteNotify())
        SendCommand();
    return false;
}

void NButtonControl::AppendCommandArgs(NCCPMessage& message) const
{
    message.PutInt(GetCommandCode());
    // Only a long-valued application variable adds arguments: the code, then an index such as
    // 1220, then 1 when the window's state to send is true, or 0 (also when there is no window).
    if (IsAppVariable() && GetStatusValueType(GetStatusItem(), GetIndex()) == kValueLong) {
        message.PutInt(GetIndex());
        message.PutInt(m_window && m_window->GetStateToSend() ? 1 : 0);
    }
}

void NButtonControl::Toggle()
{
    // Without a status item there are no two states, matching CanToggle.
    if (GetStatusItem() != 0 && m_window)
        m_window->Toggle();
}

void NButtonControl::Resubscribe()
{
    // In test mode the subscriptions are made without a refresh.
    const bool refresh = !IsTestMode();
    SubscribePrimary(refresh);
    SubscribeSecondary(refresh);
}

void NButtonControl::ApplySettings()
{
    if (!m_window)
        return;
    ShowPicturesAndCaptions();
    // Test mode skips refreshing from the controller; the secondary update runs even for types
    // without a status item.
    if (!IsTestMode()) {
        if (GetStatusItem() != 0)
            OnPrimaryUpdate();
        OnSecondaryUpdate();
    }
    m_window->SetFont(m_font);
}

void NButtonControl::OnTypeLoaded(const NDynamicTypeInfo& type)
{
    // The window id follows the type's command id on every load; captions take the type name only
    // while empty, so saved or edited captions remain.
    m_windowId = static_cast<unsigned>(type.commandId);
    if (m_onCaption.empty())
        m_onCaption = type.name;
    if (m_offCaption.empty())
        m_offCaption = type.name;
}

void NButtonControl::Save(NIniFile& store) const
{
    NDynamicControl::Save(store);
    store.PutString("OnState", m_onPicture);
    store.PutString("OffState", m_offPicture);
    store.PutString("OnCaption", m_onCaption);
    store.PutString("OffCaption", m_offCaption);
    NFont::SaveSettings(m_font, store);
}

// Buttons subscribe with index 0, except that a button of an application variable keeps the variable it was
// given (a stored 0 still takes the type's default when the type is looked up).
void NButtonControl::Load(const NIniFile& store)
{
    NDynamicControl::Load(store);
    // Retired ids are mapped before the status item is looked up, so the item comes from Run Job's
    // type.
    if (IsRetiredRunJobType(GetDynamicTypeId()))
        SetDynamicTypeId(kRunJobType);
    if (StatusItemOfType(GetDynamicTypeId()) != kAppVariableItem)
        SetIndex(0);
    store.GetString("OnState", m_onPicture, "");
    store.GetString("OffState", m_offPicture, "");
    // A file without caption keys gives the caption Command, not the type name, since OnTypeLoaded
    // fills only empty captions.
    store.GetString("OnCaption", m_onCaption, kReadCaption);
    store.GetString("OffCaption", m_offCaption, kReadCaption);
    NFont::LoadSettings(m_font, store);
}

void NButtonControl::SaveToMemento(NMemento& memento) const
{
    memento.PutString(kMementoOnPicture, m_onPicture);
    memento.PutString(kMementoOffPicture, m_offPicture);
    memento.PutString(kMementoOnCaption, m_onCaption);
    memento.PutString(kMementoOffCaption, m_offCaption);
    memento.PutInt(kMementoStatusIndex, GetIndex());
    NFont::PutSettings(m_font, memento);
}

void NButtonControl::RestoreFromMemento(const NMemento& memento)
{
    memento.GetString(kMementoOnPicture, m_onPicture);
    memento.GetString(kMementoOffPicture, m_offPicture);
    memento.GetString(kMementoOnCaption, m_onCaption);
    memento.GetString(kMementoOffCaption, m_offCaption);
    int index = 0;
    // The index is set only when the memento holds one.
    if (memento.GetInt(kMementoStatusIndex, index))
        SetIndex(index);
    NFont::GetSettings(m_font, memento);
}

void NButtonControl::CopyFrom(const NDynamicControl& other)
{
    NDynamicControl::CopyFrom(other);
    const auto* button = dynamic_cast<const NButtonControl*>(&other);
    // Only another button shares these fields, its window id included.
    if (!button || button == this)
        return;
    m_onPicture = button->m_onPicture;
    m_offPicture = button->m_offPicture;
    m_onCaption = button->m_onCaption;
    m_offCaption = button->m_offCaption;
    m_font = button->m_font;
    m_windowId = button->m_windowId;
}

bool NButtonControl::EditProperties(NControlProperties& sheet, const std::function<bool()>& runSheet)
{
    return RunButtonPages(sheet, runSheet, nullptr);
}

bool NButtonControl::RunButtonPages(NControlProperties& sheet, const std::function<bool()>& runSheet,
                                    NPanelPathPage* pathPage)
{
    // A type with a status item gets separate on and off pages; a pure command edits one picture
    // and one caption.
    const bool twoStates = GetStatusItem() != 0;
    NStateBmpPage statePictures;
    NStateTextPage stateTexts;
    NBmpSelectPage picture;
    NMultiLineTextPage caption;
    if (twoStates) {
        statePictures.onFileName = m_onPicture;
        statePictures.offFileName = m_offPicture;
        stateTexts.onText = m_onCaption;
        stateTexts.offText = m_offCaption;
        sheet.AddPage(statePictures);
        sheet.AddPage(stateTexts);
    } else {
        picture.fileName = m_onPicture;
        caption.text = m_onCaption;
        sheet.AddPage(picture);
        sheet.AddPage(caption);
    }
    NAppSpecVarPage variable;
    // A given path page takes the place of the Variable page.
    const bool hasVariable = !pathPage && IsAppVariable();
    if (hasVariable) {
        variable.dynamicType = GetDynamicTypeId();
        variable.variable = GetIndex();
        sheet.AddPage(variable);
    }
    NFontPage font;
    // The font page starts from the window's current font when there is a window, otherwise from
    // the stored one.
    font.font = m_window ? m_window->GetFontSettings() : m_font;
    sheet.AddPage(font, true);
    if (pathPage)
        sheet.AddPage(*pathPage, true);

    if (!runSheet())
        return false;
    bool changed = false;
    if (twoStates) {
        changed |= TakeIfChanged(m_onPicture, statePictures.onFileName);
        changed |= TakeIfChanged(m_offPicture, statePictures.offFileName);
        changed |= TakeIfChanged(m_onCaption, stateTexts.onText);
        changed |= TakeIfChanged(m_offCaption, stateTexts.offText);
    } else {
        changed |= TakeIfChanged(m_onPicture, picture.fileName);
        // With a single state, the one picture is stored as both the on and the off picture.
        changed |= TakeIfChanged(m_offPicture, picture.fileName);
        changed |= TakeIfChanged(m_onCaption, caption.text);
    }
    // A changed variable needs a new subscription so that the button reads the new index.
    if (hasVariable && variable.variable != GetIndex()) {
        SetIndex(static_cast<int>(variable.variable));
        Resubscribe();
        changed = true;
    }
    // A changed font also goes straight to the window.
    if (NFont::SettingsDiffer(font.font, m_font)) {
        m_font = font.font;
        if (m_window)
            m_window->SetFont(m_font);
        changed = true;
    }
    return changed;
}

}  // namespace ZEL
