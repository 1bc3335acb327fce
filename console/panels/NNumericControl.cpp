/*
 * Shows a controller status value as text in a number window and, on a dialog panel, lets the user
 * enter a position or feed on the keypad or toggle an output. CreateKindWindow makes the window
 * and subscribes to the primary value. Each update then goes through LiveText, which formats the
 * value by its type, converted to the user's units where needed. While the control is active, an
 * entered value stays in the window. AppendCommandArgs later turns that text into the codes, the
 * index and the value in the controller's units. Precision and test text go to the ini store, the
 * memento and the property pages.
 */
#include "NNumericControl.h"

#include "ControlIndexPages.h"
#include "ControlUnitConversion.h"
#include "ControlValueText.h"
#include "IControlWindowFactory.h"
#include "IPanelHost.h"
#include "MementoId.h"
#include "NCCPMessage.h"
#include "NController.h"
#include "NControlProperties.h"
#include "NIniFile.h"
#include "NMemento.h"
#include "NNumericTestPage.h"
#include "NNumericTypePage.h"
#include "NUnitException.h"
#include "NUnitTable.h"
#include "NumberText.h"
#include "StatusItems.h"
#include "StatusItemTypeTable.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ZEL {

namespace {

// The target unit for ToSeconds' conversion.
constexpr int kSecondUnit = 1024;

// The dialog panel's codes for an entered position: with a feed entry on the panel, without, and the feed.
constexpr int kPositionWithFeedCode = 11;
constexpr int kPositionCode = 12;
constexpr int kFeedCode = 13;
constexpr int kOutputCode = 8;

// Only the height depends on the item, so a taller rectangle gives a larger font.
FontSettings FontForRect(const NRect& itemRect)
{
    FontSettings font;
    font.height = itemRect.Height();
    font.weight = 400;
    font.charSet = 0;
    font.outPrecision = 4;
    font.clipPrecision = 32;
    font.quality = 0;
    font.pitchAndFamily = 0;
    font.faceName = "Arial";
    return font;
}

// Converts from the item's base unit to seconds. If the conversion cannot be built, the value is
// returned unchanged rather than throwing.
double ToSeconds(const PControllerConfig& config, int item, int index, double baseValue)
{
    try {
        return PUnitConversion::Build(GroupBaseUnit(config.GetUnitGroup(item, index)), kSecondUnit).Apply(baseValue);
    } catch (const NUnitException&) {
        return baseValue;
    }
}

// Only these three items open the keypad on a press.
bool IsEnteredOnKeyPad(int item)
{
    return item == status_item::kActualPosition || item == status_item::kCommandedPosition || item == status_item::kActualFeed;
}

}  // namespace

NNumericControl::NNumericControl(int kind, const NRect& itemRect) : NDynamicControl(kind), m_font(FontForRect(itemRect))
{
}

// The window is not copied, so a copy has no window until CreateKindWindow runs for it.
NNumericControl::NNumericControl(const NNumericControl& other)
    : NDynamicControl(other), m_font(other.m_font), m_precision(other.m_precision), m_testText(other.m_testText)
{
}

std::unique_ptr<NDynamicControl> NNumericControl::Build(int kind, const NRect& itemRect)
{
    return std::make_unique<NNumericControl>(kind, itemRect);
}

std::unique_ptr<NDynamicControl> NNumericControl::Clone() const
{
    return std::make_unique<NNumericControl>(*this);
}

void NNumericControl::CopyFrom(const NDynamicControl& other)
{
    NDynamicControl::CopyFrom(other);
    // The type check lets any control be passed in; the self check skips a needless copy onto
    // itself.
    if (auto* numeric = dynamic_cast<const NNumericControl*>(&other); numeric && numeric != this) {
        m_precision = numeric->m_precision;
        m_testText = numeric->m_testText;
    }
}

void NNumericControl::CreateKindWindow(const NRect& deviceRect)
{
    m_window = GetPanel()->GetControlWindowFactory().CreateNumberWindow(*this, deviceRect, m_font);
    if (!m_window)
        return;
    // The window shows 0 at the current precision, for example "0.0", until the first update
    // arrives.
    m_window->SetText(FormatFixedValue(0.0, m_precision));
    SubscribePrimary(true);
    SetClickBlocked(true);
    m_window->SetTestText(FormattedTestText());
}

void NNumericControl::MoveWindow(const NRect& deviceRect)
{
    if (m_window)
        m_window->Move(deviceRect);
}

