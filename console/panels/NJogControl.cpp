/*
 * Implements a jog arrow that keeps its own direction (left 0, right 1, up 2, down 3) and a
 * positive flag, and hands both to its window in the window's arrow numbering. Press, drag and
 * release each send the same command: command code, axis index, then the speed the window reports
 * at that moment. Settings are saved and loaded after the base control's fields, in the store's
 * current section, which the caller must have set. The property sheet edits them through a jog
 * page and an axis page.
 */
#include "NJogControl.h"

#include "IControlWindowFactory.h"
#include "IPanelHost.h"
#include "JogArrowModel.h"
#include "NAxisPage.h"
#include "NCCPMessage.h"
#include "NControlProperties.h"
#include "NIniFile.h"
#include "NJogPage.h"

namespace ZEL {

// Strictly narrower gives up: a 20 by 60 rectangle points up, while 60 by 20 and a 40 by 40 square
// point right.
NJogControl::NJogControl(int kind, const NRect& itemRect)
    : NDynamicControl(kind), m_direction(itemRect.Width() < itemRect.Height() ? kUp : kRight)
{
}

// The window is not copied; m_window starts empty, so the copy creates its own through
// CreateKindWindow.
NJogControl::NJogControl(const NJogControl& other)
    : NDynamicControl(other), m_direction(other.m_direction), m_positive(other.m_positive)
{
}

NJogControl::~NJogControl()
{
    if (m_window)
        m_window->ReleasePress();
    m_window.reset();
}

std::unique_ptr<NDynamicControl> NJogControl::Clone() const
{
    return std::make_unique<NJogControl>(*this);
}

// The control's and the window's numberings differ, so every value crossing between the control
// and its window or page goes through this function or DirectionOfArrow.
int NJogControl::ArrowOfDirection(int direction)
{
    switch (direction) {
    case kLeft: return JogArrowModel::kLeft;
    case kRight: return JogArrowModel::kRight;
    case kDown: return JogArrowModel::kDown;
    default: return JogArrowModel::kUp;
    }
}

// Any arrow outside the three cases, including -1 for none, becomes kUp; EditProperties therefore
// filters out negative arrows before calling this.
int NJogControl::DirectionOfArrow(int arrow)
{
    switch (arrow) {
    case JogArrowModel::kLeft: return kLeft;
    case JogArrowModel::kRight: return kRight;
    case JogArrowModel::kDown: return kDown;
    default: return kUp;
    }
}

void NJogControl::CreateKindWindow(const NRect& deviceRect)
{
    // The factory may return no window; clicks are then left as they were and no secondary item is
    // subscribed.
    m_window = GetPanel()->GetControlWindowFactory().CreateJogWindow(*this, deviceRect);
    if (!m_window)
        return;
    m_window->SetDirection(ArrowOfDirection(m_direction));
    m_window->SetPositive(m_positive);
    SetClickBlocked(false);
    SubscribeSecondary(true);
}

void NJogControl::MoveWindow(const NRect& deviceRect)
{
    if (m_window)
        m_window->Move(deviceRect);
}

void NJogControl::OnSecondaryUpdate()
{
    // Secondary items other than the execution state are ignored.
    if (m_window && GetSecondaryItem() == kExecutionStateItem)
        UpdateCommandUI();
}

bool NJogControl::OnPress()
{
    SendCommand();
    return true;
}

bool NJogControl::OnDrag()
{
    SendCommand();
    return true;
}

bool NJogControl::OnRelease()
{
    SendCommand();
    return true;
}

// A disabled arrow never moves the axis, whatever speed it last had.
void NJogControl::AppendCommandArgs(NCCPMessage& message) const
{
    // Argument order: command code, zero-based axis index, speed.
    message.PutInt(GetCommandCode());
    message.PutInt(GetIndex());
    message.PutInt(m_window && m_window->IsEnabled() ? m_window->GetSpeed() : 0);
}

void NJogControl::Resubscribe()
{
    // In test mode the secondary subscription is dropped; with no window IsTestMode is false, so
    // it subscribes.
    SubscribeSecondary(!IsTestMode());
}

void NJogControl::ApplySettings()
{
    // Without a window there is nothing to update; CreateKindWindow applies the same two settings
    // when it builds the window.
    if (!m_window)
        return;
    m_window->SetDirection(ArrowOfDirection(m_direction));
    m_window->SetPositive(m_positive);
    if (!IsTestMode())
        OnSecondaryUpdate();
}

void NJogControl::Save(NIniFile& store) const
{
    NDynamicControl::Save(store);
    store.PutInt("Direction", m_direction);
    store.PutBool("Positive", m_positive);
}

// Older panel files name the axis under "Message".
void NJogControl::Load(const NIniFile& store)
{
    NDynamicControl::Load(store);
    // Missing keys give up and positive. Direction is not range-checked: a stored 7 is kept and
    // shows as an up arrow.
    store.GetInt("Direction", m_direction, kUp);
    store.GetBool("Positive", m_positive, true);
    int axis = 0;
    // A present Message key replaces the index that the base Load set, even when its value is 0.
    if (store.GetInt("Message", axis, 0))
        SetIndex(axis);
}

void NJogControl::CopyFrom(const NDynamicControl& other)
{
    NDynamicControl::CopyFrom(other);
    // Another kind of control copies only the base fields, and copying from itself changes
    // nothing.
    if (const auto* jog = dynamic_cast<const NJogControl*>(&other); jog && jog != this) {
        m_direction = jog->m_direction;
        m_positive = jog->m_positive;
    }
}

bool NJogControl::EditProperties(NControlProperties& sheet, const std::function<bool()>& runSheet)
{
    NJogPage jog;
    jog.positive = m_positive;
    jog.orientation = ArrowOfDirection(m_direction);
    sheet.AddPage(jog);
    NAxisPage axis;
    axis.zeroBasedNumber = GetIndex();
    sheet.AddPage(axis, true);
    // A cancelled sheet leaves every setting as it was.
    if (!runSheet())
        return false;

    bool changed = false;
    if (jog.positive != m_positive) {
        m_positive = jog.positive;
        changed = true;
    }
    // No arrow chosen, or the arrow shown, keeps the direction as stored.
    if (jog.orientation >= 0 && jog.orientation != ArrowOfDirection(m_direction)) {
        m_direction = DirectionOfArrow(jog.orientation);
        changed = true;
    }
    if (axis.zeroBasedNumber != GetIndex()) {
        SetIndex(axis.zeroBasedNumber);
        // Runs after SetIndex, so the subscription sees the new axis.
        Resubscribe();
        changed = true;
    }
    return changed;
}

}  // namespace ZEL
