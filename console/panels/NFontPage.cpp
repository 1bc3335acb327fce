/*
 * Shows the page's font member by face name and point size and replaces it through the font
 * dialog.
 */
#include "NFontPage.h"

#include "IPageServices.h"
#include "Windows1252.h"

namespace ZEL {

std::vector<PageControl> NFontPage::GetControls() const
{
    return {{PageControlKind::Button, kFontButton, "Font..."},
            {PageControlKind::ReadOnlyText, kFaceName, "Name:"},
            {PageControlKind::ReadOnlyText, kPointSize, "Size:"}};
}

void NFontPage::OnOpen(IPageServices& services)
{
    ShowFont(services);
}

void NFontPage::OnButton(int buttonId, IPageServices& services)
{
    // When ChooseFont returns false the fields are not refreshed.
    if (buttonId == kFontButton && services.ChooseFont(font))
        ShowFont(services);
}

void NFontPage::ShowFont(IPageServices& services)
{
    // The face name is held in Windows-1252 and converted for the field.
    SetFieldText(kFaceName, Windows1252ToUtf8(font.faceName));
    ShowInt(kPointSize, services.FontPointSize(font));
}

}  // namespace ZEL
