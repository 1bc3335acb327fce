#include "ChoosePanelFile.h"

#include "IPageServices.h"
#include "IPanelFileChooser.h"
#include "NPanelFileDialog.h"

namespace ZEL {

namespace {

// Panel paths typed on the pages may use either separator, as stored panel files do.
std::string FileNameOf(const std::string& text)
{
    const std::size_t separator = text.find_last_of("/\\");
    return separator == std::string::npos ? text : text.substr(separator + 1);
}

}  // namespace

std::unique_ptr<NPanelFileDialog> MakePanelFileDialog(wxWindow* parent, const FileDialogRequest& request)
{
    unsigned flags = kPanelFilePathMustExist;
    if (request.mustExist)
        flags |= kPanelFileMustExist;
    // The filter as panel code writes it: label, pattern, and the bars that end the list.
    const std::string filter = request.filterName + "|" + request.filterPattern + "||";
    auto dialog = std::make_unique<NPanelFileDialog>(true, request.title, FileNameOf(request.initialFileName), flags,
                                                     false, filter, parent, request.defaultExtension);
    if (!request.initialFolder.empty())
        dialog->SetDirectory(wxString::FromUTF8(request.initialFolder));
    return dialog;
}

std::optional<std::string> ChoosePanelFile(wxWindow* parent, const FileDialogRequest& request)
{
    const std::unique_ptr<NPanelFileDialog> dialog = MakePanelFileDialog(parent, request);
    if (dialog->ShowModal() != wxID_OK)
        return std::nullopt;
    return dialog->GetChosenPath();
}

}  // namespace ZEL
