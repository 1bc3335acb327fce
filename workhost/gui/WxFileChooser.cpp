/*
 * Shows a save-style file dialog that opens on the preset's folder and file name. It returns the
 * chosen path, and adds the default extension when that name has none.
 */
#include "WxFileChooser.h"

#include "WxPathText.h"

#include <wx/filedlg.h>

#include <filesystem>

std::optional<std::string> WxFileChooser::Choose(wxWindow* parent, const FileChoice& choice)
{
    const std::filesystem::path preset(choice.preset);
    wxFileDialog dialog(parent, wxFileSelectorPromptStr, PathToWx(preset.parent_path().string()),
                        PathToWx(preset.filename().string()), wxString::FromUTF8(choice.filter), wxFD_SAVE);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    std::filesystem::path chosen(WxToPath(dialog.GetPath()));
    // With defaultExtension "db", a typed "jobs" becomes "jobs.db", while "jobs.txt" stays as it
    // is.
    if (chosen.extension().empty() && !choice.defaultExtension.empty())
        chosen += "." + choice.defaultExtension;
    return chosen.string();
}
