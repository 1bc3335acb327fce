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
    if (buttonId == kFontButton && services.ChooseFont(font))
        ShowFont(services);
}

void NFontPage::ShowFont(IPageServices& services)
{
    SetFieldText(kFaceName, Windows1252ToUtf8(font.faceName));
    ShowInt(kPointSize, services.FontPointSize(font));
}

long NFontPage::PointSize(std::int32_t givenHeight, int cellHeight, int internalLeading, int pixelsPerInch)
{
    if (pixelsPerInch <= 0)
        return 0;
    const long long characterHeight = givenHeight < 0 ? cellHeight - internalLeading : cellHeight;
    return static_cast<long>(static_cast<double>(characterHeight) * 72 / pixelsPerInch + 0.5);
}

}  // namespace ZEL
