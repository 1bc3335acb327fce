/*
 * Implements the divider box, a titled group box whose interior does not belong to it. Interior
 * shrinks the item's rectangle by the frame widths, and IsInside and HitTest use the result so
 * that clicks and lassos inside the frame reach the items within. The title is the box's only key
 * of its own, saved under "Text". Its window comes from the host's factory, built with the title.
 */
#include "NStaticBox.h"

#include "IItemHost.h"
#include "IItemWindowFactory.h"
#include "NControlProperties.h"
#include "NTextPage.h"
#include "NIniFile.h"
#include "WidgetType.h"

#include <cstdint>
#include <utility>

namespace ZEL {

namespace {

// The frame and title around the interior: left, top, right, bottom.
constexpr int kFrameLeft = 6;
constexpr int kFrameTop = 12;
constexpr int kFrameRight = 6;
constexpr int kFrameBottom = 6;

}  // namespace

NStaticBox::NStaticBox(IItemHost* host, const NIniFile& store) : NWidget(host, store, kMinimumSize)
{
    LoadOwnKeys(store);
}

NStaticBox::NStaticBox(IItemHost* host, const NRect& rect, std::string text)
    : NWidget(host, rect, kMinimumSize), m_text(std::move(text))
{
}

NStaticBox::NStaticBox(const NStaticBox& other) : NWidget(other), m_text(other.m_text)
{
}

std::unique_ptr<NWidget> NStaticBox::Clone() const
{
    return std::make_unique<NStaticBox>(*this);
}

void NStaticBox::Save(NIniFile& store)
{
    NWidget::Save(store);
    store.PutString("Text", m_text);
}

void NStaticBox::Load(const NIniFile& store)
{
    NWidget::Load(store);
    LoadOwnKeys(store);
}

void NStaticBox::LoadOwnKeys(const NIniFile& store)
{
    store.GetString("Text", m_text, "");
}

int NStaticBox::GetType() const
{
    return kWidgetStaticBox;
}

NRect NStaticBox::Interior() const
{
    const NRect r = GetRect();
    // Example: a box at 0,0,100,50 has the interior 6,12,94,44.
    return {SaturateToInt(std::int64_t{r.left} + kFrameLeft), SaturateToInt(std::int64_t{r.top} + kFrameTop),
            SaturateToInt(std::int64_t{r.right} - kFrameRight), SaturateToInt(std::int64_t{r.bottom} - kFrameBottom)};
}

bool NStaticBox::IsInside(const NRect& rect) const
{
    const NRect interior = Interior();
    // Contains excludes right and bottom, so the lasso's right and bottom must lie strictly inside
    // the interior. A lasso wholly inside never selects the box, while one reaching the frame
    // falls back to the NWidget test.
    if (interior.Contains(rect.TopLeft()) && interior.Contains({rect.right, rect.bottom}))
        return false;
    return NWidget::IsInside(rect);
}

bool NStaticBox::HitTest(NPoint point) const
{
    // With the interior 6,12,94,44, the point 50,20 never hits the box and reaches the items
    // beneath it, while 50,5 is decided by NWidget.
    return !Interior().Contains(point) && NWidget::HitTest(point);
}

bool NStaticBox::EditProperties()
{
    NControlProperties sheet;
    sheet.AddStandardPages();
    NTextPage textPage;
    textPage.text = m_text;
    sheet.AddPage(textPage, true);
    bool changed = false;
    if (!RunPropertySheet(sheet, changed))
        return false;
    return TakeIfChanged(m_text, textPage.text) || changed;
}

void NStaticBox::UpdatePlacement()
{
    NWidget::UpdatePlacement();
    if (m_window)
        m_window->SetText(m_text);
}

void NStaticBox::AssignFrom(const NWidget& other)
{
    NWidget::AssignFrom(other);
    if (auto* box = dynamic_cast<const NStaticBox*>(&other); box && box != this)
        m_text = box->m_text;
}

void NStaticBox::CreateItemWindow(const NRect& deviceRect)
{
    if (!GetHost())
        return;
    m_window = GetHost()->GetItemWindowFactory().CreateBoxWindow(*this, deviceRect, m_text);
    InvalidateArea(deviceRect);
}

void NStaticBox::MoveItemWindow(const NRect& deviceRect)
{
    if (m_window)
        m_window->Move(deviceRect);
}

}  // namespace ZEL
