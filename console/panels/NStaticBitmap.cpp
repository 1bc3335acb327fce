/*
 * Implements the picture item, whose only key of its own is the file name, saved and loaded under
 * "Name" after the NWidget keys. The picture window comes from the host's item window factory. It
 * loads the file when created and again on each placement update, so a name changed by the sheet
 * or by AssignFrom shows after the next placement.
 */
#include "NStaticBitmap.h"

#include "IItemHost.h"
#include "IItemWindowFactory.h"
#include "NControlProperties.h"
#include "NBmpSelectPage.h"
#include "NIniFile.h"
#include "WidgetType.h"

#include <utility>

namespace ZEL {

NStaticBitmap::NStaticBitmap(IItemHost* host, const NIniFile& store) : NWidget(host, store, kMinimumSize)
{
    // The NWidget base is built from the same store first; this adds the file name, which defaults
    // to empty.
    LoadOwnKeys(store);
}

NStaticBitmap::NStaticBitmap(IItemHost* host, const NRect& rect, std::string fileName)
    : NWidget(host, rect, kMinimumSize), m_fileName(std::move(fileName))
{
}

NStaticBitmap::NStaticBitmap(const NStaticBitmap& other) : NWidget(other), m_fileName(other.m_fileName)
{
}

std::unique_ptr<NWidget> NStaticBitmap::Clone() const
{
    return std::make_unique<NStaticBitmap>(*this);
}

void NStaticBitmap::Save(NIniFile& store)
{
    NWidget::Save(store);
    store.PutString("Name", m_fileName);
}

void NStaticBitmap::Load(const NIniFile& store)
{
    NWidget::Load(store);
    LoadOwnKeys(store);
}

void NStaticBitmap::LoadOwnKeys(const NIniFile& store)
{
    store.GetString("Name", m_fileName, "");
}

int NStaticBitmap::GetType() const
{
    return kWidgetStaticBitmap;
}

bool NStaticBitmap::EditProperties()
{
    NControlProperties sheet;
    sheet.AddStandardPages();
    NBmpSelectPage picturePage;
    picturePage.fileName = m_fileName;
    sheet.AddPage(picturePage, true);
    bool changed = false;
    // A cancelled sheet returns false and leaves the name as it was; otherwise the result is true
    // when the name or a standard page changed anything.
    if (!RunPropertySheet(sheet, changed))
        return false;
    return TakeIfChanged(m_fileName, picturePage.fileName) || changed;
}

void NStaticBitmap::UpdatePlacement()
{
    NWidget::UpdatePlacement();
    if (m_window)
        m_window->LoadPicture(m_fileName);
}

void NStaticBitmap::AssignFrom(const NWidget& other)
{
    NWidget::AssignFrom(other);
    // Copying from itself is skipped, and another item type passes on only its NWidget part.
    if (auto* picture = dynamic_cast<const NStaticBitmap*>(&other); picture && picture != this)
        m_fileName = picture->m_fileName;
}

void NStaticBitmap::CreateItemWindow(const NRect& deviceRect)
{
    // Without a host there is no factory, so no window is made.
    if (!GetHost())
        return;
    m_window = GetHost()->GetItemWindowFactory().CreatePictureWindow(*this, deviceRect);
    if (m_window)
        m_window->LoadPicture(m_fileName);
}

void NStaticBitmap::MoveItemWindow(const NRect& deviceRect)
{
    if (m_window)
        m_window->Move(deviceRect);
}

}  // namespace ZEL
