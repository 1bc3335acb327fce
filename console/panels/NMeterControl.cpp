/*
 * Draws a needle meter for a numeric status value, with its range, ticks, angles, colours and test
 * value kept together in m_settings. The settings go to the window in ShowSettings, both when it
 * is created and after an edit. They are stored under their own keys in the panel file and, except
 * for the colours, travel in the Edit Type memento together with the status index. New values
 * reach the needle through OnPrimaryUpdate.
 */
#include "NMeterControl.h"

#include "ControlIndexPages.h"
#include "DisplayValue.h"
#include "IControlWindowFactory.h"
#include "IPanelHost.h"
#include "MementoId.h"
#include "NControlProperties.h"
#include "NIniFile.h"
#include "NMemento.h"
#include "NMeterPage.h"
#include "NNumericTestPage.h"

namespace ZEL {

namespace {

// Colours are stored as plain ints and cast back on load.
void PutColour(NIniFile& store, const char* key, ColourRef colour)
{
    store.PutInt(key, static_cast<int>(colour));
}

void GetColour(const NIniFile& store, const char* key, ColourRef& colour, ColourRef defaultColour)
{
    int value = 0;
    store.GetInt(key, value, static_cast<int>(defaultColour));
    colour = static_cast<ColourRef>(value);
}

}  // namespace

NMeterControl::NMeterControl(const NMeterControl& other) : NDynamicControl(other), m_settings(other.m_settings) {}

// The rect is not used; the kind alone builds the control.
std::unique_ptr<NDynamicControl> NMeterControl::Build(int kind, const NRect&)
{
    return std::make_unique<NMeterControl>(kind);
}

std::unique_ptr<NDynamicControl> NMeterControl::Clone() const
{
    return std::make_unique<NMeterControl>(*this);
}

void NMeterControl::CopyFrom(const NDynamicControl& other)
{
    NDynamicControl::CopyFrom(other);
    // Copying from itself or from another kind of control keeps the current settings.
    if (auto* meter = dynamic_cast<const NMeterControl*>(&other); meter && meter != this)
        m_settings = meter->m_settings;
}

void NMeterControl::CreateKindWindow(const NRect& deviceRect)
{
    m_window = GetPanel()->GetControlWindowFactory().CreateNeedleMeterWindow(*this, deviceRect);
    if (!m_window)
        return;
    // The settings are shown before subscribing, so the first value lands on the configured range.
    ShowSettings();
    SubscribePrimary(true);
}

// The window takes a start angle only below its stop angle and a stop angle only above its start angle, in
// this order, as the panel file's values always were.
void NMeterControl::ShowSettings()
{
    m_window->SetRange(m_settings.minimum, m_settings.maximum);
    m_window->SetTicks(m_settings.ticks);
    m_window->SetStartAngle(m_settings.startAngle);
    m_window->SetStopAngle(m_settings.stopAngle);
    m_window->SetBackColour(m_settings.back);
    m_window->SetScaleColour(m_settings.scale);
    m_window->SetNeedleColour(m_settings.needle);
    m_window->SetTestValue(m_settings.testValue);
}

void NMeterControl::MoveWindow(const NRect& deviceRect)
{
    if (m_window)
        m_window->Move(deviceRect);
}

void NMeterControl::OnPrimaryUpdate()
{
    if (!m_window)
        return;
    // When no number is read, the needle stays where it was.
    if (auto value = ReadDisplayNumber(*this))
        m_window->SetValue(*value);
}

void NMeterControl::ApplySettings()
{
    if (m_window)
        ShowSettings();
    // The value is redrawn after the settings, since the range may have changed.
    OnPrimaryUpdate();
}

void NMeterControl::Save(NIniFile& store) const
{
    NDynamicControl::Save(store);
    store.PutDouble("Start", m_settings.startAngle);
    store.PutDouble("Stop", m_settings.stopAngle);
    store.PutDouble("Max", m_settings.maximum);
    store.PutDouble("Min", m_settings.minimum);
    store.PutInt("Ticks", m_settings.ticks);
    store.PutDouble("Test", m_settings.testValue);
    PutColour(store, "Back", m_settings.back);
    PutColour(store, "Scale", m_settings.scale);
    PutColour(store, "Needle", m_settings.needle);
}

void NMeterControl::Load(const NIniFile& store)
{
    NDynamicControl::Load(store);
    // A default-built Settings gives the value for each missing key.
    const Settings defaults;
    store.GetDouble("Start", m_settings.startAngle, defaults.startAngle);
    store.GetDouble("Stop", m_settings.stopAngle, defaults.stopAngle);
    store.GetDouble("Max", m_settings.maximum, defaults.maximum);
    store.GetDouble("Min", m_settings.minimum, defaults.minimum);
    store.GetInt("Ticks", m_settings.ticks, defaults.ticks);
    store.GetDouble("Test", m_settings.testValue, defaults.testValue);
    GetColour(store, "Back", m_settings.back, defaults.back);
    GetColour(store, "Scale", m_settings.scale, defaults.scale);
    GetColour(store, "Needle", m_settings.needle, defaults.needle);
}

void NMeterControl::SaveToMemento(NMemento& memento) const
{
    // The colours stay out of the memento, so a successor keeps its own colours.
    memento.PutInt(kMementoStatusIndex, GetIndex());
    memento.PutDouble(kMementoTestValue, m_settings.testValue);
    memento.PutInt(kMementoTicks, m_settings.ticks);
    memento.PutDouble(kMementoMinimum, m_settings.minimum);
    memento.PutDouble(kMementoMaximum, m_settings.maximum);
    memento.PutDouble(kMementoStart, m_settings.startAngle);
    memento.PutDouble(kMementoStop, m_settings.stopAngle);
}

void NMeterControl::RestoreFromMemento(const NMemento& memento)
{
    int index = 0;
    // The index changes only when the memento holds one; for every other absent id, the setting
    // stays as it is.
    if (memento.GetInt(kMementoStatusIndex, index))
        SetIndex(index);
    memento.GetDouble(kMementoTestValue, m_settings.testValue);
    memento.GetInt(kMementoTicks, m_settings.ticks);
    memento.GetDouble(kMementoMinimum, m_settings.minimum);
    memento.GetDouble(kMementoMaximum, m_settings.maximum);
    memento.GetDouble(kMementoStart, m_settings.startAngle);
    memento.GetDouble(kMementoStop, m_settings.stopAngle);
}

bool NMeterControl::EditProperties(NControlProperties& sheet, const std::function<bool()>& runSheet)
{
    NMeterPage rangePage;
    ControlIndexPages indexPages;
    NNumericTestPage testPage;
    // The page calls the angles minAngle and maxAngle and the range maxRange and minRange; they
    // are mapped in both directions here.
    rangePage.minAngle = m_settings.startAngle;
    rangePage.maxAngle = m_settings.stopAngle;
    rangePage.maxRange = m_settings.maximum;
    rangePage.minRange = m_settings.minimum;
    rangePage.ticks = m_settings.ticks;
    sheet.AddPage(rangePage);
    using P = ControlIndexPages;
    indexPages.Add(sheet, *this, P::kAxis | P::kProgress | P::kVariable, P::kAxis | P::kProgress | P::kVariable);
    testPage.SetValue(m_settings.testValue);
    sheet.AddPage(testPage);
    if (!runSheet())
        return false;

    // Edits go to a copy first, so comparing it with the old settings tells whether anything
    // changed. Accepting the sheet without edits returns false.
    Settings edited = m_settings;
    edited.startAngle = rangePage.minAngle;
    edited.stopAngle = rangePage.maxAngle;
    edited.maximum = rangePage.maxRange;
    edited.minimum = rangePage.minRange;
    edited.ticks = rangePage.ticks;
    edited.testValue = testPage.GetValue();
    bool changed = edited != m_settings;
    m_settings = edited;
    // A new index needs Resubscribe so that the control reads the value at that index.
    if (const int index = indexPages.TakeIndex(GetIndex()); index != GetIndex()) {
        SetIndex(index);
        Resubscribe();
        changed = true;
    }
    return changed;
}

}  // namespace ZEL
