/*
 * Lays out the Path page as a group with an edit box and a Browse button. It copies the path into
 * and out of the edit box, and Browse replaces the edit text with a chosen panel file.
 */
#include "NPanelPathPage.h"

#include "IPageServices.h"
#include "PictureFields.h"

namespace ZEL {

std::vector<PageControl> NPanelPathPage::GetControls() const
{
    return {{PageControlKind::GroupStart, 0, "Path"},
            {PageControlKind::Edit, kPath, ""},
            {PageControlKind::Button, kBrowse, "Browse..."},
            {PageControlKind::GroupEnd}};
}

void NPanelPathPage::OnOpen(IPageServices&)
{
    ShowText(kPath, path);
}

PageCheck NPanelPathPage::TakeFields()
{
    return TakeText(kPath, path);
}

void NPanelPathPage::OnButton(int buttonId, IPageServices& services)
{
    if (buttonId != kBrowse)
        return;
    FileDialogRequest request;
    request.panelFile = true;
    request.title = "Select";
    request.initialFileName = GetFieldText(kPath);
    // Browse opens in the folder of the typed text, using it as a local path when it maps to one
    // and as typed otherwise.
    request.initialFolder = FolderOf(LocalPathOfField(request.initialFileName).value_or(request.initialFileName));
    request.filterName = "Control Panels (*.pdk)";
    request.filterPattern = "*.pdk";
    request.defaultExtension = "pdk";
    request.mustExist = true;
    // A cancelled dialog gives no value and leaves the field as it is.
    if (const std::optional<std::string> chosen = services.ChooseFile(request))
        SetFieldText(kPath, *chosen);
}

}  // namespace ZEL
