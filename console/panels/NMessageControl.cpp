/*
 * Shows a string status value in a message window built by the panel's factory, with the font kept
 * in two forms: m_font, which is drawn with, and m_designFont, the height source for zooming. A
 * new control starts with the Arial form and switches once, in OnTypeLoaded, to the Terminal form
 * when its status item is the Kelvane display; a stored control takes its font from Load. The font
 * travels through the panel file, the Edit Type memento and the property sheet, which offers only
 * a height for the Kelvane display.
 */
#include "NMessageControl.h"

#include "IControlWindowFactory.h"
#include "IPanelHost.h"
#include "MementoId.h"
#include "NControlProperties.h"
#include "NDynamicTypeInfo.h"
#include "NFont.h"
#include "NFontHeightPage.h"
#include "NFontPage.h"
#include "NController.h"
#include "NIniFile.h"
#include "NMemento.h"
#include "NTextTestPage.h"
#include "StatusItems.h"
#include "StatusItemTypeTable.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace ZEL {

namespace {

// factor × height, truncated, held in the range of a LOGFONT height.
std::int32_t ScaledHeight(double factor, std::int32_t height)
{
    // For example, factor 1.5 on height 25 gives 37.5, truncated to 37. A NaN product keeps the
    // unscaled height, and an infinite one is held at the int32 bounds.
    const double scaled = std::trunc(factor * height);
    if (std::isnan(scaled))
        return height;
    return static_cast<std::int32_t>(std::clamp(scaled, double{INT32_MIN}, double{INT32_MAX}));
}

}  // namespace

NMessageControl::NMessageControl(int kind, bool newControl)
    : NDynamicControl(kind), m_font(DefaultFont(false)), m_designFont(m_font), m_fontFollowsType(newControl)
{
}

// The copy's design font is the source's current font, which may be zoomed, and the copy never
// follows the type.
NMessageControl::NMessageControl(const NMessageControl& other)
    : NDynamicControl(other),
      m_font(other.m_font),
      m_designFont(other.m_font),
      m_scaleFactor(other.m_scaleFactor),
      m_testText(other.m_testText),
      m_fontFollowsType(false)
{
}

std::unique_ptr<NDynamicControl> NMessageControl::BuildNew(int kind, const NRect&)
{
    return std::make_unique<NMessageControl>(kind, true);
}

std::unique_ptr<NDynamicControl> NMessageControl::BuildFromStore(int kind, const NRect&)
{
    return std::make_unique<NMessageControl>(kind, false);
}

FontSettings NMessageControl::DefaultFont(bool kelvaneDisplay)
{
    FontSettings font;
    NFont::InitSettings(font);
    font.height = kDefaultHeight;
    font.weight = 400;
    font.outPrecision = 4;
    font.clipPrecision = 32;
    font.quality = 0;
    if (kelvaneDisplay) {
        font.charSet = 255;  // OEM
        font.pitchAndFamily = 1;
        font.faceName = "Terminal";
    } else {
        font.charSet = 0;
        font.pitchAndFamily = 0;
        font.faceName = "Arial";
    }
    return font;
}

void NMessageControl::OnTypeLoaded(const NDynamicTypeInfo& type)
{
    if (!m_fontFollowsType)
        return;
    m_fontFollowsType = false;
    // This runs once: the flag is cleared so that a later type load keeps whatever font is set by
    // then.
    m_font = DefaultFont(type.statusItem == kKelvaneDisplayItem);
    m_designFont = m_font;
}

std::unique_ptr<NDynamicControl> NMessageControl::Clone() const
{
    return std::make_unique<NMessageControl>(*this);
}

void NMessageControl::CopyFrom(const NDynamicControl& other)
{
    NDynamicControl::CopyFrom(other);
    if (auto* message = dynamic_cast<const NMessageControl*>(&other); message && message != this) {
        m_font = message->m_font;
        // The copy's current font becomes its design font, as in the copy constructor.
        m_designFont = m_font;
        m_scaleFactor = message->m_scaleFactor;
        m_testText = message->m_testText;
    }
}

void NMessageControl::ApplyScaleToFont()
{
    m_font.height = ScaledHeight(m_scaleFactor, m_designFont.height);
}

void NMessageControl::CreateKindWindow(const NRect& deviceRect)
{
    // A zoom recorded by Scale without being applied takes effect here, before the window is built
    // with the font.
    if (m_scaleFactor != 1.0)
        ApplyScaleToFont();
    m_window = GetPanel()->GetControlWindowFactory().CreateMessageTextWindow(*this, deviceRect, m_font);
    if (!m_window)
        return;
    m_window->SetCodePage437(IsKelvaneDisplay());
    m_window->SetTestText(m_testText);
    SubscribePrimary(true);
}

