/*
 * Runs a progress bar bound to one status item. The window gets the range, orientation and test
 * value, and each primary update sets the bar to the item's display number, or 0 when none can be
 * read. A new bar takes its orientation from the shape of its rectangle, and a loaded one from the
 * Horiz key. The same settings travel through the panel file, the memento and a sheet of range,
 * index and test-value pages, where the limits are edited as whole numbers.
 */
#include "NProgressControl.h"

#include "ControlIndexPages.h"
#include "DisplayValue.h"
#include "IControlWindowFactory.h"
#include "IPanelHost.h"
#include "MementoId.h"
#include "NControlProperties.h"
#include "NIniFile.h"
#include "NMemento.h"
#include "NNumericTestPage.h"
#include "NProgressPage.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace ZEL {

namespace {

constexpr double kDefaultMinimum = 0.0;
constexpr double kDefaultMaximum = 100.0;
// The test value of a new bar. A loaded bar without a Test key gets half its range's span instead.
constexpr double kNewTestValue = 50.0;

// The whole number the range page shows for a limit: truncated, held in the range of int.
int WholeLimit(double value)
{
    // NaN maps to 0. Other values are truncated toward zero and then clamped before the cast, so
    // the conversion stays within int: 12.7 gives 12, -3.9 gives -3 and 1e12 gives INT_MAX.
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(value), double{INT_MIN}, double{INT_MAX}));
}

}  // namespace

// A rectangle at least as wide as it is tall gives a horizontal bar: 200 by 20 is horizontal, 20
// by 200 vertical, and a square is horizontal.
NProgressControl::NProgressControl(int kind, const NRect& itemRect)
    : NDynamicControl(kind), m_horizontal(itemRect.Width() >= itemRect.Height()), m_testValue(kNewTestValue)
{
}

NProgressControl::NProgressControl(const NProgressControl& other)
    : NDynamicControl(other),
      m_minimum(other.m_minimum),
      m_maximum(other.m_maximum),
      m_horizontal(other.m_horizontal),
      m_testValue(other.m_testValue)
{
}

std::unique_ptr<NDynamicControl> NProgressControl::BuildNew(int kind, const NRect& itemRect)
{
    return std::make_unique<NProgressControl>(kind, itemRect);
}

std::unique_ptr<NDynamicControl> NProgressControl::BuildFromStore(int kind, const NRect&)
{
    // The orientation comes from the file (horizontal when the key is missing), not from the rectangle.
    return std::make_unique<NProgressControl>(kind, NRect{0, 0, 1, 1});
}

std::unique_ptr<NDynamicControl> NProgressControl::Clone() const
{
    return std::make_unique<NProgressControl>(*this);
}

void NProgressControl::CopyFrom(const NDynamicControl& other)
{
    NDynamicControl::CopyFrom(other);
    // Only another progress bar gives its limits, orientation and test value, and copying from
    // itself is skipped.
    if (auto* bar = dynamic_cast<const NProgressControl*>(&other); bar && bar != this) {
        m_minimum = bar->m_minimum;
        m_maximum = bar->m_maximum;
        m_horizontal = bar->m_horizontal;
        m_testValue = bar->m_testValue;
    }
}

void NProgressControl::SetRange(double minimum, double maximum)
{
    // Only the stored limits change; a window shows them after ApplySettings.
    m_minimum = minimum;
    m_maximum = maximum;
}

void NProgressControl::CreateKindWindow(const NRect& deviceRect)
{
    m_window = GetPanel()->GetControlWindowFactory().CreateBarWindow(*this, deviceRect);
    if (!m_window)
        return;
    ShowSettings();
    SubscribePrimary(true);
}

void NProgressControl::ShowSettings()
{
    // Needs m_window; both callers check it first.
    m_window->SetRange(m_minimum, m_maximum);
    m_window->SetHorizontal(m_horizontal);
    m_window->SetTestValue(m_testValue);
}

void NProgressControl::MoveWindow(const NRect& deviceRect)
{
    if (m_window)
        m_window->Move(deviceRect);
}

