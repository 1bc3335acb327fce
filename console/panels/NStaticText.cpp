/*
 * Implements the static text item, whose own keys are its text and font, shown by a label window
 * from the host's factory. The item keeps m_font, but while a label exists the label's font counts
 * as the shown one. Save, the font page and FitToHeight therefore read the font back from the
 * window. UpdatePlacement and window creation push m_font and the text into the label.
 */
#include "NStaticText.h"

#include "IItemHost.h"
#include "IItemWindowFactory.h"
#include "NControlProperties.h"
#include "NMultiLineTextPage.h"
#include "NFont.h"
#include "NFontPage.h"
#include "NIniFile.h"
#include "WidgetType.h"

#include <cstdint>
#include <utility>

namespace ZEL {

NStaticText::NStaticText(IItemHost* host, const NIniFile& store) : NWidget(host, store, kMinimumSize)
{
    LoadOwnKeys(store);
}

NStaticText::NStaticText(IItemHost* host, const NRect& rect, std::string text)
    : NWidget(host, rect, kMinimumSize), m_text(std::move(text))
{
    InitFont();
}

NStaticText::NStaticText(const NStaticText& other) : NWidget(other), m_text(other.m_text), m_font(other.m_font)
{
}

void NStaticText::InitFont()
{
    NFont::InitSettings(m_font);
    // An item 20 high starts with font height 20.
    m_font.height = GetHeight();
}

std::unique_ptr<NWidget> NStaticText::Clone() const
{
    return std::make_unique<NStaticText>(*this);
}

FontSettings NStaticText::ShownFont() const
{
    return m_window ? m_window->GetFontSettings() : m_font;
}

void NStaticText::Save(NIniFile& store)
{
    NWidget::Save(store);
    store.PutString("Text", m_text);
    // The label's font is taken first, so a font changed in the window is what gets saved and
    // kept.
    m_font = ShownFont();
    NFont::SaveSettings(m_font, store);
}

void NStaticText::Load(const NIniFile& store)
{
    NWidget::Load(store);
    LoadOwnKeys(store);
}

void NStaticText::LoadOwnKeys(const NIniFile& store)
{
    // Default settings and the item-height font are set first, so LoadSettings starts from them.
    InitFont();
    NFont::LoadSettings(m_font, store);
    store.GetString("Text", m_text, "");
}

int NStaticText::GetType() const
{
    return kWidgetStaticText;
}

bool NStaticText::EditProperties()
{
    NControlProperties sheet;
    sheet.AddStandardPages();
    NMultiLineTextPage textPage;
    textPage.text = m_text;
    sheet.AddPage(textPage, true);
    NFontPage fontPage;
    fontPage.font = ShownFont();
    sheet.AddPage(fontPage);
    bool changed = false;
    if (!RunPropertySheet(sheet, changed))
        return false;
    // The font page opened with the shown font but is compared with m_font, so a label font that
    // differed from m_font also counts as a change.
    if (NFont::SettingsDiffer(fontPage.font, m_font)) {
        m_font = fontPage.font;
        changed = true;
    }
    return TakeIfChanged(m_text, textPage.text) || changed;
}

void NStaticText::SizeToContent()
{
    if (!m_window)
        return;
    // The old rectangle is invalidated before it changes.
    InvalidateTrueRect();
    const NSize extent = m_window->MeasureText();
    const NRect r = GetRect();
    // The top-left is kept and the size set to the measured text: left 10 and top 5 with text 80
    // by 16 give 10,5,90,21.
    SetRect({r.left, r.top, SaturateToInt(std::int64_t{r.left} + extent.width),
             SaturateToInt(std::int64_t{r.top} + extent.height)});
}

void NStaticText::FitToHeight()
{
    if (!m_window)
        return;
    InvalidateTrueRect();
    m_window->FitFontToHeight(GetHeight());
    // Kept with the item too, so that re-applying the placement shows the fitted font, not the old one.
    m_font = m_window->GetFontSettings();
}

void NStaticText::UpdatePlacement()
{
    NWidget::UpdatePlacement();
    if (!m_window)
        return;
    m_window->SetFont(m_font);
    m_window->SetText(m_text);
    InvalidateArea(GetDeviceRect());
}

void NStaticText::AssignFrom(const NWidget& other)
{
    NWidget::AssignFrom(other);
    if (auto* text = dynamic_cast<const NStaticText*>(&other); text && text != this) {
        m_text = text->m_text;
        m_font = text->m_font;
    }
}

void NStaticText::CreateItemWindow(const NRect& deviceRect)
{
    if (!GetHost())
        return;
    m_window = GetHost()->GetItemWindowFactory().CreateLabelWindow(*this, deviceRect);
    if (m_window) {
        m_window->SetFont(m_font);
        m_window->SetText(m_text);
    }
    InvalidateArea(deviceRect);
}

void NStaticText::MoveItemWindow(const NRect& deviceRect)
{
    if (m_window)
        m_window->Move(deviceRect);
}

}  // namespace ZEL
