/*
 * Runs a digital output's button. The window shows the output's on and off pictures and captions,
 * and the primary subscription keeps it in step with the controller's output state. A press either
 * sends the opposite state at once or, on a dialog panel, only flips the button and gives it the
 * entered look until the panel's OK sends it. Pictures, captions and font travel through the panel
 * file, the memento and the property sheet, and ApplySettings pushes them to an existing window.
 * Nearly every window call checks that CreateKindWindow produced a window.
 */
#include "NOutputControl.h"

#include "IControlWindowFactory.h"
#include "IPanelHost.h"
#include "MementoId.h"
#include "NCCPMessage.h"
#include "NControlProperties.h"
#include "NFont.h"
#include "NFontPage.h"
#include "NIniFile.h"
#include "NMemento.h"
#include "NOutputPage.h"
#include "NStateBmpPage.h"
#include "NStateTextPage.h"
#include "TakeIfChanged.h"

namespace ZEL {

namespace {

// Captions used when the panel file has no OnCaption or OffCaption key; they match the header's
// initial values.
constexpr const char* kOnCaption = "Output On";
constexpr const char* kOffCaption = "Output Off";

}  // namespace

NOutputControl::NOutputControl(int kind) : NDynamicControl(kind)
{
    // The font starts from NFont's initial settings until Load or a memento replaces them.
    NFont::InitSettings(m_font);
}

// Copies the settings and the last state but not the window, so the copy has none until its own
// CreateKindWindow runs.
NOutputControl::NOutputControl(const NOutputControl& other)
    : NDynamicControl(other),
      m_onPicture(other.m_onPicture),
      m_offPicture(other.m_offPicture),
      m_onCaption(other.m_onCaption),
      m_offCaption(other.m_offCaption),
      m_outputState(other.m_outputState),
      m_font(other.m_font)
{
}

NOutputControl::~NOutputControl()
{
    // Any press the window still holds is released before the window is destroyed.
    if (m_window)
        m_window->ReleasePress();
    m_window.reset();
}

std::unique_ptr<NDynamicControl> NOutputControl::Clone() const
{
    return std::make_unique<NOutputControl>(*this);
}

void NOutputControl::CreateKindWindow(const NRect& deviceRect)
{
    // The button window starts with the current font. If creation fails, the control stays
    // windowless and the rest of the setup is skipped.
    m_window = GetPanel()->GetControlWindowFactory().CreateButtonWindow(*this, deviceRect, kWindowId, m_font);
    if (!m_window)
        return;
    ShowPicturesAndCaptions();
    SubscribePrimary(false);
    SubscribeSecondary(true);
    SetClickBlocked(false);
}

void NOutputControl::ShowPicturesAndCaptions()
{
    // Needs m_window; both callers check it first.
    m_window->SetPictures(m_onPicture, m_offPicture);
    m_window->SetCaptions(m_onCaption, m_offCaption);
}

void NOutputControl::MoveWindow(const NRect& deviceRect)
{
    if (m_window)
        m_window->Move(deviceRect);
}

// An entered state waits for the dialog panel's OK: live values do not overwrite it.
void NOutputControl::OnPrimaryUpdate()
{
    // Only the digital output item drives the button; any other status item leaves it as it is.
    if (IsActive() || GetStatusItem() != kDigitalOutputItem || !m_window)
        return;
    bool on = false;
    // A failed read, for example when the controller has gone or the value is invalid, disables
    // the button instead of leaving a stale state shown; m_outputState keeps its last value.
    if (!ReadPrimaryBool(on)) {
        m_window->Enable(false);
        return;
    }
    m_outputState = on;
    m_window->SetState(on);
}

bool NOutputControl::OnPress()
{
    // On a dialog panel, the first press marks the control as dialog input and gives it the
    // entered look. Every press then only flips the button locally and returns true, while the
    // sending path returns false.
    if (IsInDialogPanel()) {
        if (!IsActive()) {
            SetDialogInput(true);
            if (m_window)
                m_window->SetEnteredLook(true);
        }
        if (m_window)
            m_window->Toggle();
        return true;
    }
    // Elsewhere the press sends at once; AppendCommandArgs takes the state to send from the
    // window.
    SendCommand();
    return false;
}

void NOutputControl::AppendCommandArgs(NCCPMessage& message) const
{
    // m_outputState is mutable so that this const method can record the state sent. Without a
    // window, off is sent.
    m_outputState = m_window && m_window->GetStateToSend();
    // Arguments in order: command code, status index, then 1 for on or 0 for off.
    message.PutInt(GetCommandCode());
    message.PutInt(GetIndex());
    message.PutInt(m_outputState ? 1 : 0);
}

void NOutputControl::Reset()
{
    // After the base reset the entered look is cleared and, outside test mode, the live state is
    // read again, so the button shows the controller's state rather than the entered one.
    NDynamicControl::Reset();
    if (m_window)
        m_window->SetEnteredLook(false);
    if (!IsTestMode())
        OnPrimaryUpdate();
}

void NOutputControl::Toggle()
{
    if (m_window)
        m_window->Toggle();
}

void NOutputControl::Resubscribe()
{
    // In test mode neither subscription is refreshed at once.
    const bool refresh = !IsTestMode();
    SubscribePrimary(refresh);
    SubscribeSecondary(refresh);
}

void NOutputControl::ApplySettings()
{
    if (!m_window)
        return;
    // Pictures, captions and font are pushed to the window, and outside test mode the output state
    // is read again.
    ShowPicturesAndCaptions();
    m_window->SetFont(m_font);
    if (!IsTestMode())
        OnPrimaryUpdate();
}

void NOutputControl::Save(NIniFile& store) const
{
    NDynamicControl::Save(store);
    store.PutString("OnState", m_onPicture);
    store.PutString("OffState", m_offPicture);
    store.PutString("OnCaption", m_onCaption);
    store.PutString("OffCaption", m_offCaption);
    NFont::SaveSettings(m_font, store);
}

void NOutputControl::Load(const NIniFile& store)
{
    NDynamicControl::Load(store);
    // Missing picture keys load as empty paths; missing caption keys load as the default captions.
    store.GetString("OnState", m_onPicture, "");
    store.GetString("OffState", m_offPicture, "");
    store.GetString("OnCaption", m_onCaption, kOnCaption);
    store.GetString("OffCaption", m_offCaption, kOffCaption);
    NFont::LoadSettings(m_font, store);
}

void NOutputControl::SaveToMemento(NMemento& memento) const
{
    // The memento carries the status index, captions, pictures and font, but not the output state.
    memento.PutInt(kMementoStatusIndex, GetIndex());
    memento.PutString(kMementoOnCaption, m_onCaption);
    memento.PutString(kMementoOffCaption, m_offCaption);
    memento.PutString(kMementoOnPicture, m_onPicture);
    memento.PutString(kMementoOffPicture, m_offPicture);
    NFont::PutSettings(m_font, memento);
}

void NOutputControl::RestoreFromMemento(const NMemento& memento)
{
    int index = 0;
    // The index is set only when the memento holds one.
    if (memento.GetInt(kMementoStatusIndex, index))
        SetIndex(index);
    memento.GetString(kMementoOnCaption, m_onCaption);
    memento.GetString(kMementoOffCaption, m_offCaption);
    memento.GetString(kMementoOnPicture, m_onPicture);
    memento.GetString(kMementoOffPicture, m_offPicture);
    NFont::GetSettings(m_font, memento);
}

void NOutputControl::CopyFrom(const NDynamicControl& other)
{
    NDynamicControl::CopyFrom(other);
    const auto* output = dynamic_cast<const NOutputControl*>(&other);
    // A source of another kind copies only the base fields, and copying from itself is skipped.
    if (!output || output == this)
        return;
    m_onPicture = output->m_onPicture;
    m_offPicture = output->m_offPicture;
    m_onCaption = output->m_onCaption;
    m_offCaption = output->m_offCaption;
    m_font = output->m_font;
}

bool NOutputControl::EditProperties(NControlProperties& sheet, const std::function<bool()>& runSheet)
{
    NStateBmpPage pictures;
    pictures.onFileName = m_onPicture;
    pictures.offFileName = m_offPicture;
    sheet.AddPage(pictures);
    NStateTextPage texts;
    texts.onText = m_onCaption;
    texts.offText = m_offCaption;
    sheet.AddPage(texts);
    NFontPage font;
    // The font page starts from the window's font when there is a window, so it shows what is on
    // screen.
    font.font = m_window ? m_window->GetFontSettings() : m_font;
    sheet.AddPage(font);
    NOutputPage output;
    output.zeroBasedNumber = GetIndex();
    sheet.AddPage(output, true);
    // Cancel keeps every setting and reports no change.
    if (!runSheet())
        return false;

    // TakeIfChanged copies each field that differs. Because |= evaluates its right side every
    // time, every field is taken even after the first change.
    bool changed = TakeIfChanged(m_onPicture, pictures.onFileName);
    changed |= TakeIfChanged(m_offPicture, pictures.offFileName);
    changed |= TakeIfChanged(m_onCaption, texts.onText);
    changed |= TakeIfChanged(m_offCaption, texts.offText);
    if (NFont::SettingsDiffer(font.font, m_font)) {
        m_font = font.font;
        if (m_window)
            m_window->SetFont(m_font);
        changed = true;
    }
    // A new index resubscribes both items, so the button follows the new output.
    if (output.zeroBasedNumber != GetIndex()) {
        SetIndex(output.zeroBasedNumber);
        Resubscribe();
        changed = true;
    }
    return changed;
}

}  // namespace ZEL
