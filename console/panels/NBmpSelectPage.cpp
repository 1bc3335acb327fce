/*
 * Lays out the file group, shows the stored name and its preview on open, reads the typed name
 * back, and previews again after each edit or Browse. The folder that Browse remembers is one
 * static string shared by every instance.
 */
#include "NBmpSelectPage.h"

#include "PanelPath.h"
#include "PictureFields.h"

namespace ZEL {

std::vector<PageControl> NBmpSelectPage::GetControls() const
{
    return {{PageControlKind::GroupStart, 0, "File"},
            {PageControlKind::Edit, kFile, ""},
            {PageControlKind::Button, kBrowse, "Browse..."},
            {PageControlKind::Preview, kPreview, ""},
            {PageControlKind::GroupEnd}};
}

void NBmpSelectPage::OnOpen(IPageServices& services)
{
    // An empty name shows neither text nor preview.
    if (fileName.empty())
        return;
    ShowText(kFile, fileName);
    // The preview appears only when the name maps to a local path.
    if (const std::optional<std::string> local = PanelPath::ToLocal(fileName))
        services.ShowPreview(kPreview, *local);
}

PageCheck NBmpSelectPage::TakeFields()
{
    return TakeText(kFile, fileName);
}

void NBmpSelectPage::OnButton(int buttonId, IPageServices& services)
{
    if (buttonId == kBrowse)
        BrowseForPicture(*this, kFile, kPreview, RememberedFolder(), services);
}

void NBmpSelectPage::OnFieldChanged(int fieldId, IPageServices& services)
{
    if (fieldId == kFile)
        PreviewTypedPicture(*this, kFile, kPreview, PictureCheck::Readable, services);
}

std::string& NBmpSelectPage::RememberedFolder()
{
    static std::string folder;
    return folder;
}

}  // namespace ZEL
