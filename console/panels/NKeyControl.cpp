/*
 * Implements a keypad key showing one caption in a chosen font; its zero-based index gives the key
 * number sent to the controller. Press and release send a message of the control's class carrying
 * key down or key up and that number, while the command path appends key down only. A new key is
 * renamed from its index once its type is loaded. Text, index and font round-trip through the
 * panel store and through a memento, and a property sheet edits all three.
 */
#include "NKeyControl.h"

#include "IControlWindowFactory.h"
#include "IPanelHost.h"
#include "MementoId.h"
#include "NCCPMessage.h"
#include "NControlProperties.h"
#include "NFont.h"
#include "NFontPage.h"
#include "NIniFile.h"
#include "NKeyPage.h"
#include "NMemento.h"
#include "NMultiLineTextPage.h"
#include "TakeIfChanged.h"

#include <fmt/core.h>

namespace ZEL {

// A fresh key starts as "Key 1" and is renamed in OnTypeLoaded; a key that will be read starts
// with empty text for Load to fill.
NKeyControl::NKeyControl(int kind, bool fresh)
    : NDynamicControl(kind), m_text(fresh ? "Key 1" : ""), m_textFromIndex(fresh)
{
    NFont::InitSettings(m_font);
}

// Clearing m_textFromIndex keeps the copied text from being replaced by a rename. The window is
// not copied.
NKeyControl::NKeyControl(const NKeyControl& other)
    : NDynamicControl(other), m_text(other.m_text), m_font(other.m_font), m_textFromIndex(false)
{
}

NKeyControl::~NKeyControl()
{
    if (m_window)
        m_window->ReleasePress();
    m_window.reset();
}

std::unique_ptr<NDynamicControl> NKeyControl::Clone() const
{
    return std::make_unique<NKeyControl>(*this);
}

// The factory sets the index after building a new key; the type lookup that ends it comes after.
void NKeyControl::OnTypeLoaded(const NDynamicTypeInfo&)
{
    if (!m_textFromIndex)
        return;
    // Index 4 gives "Key 5". The flag is cleared, so the rename happens once.
    m_text = fmt::format("Key {}", static_cast<long>(GetIndex()) + 1);
    m_textFromIndex = false;
}

void NKeyControl::CreateKindWindow(const NRect& deviceRect)
{
    // The same text serves as both captions, so pressed and released keys read alike.
    m_window = GetPanel()->GetControlWindowFactory().CreateButtonWindow(*this, deviceRect, kWindowId, m_font);
    if (!m_window)
        return;
    m_window->SetCaptions(m_text, m_text);
    SetClickBlocked(false);
    SubscribeSecondary(true);
    m_window->SetDoubleClickPresses(true);
}

void NKeyControl::MoveWindow(const NRect& deviceRect)
{
    if (m_window)
        m_window->Move(deviceRect);
}

void NKeyControl::OnSecondaryUpdate()
{
    if (m_window && GetSecondaryItem() == kExecutionStateItem)
        UpdateCommandUI();
}

bool NKeyControl::OnPress()
{
    SendKey(kKeyDown);
    return true;
}

bool NKeyControl::OnRelease()
{
    SendKey(kKeyUp);
    return true;
}

// The controller numbers its keys from 1; an index read from a damaged file wraps as the 32-bit field does.
int NKeyControl::KeyNumber() const
{
    // Index 0 gives key 1 and index 4 gives 5; an index of -1 gives 0.
    return static_cast<int>(static_cast<unsigned>(GetIndex()) + 1u);
}

void NKeyControl::SendKey(int code) const
{
    NCCPMessage message(GetMessageClass());
    message.PutInt(code);
    message.PutInt(KeyNumber());
    Send(message);
}

void NKeyControl::AppendCommandArgs(NCCPMessage& message) const
{
    // Only key down is appended; the key-up message comes from OnRelease alone.
    message.PutInt(kKeyDown);
    message.PutInt(KeyNumber());
}

void NKeyControl::Resubscribe()
{
    // Unlike the jog arrow, a key stays subscribed in test mode too.
    SubscribeSecondary(true);
}

void NKeyControl::ApplySettings()
{
    // Without a window there is nothing to update; CreateKindWindow uses the same text and font
    // when it builds the window.
    if (!m_window)
        return;
    m_window->SetCaptions(m_text, m_text);
    m_window->SetFont(m_font);
}

void NKeyControl::Save(NIniFile& store) const
{
    NDynamicControl::Save(store);
    store.PutString("Text", m_text);
    NFont::SaveSettings(m_font, store);
}

void NKeyControl::Load(const NIniFile& store)
{
    NDynamicControl::Load(store);
    // A missing Text key gives an empty caption. Clearing the flag stops a later OnTypeLoaded from
    // overwriting the text just read.
    store.GetString("Text", m_text, "");
    NFont::LoadSettings(m_font, store);
    m_textFromIndex = false;
}

void NKeyControl::SaveToMemento(NMemento& memento) const
{
    memento.PutString(kMementoKeyText, m_text);
    memento.PutInt(kMementoStatusIndex, GetIndex());
    NFont::PutSettings(m_font, memento);
}

void NKeyControl::RestoreFromMemento(const NMemento& memento)
{
    memento.GetString(kMementoKeyText, m_text);
    int index = 0;
    // The index changes only when the memento holds it.
    if (memento.GetInt(kMementoStatusIndex, index))
        SetIndex(index);
    NFont::GetSettings(m_font, memento);
}

void NKeyControl::CopyFrom(const NDynamicControl& other)
{
    NDynamicControl::CopyFrom(other);
    // Another kind of control copies only the base fields, and copying from itself changes
    // nothing.
    if (const auto* key = dynamic_cast<const NKeyControl*>(&other); key && key != this) {
        m_text = key->m_text;
        m_font = key->m_font;
    }
}

bool NKeyControl::EditProperties(NControlProperties& sheet, const std::function<bool()>& runSheet)
{
    NMultiLineTextPage text;
    text.text = m_text;
    sheet.AddPage(text);
    NFontPage font;
    // The page starts from the window's own font when a window exists, which may differ from
    // m_font.
    font.font = m_window ? m_window->GetFontSettings() : m_font;
    sheet.AddPage(font);
    NKeyPage key;
    key.zeroBasedNumber = GetIndex();
    sheet.AddPage(key, true);
    if (!runSheet())
        return false;

    // New text reaches the window only through ApplySettings, whereas a changed font is set on the
    // window right here.
    bool changed = TakeIfChanged(m_text, text.text);
    if (NFont::SettingsDiffer(font.font, m_font)) {
        m_font = font.font;
        if (m_window)
            m_window->SetFont(m_font);
        changed = true;
    }
    if (key.zeroBasedNumber != GetIndex()) {
        SetIndex(key.zeroBasedNumber);
        // Runs after SetIndex, so the subscription sees the new key number.
        Resubscribe();
        changed = true;
    }
    return changed;
}

}  // namespace ZEL