void NMessageControl::MoveWindow(const NRect& deviceRect)
{
    if (m_window)
        m_window->Move(deviceRect);
}

void NMessageControl::OnPrimaryUpdate()
{
    // Only string status values are shown. A failed read shows empty text rather than the previous
    // text.
    if (!m_window || GetStatusValueType(GetStatusItem(), GetIndex()) != kValueString)
        return;
    std::string text;
    if (!ReadPrimaryString(text))
        text.clear();
    // A job this console sent is named as the user wrote it, not by the '?' its Windows-1252 form has for a
    // letter that code page lacks.
    const NController* controller = GetController();
    // ShownJobName is asked only for a non-empty job name when there is a controller. An empty
    // answer falls back to the text as read.
    const std::string shown = GetStatusItem() == status_item::kJobName && controller && !text.empty()
                                  ? controller->ShownJobName(text)
                                  : std::string();
    if (shown.empty())
        m_window->SetText(text);
    else
        m_window->SetShownText(shown);
}

void NMessageControl::Scale(double factor, bool apply)
{
    // The factor is kept even when it is not applied, so CreateKindWindow can apply it later.
    m_scaleFactor = factor;
    if (!apply)
        return;
    ApplyScaleToFont();
    if (m_window)
        m_window->SetFont(m_font);
}

void NMessageControl::ApplySettings()
{
    if (m_window) {
        m_window->SetFont(m_font);
        m_window->SetTestText(m_testText);
    }
    OnPrimaryUpdate();
}

// The window always draws with the font settings, so they are what it shows when saved.
void NMessageControl::Save(NIniFile& store) const
{
    NDynamicControl::Save(store);
    NFont::SaveSettings(m_font, store);
    store.PutString("Test", m_testText);
    // For example, designed at 25 and zoomed by 2, the font is 50. After a save the design height
    // is 50, so a later zoom of 2 gives 100.
    m_designFont.height = m_font.height;
}

void NMessageControl::Load(const NIniFile& store)
{
    NDynamicControl::Load(store);
    NFont::LoadSettings(m_font, store);
    // A loaded font is unzoomed, so it also becomes the design font.
    m_designFont = m_font;
    store.GetString("Test", m_testText, "");
}

void NMessageControl::SaveToMemento(NMemento& memento) const
{
    // The Kelvane display's font is fixed except for its height, so only the height travels; other
    // controls hand over all their font settings.
    if (IsKelvaneDisplay())
        memento.PutLong(kMementoFontHeight, m_font.height);
    else
        NFont::PutSettings(m_font, memento);
    memento.PutString(kMementoTestValue, m_testText);
}

void NMessageControl::RestoreFromMemento(const NMemento& memento)
{
    if (IsKelvaneDisplay())
        memento.GetLong(kMementoFontHeight, m_font.height);
    else
        NFont::GetSettings(m_font, memento);
    memento.GetString(kMementoTestValue, m_testText);
}

bool NMessageControl::EditProperties(NControlProperties& sheet, const std::function<bool()>& runSheet)
{
    return IsKelvaneDisplay() ? EditKelvaneDisplayFont(sheet, runSheet) : EditFont(sheet, runSheet);
}

bool NMessageControl::EditKelvaneDisplayFont(NControlProperties& sheet, const std::function<bool()>& runSheet)
{
    NFontHeightPage fontPage;
    NTextTestPage testPage;
    // The page edits points when a window can convert them, and the raw height otherwise. The
    // answer is converted back the same way.
    fontPage.height = m_window ? m_window->HeightToPoints(m_font) : m_font.height;
    sheet.AddPage(fontPage, true);
    testPage.text = m_testText;
    sheet.AddPage(testPage);
    if (!runSheet())
        return false;

    bool changed = false;
    const std::int32_t height = m_window ? m_window->PointsToHeight(m_font, fontPage.height) : fontPage.height;
    if (height != m_font.height) {
        m_font.height = height;
        changed = true;
    }
    if (testPage.text != m_testText) {
        m_testText = testPage.text;
        changed = true;
    }
    // Only a real change of height or test text counts as a change.
    return changed;
}

bool NMessageControl::EditFont(NControlProperties& sheet, const std::function<bool()>& runSheet)
{
    NFontPage fontPage;
    NTextTestPage testPage;
    fontPage.font = m_font;
    sheet.AddPage(fontPage, true);
    testPage.text = m_testText;
    sheet.AddPage(testPage);
    if (!runSheet())
        return false;

    m_font = fontPage.font;
    if (testPage.text != m_testText)
        m_testText = testPage.text;
    // Unlike the Kelvane path, accepting the sheet here always reports a change.
    return true;
}

}  // namespace ZEL
