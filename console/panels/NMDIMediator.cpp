/*
 * Keeps the caption of a push-button item and stores it under "Caption" after the base keys. It
 * also drives the item's button window: the window is created through the host's factory, given
 * the caption on each placement update, and posts the item's command when pressed.
 */
#include "NMDIMediator.h"

#include "IItemHost.h"
#include "IItemWindowFactory.h"
#include "NControlProperties.h"
#include "NTextPage.h"
#include "NIniFile.h"

#include <utility>

namespace ZEL {

NMDIMediator::NMDIMediator(IItemHost* host, const NIniFile& store) : NWidget(host, store, kMinimumSize)
{
    // The base constructor reads the shared keys; the caption is read here.
    LoadOwnKeys(store);
}

NMDIMediator::NMDIMediator(IItemHost* host, const NRect& rect, std::string caption)
    : NWidget(host, rect, kMinimumSize), m_caption(std::move(caption))
{
}

// The copy takes only the caption and has no window until one is created for it.
NMDIMediator::NMDIMediator(const NMDIMediator& other) : NWidget(other), m_caption(other.m_caption)
{
}

void NMDIMediator::Save(NIniFile& store)
{
    NWidget::Save(store);
    store.PutString("Caption", m_caption);
}

void NMDIMediator::Load(const NIniFile& store)
{
    NWidget::Load(store);
    LoadOwnKeys(store);
}

void NMDIMediator::LoadOwnKeys(const NIniFile& store)
{
    store.GetString("Caption", m_caption, "");
}

bool NMDIMediator::EditProperties()
{
    NControlProperties sheet;
    sheet.AddStandardPages();
    NTextPage textPage;
    textPage.text = m_caption;
    sheet.AddPage(textPage, true);
    bool changed = false;
    if (!RunPropertySheet(sheet, changed))
        return false;
    // TakeIfChanged is evaluated before changed, so it runs even when the standard pages already
    // changed something.
    return TakeIfChanged(m_caption, textPage.text) || changed;
}

void NMDIMediator::UpdatePlacement()
{
    NWidget::UpdatePlacement();
    if (m_window)
        m_window->SetText(m_caption);
}

void NMDIMediator::AssignFrom(const NWidget& other)
{
    NWidget::AssignFrom(other);
    // The type check guards the static_cast; an item of another type leaves the caption as it is.
    if (&other != this && other.GetType() == GetType())
        m_caption = static_cast<const NMDIMediator&>(other).m_caption;
}

void NMDIMediator::Enable(bool enable)
{
    if (m_window)
        m_window->Enable(enable);
}

void NMDIMediator::CreateItemWindow(const NRect& deviceRect)
{
    if (!GetHost())
        return;
    m_window = GetHost()->GetItemWindowFactory().CreateButtonWindow(*this, deviceRect, m_caption);
}

void NMDIMediator::MoveItemWindow(const NRect& deviceRect)
{
    if (m_window)
        m_window->Move(deviceRect);
}

void NMDIMediator::Press()
{
    if (IsDesignMode() || !m_window || !m_window->IsEnabled() || !GetHost())
        return;
    GetHost()->PostCommand(GetCommandId());
}

}  // namespace ZEL
