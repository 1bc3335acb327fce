/*
 * Carries out the log-on start's choices with real dialogs: a modal Station ID dialog parented to
 * the given window, and a folder browser built over the wx folder dialog. Each choice returns no
 * value when the user backs out.
 */
#include "WxLoginChoices.h"

#include "CFolderBrowser.h"
#include "CStationIdDlg.h"
#include "WxFolderDialog.h"

namespace serialmark {

std::optional<std::string> WxLoginChoices::ChooseStationId()
{
    CStationIdDlg dialog(m_parent);
    if (dialog.ShowModal() != wxID_OK) {
        return std::nullopt;
    }
    return dialog.StationId();
}

std::optional<std::string> WxLoginChoices::ChooseDataFolder(const std::string& title)
{
    WxFolderDialog dialog;
    CFolderBrowser browser(dialog);
    std::string folder;
    // A nonzero result from BrowseForFolder, or an empty folder, both count as no choice.
    if (browser.BrowseForFolder(folder, title) != 0 || folder.empty()) {
        return std::nullopt;
    }
    return folder;
}

}  // namespace serialmark