std::string NNumericControl::FormattedTestText() const
{
    // The text is read as atof reads it, so the default "1234.5" at precision 1 shows "1234.5",
    // and a text that is not a number shows as 0.
    return FormatFixedValue(ParseDoubleLikeAtof(m_testText), m_precision);
}

std::optional<std::string> NNumericControl::LiveText() const
{
    const int item = GetStatusItem();
    switch (GetStatusValueType(item, GetIndex())) {
    case kValueLong: {
        long value = 0;
        return ReadPrimaryLong(value) ? FormatSignedValue(value) : std::string();
    }
    case kValueUnsignedLong: {
        long value = 0;
        return ReadPrimaryLong(value) ? FormatUnsignedValue(value) : std::string();
    }
    case kValueBool: {
        bool value = false;
        // A bool shows as 1 or 0.
        return ReadPrimaryBool(value) ? FormatSignedValue(value ? 1 : 0) : std::string();
    }
    case kValueDouble: {
        double value = 0.0;
        NController* controller = GetController();
        if (!ReadPrimaryDouble(value) || !controller)
            return std::string();
        const PControllerConfig& config = controller->GetConfig();
        // A job time is converted to seconds and formatted as a time, ignoring the precision.
        if (item == status_item::kJobTime)
            return FormatJobTime(ToSeconds(config, item, GetIndex(), value));
        return FormatFixedValue(ControlUnitConversion::ToPreferred(config, item, GetIndex(), value), m_precision);
    }
    default:
        // For any other value type nothing is returned, and OnPrimaryUpdate leaves the window's
        // text as it is.
        return std::nullopt;
    }
}

void NNumericControl::OnPrimaryUpdate()
{
    // An entered value waits for the panel's OK; the live value must not overwrite it.
    if (!m_window || IsActive())
        return;
    if (auto text = LiveText())
        m_window->SetText(*text);
}

bool NNumericControl::OnPress()
{
    // Outside a dialog panel, or without a window, a press does nothing.
    if (!m_window || !IsInDialogPanel())
        return false;
    const int item = GetStatusItem();
    if (IsEnteredOnKeyPad(item))
        return EnterOnKeyPad();
    if (item == status_item::kDigitalOutput) {
        ToggleOutput();
        return true;
    }
    return false;
}

std::optional<std::string> NNumericControl::RunKeyPadAtValue(bool wholeNumber) const
{
    std::string range;
    if (wholeNumber) {
        range = fmt::format("{} to {}", std::numeric_limits<std::int32_t>::min(),
                            std::numeric_limits<std::int32_t>::max());
    } else if (NController* controller = GetController()) {
        if (const auto limits = ControlUnitConversion::EntryRange(*controller, GetStatusItem(), GetIndex())) {
            // Rounded inwards to the shown decimals, so that every value shown is one the entry takes.
            const double scale = std::pow(10.0, std::clamp(m_precision, 0, 9));
            // (+ 0.0 makes a rounded -0 a plain 0.)
            range = FormatFixedValue(std::ceil(limits->first * scale - 1e-6) / scale + 0.0, m_precision) + " to " +
                    FormatFixedValue(std::floor(limits->second * scale + 1e-6) / scale + 0.0, m_precision);
        }
    }
    // The keypad starts at the text the window shows, and the range is empty when there is no
    // controller or no entry range.
    return GetPanel()->RunKeyPad(m_window ? m_window->GetText() : std::string(), range);
}

bool NNumericControl::EnterOnKeyPad()
{
    IPanelHost& panel = *GetPanel();
    const std::optional<std::string> text = RunKeyPadAtValue(false);
    // Cancel leaves the control as it was; when the panel closed meanwhile this control is gone as well.
    if (!text)
        return false;
    NController* controller = GetController();
    // The text is checked against the controller's limits only when there is a controller; without
    // one, the text is taken as typed.
    if (controller &&
        !ControlUnitConversion::EnteredToController(controller, GetStatusItem(), GetIndex(), *text, panel.GetPrompt()))
        return false;
    // The text stays in the window and is marked as dialog input, so that OnPrimaryUpdate will not
    // overwrite it until it is sent.
    m_window->SetText(*text);
    SetDialogInput(true);
    m_window->SetHighlight(true);
    return true;
}

void NNumericControl::ToggleOutput()
{
    // Only the first toggle marks the control as input; further toggles only flip the text.
    if (!IsActive()) {
        SetDialogInput(true);
        m_window->SetHighlight(true);
    }
    // Any text that reads as nonzero becomes "0", and "0" or text that is not a number becomes
    // "1".
    m_window->SetText(ParseIntLikeAtoi(m_window->GetText()) != 0 ? "0" : "1");
}

