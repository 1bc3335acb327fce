/*
 * Splits the field's trimmed text into a starting folder and file for a wx open dialog and returns
 * the chosen path. When the typed name has no extension and only the file with the default
 * extension exists, that file is returned instead.
 */
#include "OpenFileDialog.h"

#include "Cp1252Text.h"
#include "FileDialogFilter.h"
#include "WxPathText.h"

#include <wx/filedlg.h>

#include <filesystem>

namespace {

bool EndsWithSeparator(std::string_view path)
{
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

}  // namespace

std::optional<std::string> OpenFileDialog::Run(wxWindow* parent, const std::string& current) const
{
    const std::string_view initial = TrimBlanks(current);
    std::string_view folder, file = initial;
    // For example, "jobs/" opens in jobs/ with every file shown, "jobs/a.txt" opens in jobs/ on
    // a.txt, and text with no slash is used whole as the file name.
    if (EndsWithSeparator(initial)) {
        folder = initial;
        file = "*";
    } else if (auto slash = initial.find_last_of('/'); slash != std::string_view::npos) {
        folder = initial.substr(0, slash + 1);
        file = initial.substr(slash + 1);
    }
    wxFileDialog dialog(parent, wxString::FromUTF8(title), PathToWx(std::string(folder)), PathToWx(std::string(file)),
                        wxString::FromUTF8(CaseSensitiveFilter(filter)), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    std::string chosen = WxToPath(dialog.GetPath());
    // A name typed without its extension means the file with the default one.
    std::error_code ignored;
    const std::string withExtension = chosen + defaultExtension;
    // Filesystem errors are ignored and count as the file not existing, so the chosen path is
    // returned unchanged.
    if (!std::filesystem::exists(chosen, ignored) && std::filesystem::path(chosen).extension().empty() &&
        std::filesystem::exists(withExtension, ignored))
        return withExtension;
    return chosen;
}