void NProgressControl::OnPrimaryUpdate()
{
    if (m_window)
        m_window->SetValue(ReadDisplayNumber(*this).value_or(0.0));
}

void NProgressControl::ApplySettings()
{
    if (m_window)
        ShowSettings();
    OnPrimaryUpdate();
}

void NProgressControl::Save(NIniFile& store) const
{
    NDynamicControl::Save(store);
    store.PutDouble("Min", m_minimum);
    store.PutDouble("Max", m_maximum);
    store.PutBool("Horiz", m_horizontal);
    store.PutDouble("Test", m_testValue);
}

void NProgressControl::Load(const NIniFile& store)
{
    NDynamicControl::Load(store);
    store.GetDouble("Min", m_minimum, kDefaultMinimum);
    store.GetDouble("Max", m_maximum, kDefaultMaximum);
    store.GetBool("Horiz", m_horizontal, true);
    // The default uses the limits just loaded: Min 0 and Max 100 give 50, while Min 20 and Max 100
    // give 40.
    store.GetDouble("Test", m_testValue, (m_maximum - m_minimum) * 0.5);
}

void NProgressControl::SaveToMemento(NMemento& memento) const
{
    // The memento carries the index, the limits, the test value and the orientation.
    memento.PutInt(kMementoStatusIndex, GetIndex());
    memento.PutDouble(kMementoMinimum, m_minimum);
    memento.PutDouble(kMementoMaximum, m_maximum);
    memento.PutDouble(kMementoTestValue, m_testValue);
    memento.PutBool(kMementoHorizontal, m_horizontal);
}

void NProgressControl::RestoreFromMemento(const NMemento& memento)
{
    int index = 0;
    // The index is set only when the memento holds one.
    if (memento.GetInt(kMementoStatusIndex, index))
        SetIndex(index);
    memento.GetDouble(kMementoMinimum, m_minimum);
    memento.GetDouble(kMementoMaximum, m_maximum);
    memento.GetDouble(kMementoTestValue, m_testValue);
    memento.GetBool(kMementoHorizontal, m_horizontal);
}

bool NProgressControl::EditProperties(NControlProperties& sheet, const std::function<bool()>& runSheet)
{
    NProgressPage rangePage;
    ControlIndexPages indexPages;
    NNumericTestPage testPage;
    // The limits show as whole ints: 99.5 shows as 99, and a NaN limit shows as 0.
    rangePage.minimum = WholeLimit(m_minimum);
    rangePage.maximum = WholeLimit(m_maximum);
    rangePage.orientation = m_horizontal ? 0 : 1;
    sheet.AddPage(rangePage, true);
    using P = ControlIndexPages;
    // Index pages for axis, progress and variable items; TakeIndex gives the chosen index after
    // OK.
    indexPages.Add(sheet, *this, P::kAxis | P::kProgress | P::kVariable, 0);
    testPage.SetValue(m_testValue);
    sheet.AddPage(testPage);
    if (!runSheet())
        return false;

    bool changed = false;
    // The page holds whole numbers: any OK makes fractional limits whole.
    if (rangePage.minimum != m_minimum) {
        m_minimum = rangePage.minimum;
        changed = true;
    }
    if (rangePage.maximum != m_maximum) {
        m_maximum = rangePage.maximum;
        changed = true;
    }
    // An orientation other than 0 or 1 leaves the bar as it was.
    if (rangePage.orientation == 0 || rangePage.orientation == 1) {
        const bool horizontal = rangePage.orientation == 0;
        // The comparison happens before m_horizontal is overwritten, so a flip counts as a change.
        changed = changed || horizontal != m_horizontal;
        m_horizontal = horizontal;
    }
    if (const double test = testPage.GetValue(); test != m_testValue) {
        m_testValue = test;
        changed = true;
    }
    // A new index resubscribes the bar, so it follows the new item.
    if (const int index = indexPages.TakeIndex(GetIndex()); index != GetIndex()) {
        SetIndex(index);
        Resubscribe();
        changed = true;
    }
    return changed;
}

}  // namespace ZEL
