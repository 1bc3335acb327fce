/*
 * Implements the two-state picture page, where each state has a file edit, a Browse button and a
 * preview, grouped under On and Off. On open, the stored names are shown and previewed. Typing in
 * an edit previews again through PreviewTypedPicture, and Browse goes through BrowseForPicture
 * with the shared folder. TakeFields takes both names back as Windows-1252.
 */
#include "NStateBmpPage.h"

#include "PanelPath.h"
#include "PictureFields.h"

namespace ZEL {

namespace {

void ShowPicture(const std::string& fileName, int previewId, IPageServices& services)
{
    // A name that PanelPath cannot turn into a local path gets no preview, though the field still
    // shows it.
    if (const std::optional<std::string> local = PanelPath::ToLocal(fileName))
        services.ShowPreview(previewId, *local);
}

}  // namespace

std::vector<PageControl> NStateBmpPage::GetControls() const
{
    return {{PageControlKind::GroupStart, 0, "On"},
            {PageControlKind::Edit, kOnFile, ""},
            {PageControlKind::Button, kOnBrowse, "Browse..."},
            {PageControlKind::Preview, kOnPreview, ""},
            {PageControlKind::GroupEnd},
            {PageControlKind::GroupStart, 0, "Off"},
            {PageControlKind::Edit, kOffFile, ""},
            {PageControlKind::Button, kOffBrowse, "Browse..."},
            {PageControlKind::Preview, kOffPreview, ""},
            {PageControlKind::GroupEnd}};
}

void NStateBmpPage::OnOpen(IPageServices& services)
{
    // An empty name leaves both its edit and its preview untouched.
    if (!onFileName.empty()) {
        ShowText(kOnFile, onFileName);
        ShowPicture(onFileName, kOnPreview, services);
    }
    if (!offFileName.empty()) {
        ShowText(kOffFile, offFileName);
        ShowPicture(offFileName, kOffPreview, services);
    }
}

PageCheck NStateBmpPage::TakeFields()
{
    // A refused On name stops before the Off name is taken.
    if (auto failure = TakeText(kOnFile, onFileName))
        return failure;
    return TakeText(kOffFile, offFileName);
}

void NStateBmpPage::OnButton(int buttonId, IPageServices& services)
{
    if (buttonId == kOnBrowse)
        BrowseForPicture(*this, kOnFile, kOnPreview, RememberedFolder(), services);
    else if (buttonId == kOffBrowse)
        BrowseForPicture(*this, kOffFile, kOffPreview, RememberedFolder(), services);
}

void NStateBmpPage::OnFieldChanged(int fieldId, IPageServices& services)
{
    if (fieldId == kOnFile)
        PreviewTypedPicture(*this, kOnFile, kOnPreview, PictureCheck::Found, services);
    else if (fieldId == kOffFile)
        PreviewTypedPicture(*this, kOffFile, kOffPreview, PictureCheck::Found, services);
}

std::string& NStateBmpPage::RememberedFolder()
{
    // Function-local static, made on the first call and kept for the rest of the run.
    static std::string folder;
    return folder;
}

}  // namespace ZEL
