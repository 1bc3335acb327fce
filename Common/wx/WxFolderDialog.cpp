/*
 * Shows a modal chooser that accepts only existing folders. Choice is {false, none} on cancel,
 * {true, none} for an empty pick and {true, path} otherwise, with the path in UTF-8.
 */
#include "WxFolderDialog.h"

#include "WxPathText.h"

#include <wx/dirdlg.h>

IFolderDialog::Choice WxFolderDialog::Show(const std::string& title, const std::string& initialFolder)
{
    wxDirDialog dialog(nullptr, wxString::FromUTF8(title), PathToWx(initialFolder),
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return {false, std::nullopt};
    wxString chosen = dialog.GetPath();
    if (chosen.empty())
        return {true, std::nullopt};
    return {true, WxToPath(chosen)};
}
