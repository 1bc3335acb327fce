/*
 * Implements the lamp with two picture paths, a window made by the panel's window factory, and a
 * shown state that each primary update takes from the status item's bool, double or long value.
 * Pictures reach the window on creation and in ApplySettings, are stored under OnState and
 * OffState, travel in a memento with the status index, and are edited on a picture page beside the
 * index pages. Every window call outside creation checks for the window, since creation can leave
 * it empty.
 */
#include "NBitmapControl.h"

#include "ControlIndexPages.h"
#include "IControlWindowFactory.h"
#include "IPanelHost.h"
#include "MementoId.h"
#include "NControlProperties.h"
#include "NIniFile.h"
#include "NMemento.h"
#include "NStateBmpPage.h"
#include "StatusItemTypeTable.h"

#include <optional>

namespace ZEL {

NBitmapControl::NBitmapControl(const NBitmapControl& other)
    : NDynamicControl(other),
      m_onPicture(other.m_onPicture),
      m_offPicture(other.m_offPicture),
      m_shownState(other.m_shownState)
{
}

std::unique_ptr<NDynamicControl> NBitmapControl::Build(int kind, const NRect&)
{
    return std::make_unique<NBitmapControl>(kind);
}

std::unique_ptr<NDynamicControl> NBitmapControl::Clone() const
{
    return std::make_unique<NBitmapControl>(*this);
}

void NBitmapControl::CopyFrom(const NDynamicControl& other)
{
    NDynamicControl::CopyFrom(other);
    // The base part is taken from any control, the pictures only from a lamp other than this one.
    if (auto* lamp = dynamic_cast<const NBitmapControl*>(&other); lamp && lamp != this) {
        m_onPicture = lamp->m_onPicture;
        m_offPicture = lamp->m_offPicture;
    }
}

void NBitmapControl::SetPictures(std::string onPicture, std::string offPicture)
{
    m_onPicture = std::move(onPicture);
    m_offPicture = std::move(offPicture);
}

void NBitmapControl::CreateKindWindow(const NRect& deviceRect)
{
    m_window = GetPanel()->GetControlWindowFactory().CreateLampWindow(*this, deviceRect);
    if (!m_window)
        return;
    // Blocked so that presses do nothing; the subscription comes last, after the window has its
    // pictures.
    SetClickBlocked(true);
    m_window->SetPictures(m_onPicture, m_offPicture);
    SubscribePrimary(true);
}

void NBitmapControl::MoveWindow(const NRect& deviceRect)
{
    if (m_window)
        m_window->Move(deviceRect);
}

void NBitmapControl::OnPrimaryUpdate()
{
    if (!m_window || IsActive())
        return;
    std::optional<bool> state;
    bool read = false;
    // The item's value type at this index picks the read: a double 0.5 or a long -3 is on, only an
    // exact zero is off, and any other type leaves the lamp untouched.
    switch (GetStatusValueType(GetStatusItem(), GetIndex())) {
    case kValueBool: {
        bool value = false;
        read = ReadPrimaryBool(value);
        state = value;
        break;
    }
    case kValueDouble: {
        double value = 0.0;
        read = ReadPrimaryDouble(value);
        state = value != 0.0;
        break;
    }
    case kValueLong: {
        long value = 0;
        read = ReadPrimaryLong(value);
        state = value != 0;
        break;
    }
    default:
        return;
    }
    // A failed read also keeps the previous shown state.
    if (!read) {
        m_window->Enable(false);  // a lamp without a value shows nothing
        return;
    }
    m_shownState = *state;
    m_window->SetState(m_shownState);
}

void NBitmapControl::Reset()
{
    NDynamicControl::Reset();
    if (m_window)
        m_window->SetEnteredLook(false);
    OnPrimaryUpdate();
}

void NBitmapControl::Toggle()
{
    // The remembered state flips even without a window, so GetShownState follows the toggle.
    m_shownState = !m_shownState;
    if (m_window)
        m_window->Toggle();
}

void NBitmapControl::ApplySettings()
{
    if (m_window)
        m_window->SetPictures(m_onPicture, m_offPicture);
    OnPrimaryUpdate();
}

void NBitmapControl::Save(NIniFile& store) const
{
    NDynamicControl::Save(store);
    store.PutString("OnState", m_onPicture);
    store.PutString("OffState", m_offPicture);
}

void NBitmapControl::Load(const NIniFile& store)
{
    NDynamicControl::Load(store);
    store.GetString("OnState", m_onPicture, "");
    store.GetString("OffState", m_offPicture, "");
}

void NBitmapControl::SaveToMemento(NMemento& memento) const
{
    memento.PutString(kMementoOnPicture, m_onPicture);
    memento.PutString(kMementoOffPicture, m_offPicture);
    memento.PutInt(kMementoStatusIndex, GetIndex());
}

void NBitmapControl::RestoreFromMemento(const NMemento& memento)
{
    // The index is set only when the memento holds one, so a memento without it keeps the current
    // index.
    memento.GetString(kMementoOnPicture, m_onPicture);
    memento.GetString(kMementoOffPicture, m_offPicture);
    int index = 0;
    if (memento.GetInt(kMementoStatusIndex, index))
        SetIndex(index);
}

bool NBitmapControl::EditProperties(NControlProperties& sheet, const std::function<bool()>& runSheet)
{
    NStateBmpPage picturePage;
    ControlIndexPages indexPages;
    picturePage.onFileName = m_onPicture;
    picturePage.offFileName = m_offPicture;
    sheet.AddPage(picturePage);
    using P = ControlIndexPages;
    indexPages.Add(sheet, *this, P::kInput | P::kOutput | P::kVariable, P::kInput | P::kOutput | P::kVariable);
    // A cancelled sheet returns false before anything is taken back.
    if (!runSheet())
        return false;

    bool changed = false;
    // Either picture differing sets both together.
    if (picturePage.onFileName != m_onPicture || picturePage.offFileName != m_offPicture) {
        SetPictures(picturePage.onFileName, picturePage.offFileName);
        changed = true;
    }
    // A new index needs a new subscription so that the lamp reads the item at that index.
    if (const int index = indexPages.TakeIndex(GetIndex()); index != GetIndex()) {
        SetIndex(index);
        Resubscribe();
        changed = true;
    }
    return changed;
}

}  // namespace ZEL