void NNumericControl::AppendCommandArgs(NCCPMessage& message) const
{
    const int item = GetStatusItem();
    int code = 0;
    switch (item) {
    case status_item::kActualPosition:
    case status_item::kCommandedPosition:
        // The code for a position depends on whether the panel also carries a feed entry.
        code = GetPanel() && GetPanel()->HasItemType3Control() ? kPositionWithFeedCode : kPositionCode;
        break;
    case status_item::kActualFeed: code = kFeedCode; break;
    case status_item::kDigitalOutput: code = kOutputCode; break;
    // Items other than these four add nothing to the message.
    default: return;
    }
    message.PutInt(code);
    message.PutInt(GetIndex());
    const std::string text = m_window ? m_window->GetText() : std::string();
    if (item == status_item::kDigitalOutput) {
        message.PutInt(ParseIntLikeAtoi(text) != 0 ? 1 : 0);
        return;
    }
    NController* controller = GetController();
    // The entered number is converted to the controller's units; without a controller, 0 is sent.
    message.PutInt(controller ? ControlUnitConversion::ToControllerHeld(*controller, item, GetIndex(),
                                                                         ControlUnitConversion::ReadEnteredNumber(text))
                              : 0);
}

void NNumericControl::Reset()
{
    NDynamicControl::Reset();
    if (m_window)
        m_window->ResetBackground();
    // Refreshes the window from the live value, which OnPrimaryUpdate skips while the control is
    // still active.
    OnPrimaryUpdate();
}

void NNumericControl::ApplySettings()
{
    if (m_window)
        m_window->SetTestText(FormattedTestText());
    // Re-reading the live value applies a changed precision to the display at once.
    OnPrimaryUpdate();
}

void NNumericControl::Save(NIniFile& store) const
{
    NDynamicControl::Save(store);
    store.PutInt("Precision", m_precision);
    store.PutString("Test", m_testText);
}

void NNumericControl::Load(const NIniFile& store)
{
    NDynamicControl::Load(store);
    // A missing key falls back to precision 1 and the test text "1234.5".
    store.GetInt("Precision", m_precision, kDefaultPrecision);
    store.GetString("Test", m_testText, kDefaultTestText);
}

void NNumericControl::SaveToMemento(NMemento& memento) const
{
    // The memento holds the status index, the test text and the precision, but not the font.
    memento.PutInt(kMementoStatusIndex, GetIndex());
    memento.PutString(kMementoTestValue, m_testText);
    memento.PutInt(kMementoPrecision, m_precision);
}

void NNumericControl::RestoreFromMemento(const NMemento& memento)
{
    int index = 0;
    // The index changes only if the memento holds one.
    if (memento.GetInt(kMementoStatusIndex, index))
        SetIndex(index);
    memento.GetString(kMementoTestValue, m_testText);
    memento.GetInt(kMementoPrecision, m_precision);
}

bool NNumericControl::EditProperties(NControlProperties& sheet, const std::function<bool()>& runSheet)
{
    NNumericTypePage precisionPage;
    ControlIndexPages indexPages;
    NNumericTestPage testPage;
    // The precision page is offered only for double values, since other value types ignore the
    // precision.
    const bool showsPrecision = GetStatusValueType(GetStatusItem(), GetIndex()) == kValueDouble;
    if (showsPrecision) {
        precisionPage.precision = m_precision;
        sheet.AddPage(precisionPage, true);
    }
    using P = ControlIndexPages;
    indexPages.Add(sheet, *this, P::kInput | P::kOutput | P::kAxis | P::kStatistic | P::kProgress | P::kVariable,
                   P::kInput | P::kOutput | P::kAxis | P::kStatistic | P::kProgress);
    testPage.text = m_testText;
    sheet.AddPage(testPage);
    // On Cancel nothing is taken over and false is returned.
    if (!runSheet())
        return false;

    bool changed = false;
    if (showsPrecision && precisionPage.precision != m_precision) {
        m_precision = precisionPage.precision;
        changed = true;
    }
    if (testPage.text != m_testText) {
        m_testText = testPage.text;
        changed = true;
    }
    // A new index needs a new subscription, so that the live value follows the item just chosen.
    if (const int index = indexPages.TakeIndex(GetIndex()); index != GetIndex()) {
        SetIndex(index);
        Resubscribe();
        changed = true;
    }
    // True only if the precision, the test text or the index actually changed.
    return changed;
}

}  // namespace ZEL
